// What every end-to-end case shares: a bench on its own display, the hall's command line, the table of one short
// hand, and the checks of the client's output when the case ends (no sanitizer report, no credential shown).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "e2e/e2e_fixture.h"
#include "missing_tool.h"

namespace e2e {

// Seed 200 with at most eight draws: the client (seat 0, the dealer) discards twice by its time-out move, two bots
// take a peng, and a bot wins on the client's second discard. The client counts its countdown in scheduler ticks,
// which a loaded machine stretches to many real seconds: the server's own guard for a silent client waits a
// minute so that it never moves first in the client's place.
inline const std::vector<std::string> kOneHand = {"--seed",
                                                  "200",
                                                  "--max-draws",
                                                  "8",
                                                  "--peng",
                                                  "100",
                                                  "--turn-seconds",
                                                  "3",
                                                  "--guard-seconds",
                                                  "60",
                                                  "--timeout-limit",
                                                  "0",
                                                  "--bot-delay",
                                                  "200",
                                                  "--gap",
                                                  "40",
                                                  "--first-ready-wait",
                                                  "0",
                                                  "--ready-delay",
                                                  "300",
                                                  "--hands",
                                                  "1"};

// The one-hand table with options set otherwise: a value kOneHand gives is replaced, any other option is added.
inline std::vector<std::string> OneHandWith(const std::vector<std::pair<std::string, std::string>>& options) {
    std::vector<std::string> args = kOneHand;
    for (const auto& [name, value] : options) {
        auto at = std::find(args.begin(), args.end(), name);
        if (at != args.end() && at + 1 != args.end()) {
            *(at + 1) = value;
        } else {
            args.insert(args.end(), {name, value});
        }
    }
    return args;
}

inline constexpr const char* kCredential = "e2e-cred-7Q";
inline constexpr const char* kProxyUser = "qmuser";
inline constexpr const char* kProxyPassword = "e2e-proxy-pw-3K";

class E2eCase : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        bench = std::make_unique<Bench>(std::string(info->test_suite_name()) + "." + info->name());
        // Every case has a window on its own display, and most take screenshots.
        for (const char* tool : {"Xvfb", "import"})
            if (!bench->HaveTool(tool))
                QM_MISSING_TOOL(std::string(tool) + " is not installed (scripts/setup installs xvfb and imagemagick)");
        std::string why;
        ASSERT_TRUE(bench->StartDisplay(why)) << why;
        bench->SetEnv(std::string("QM_E2E_CREDENTIAL=") + kCredential);
        bench->SetEnv(std::string("QM_E2E_PROXY_PASSWORD=") + kProxyPassword);
    }

    void TearDown() override {
        if (!bench) return;
        const std::string out = bench->Read(bench->ClientOutput());
        EXPECT_EQ(out.find("AddressSanitizer"), std::string::npos) << out;
        EXPECT_EQ(out.find("runtime error:"), std::string::npos) << out;
        for (const auto& file : {bench->TableLog(), bench->HallLog(), bench->ClientOutput()}) {
            const std::string text = bench->Read(file);
            EXPECT_EQ(text.find(kCredential), std::string::npos) << file << " shows the credential";
            EXPECT_EQ(text.find(kProxyPassword), std::string::npos) << file << " shows the proxy password";
        }
        bench.reset();
    }

    std::vector<std::string> HallArgs(bool proxy = false) const {
        std::vector<std::string> a = {"--account", "alice", "--credential-env", "QM_E2E_CREDENTIAL"};
        if (proxy) {
            for (const std::string& x :
                 {std::string("--proxy-type"), std::string("5"), std::string("--proxy-host"), std::string("127.0.0.1"),
                  std::string("--proxy-port"), std::to_string(proxyPort), std::string("--proxy-user"),
                  std::string(kProxyUser), std::string("--proxy-password-env"), std::string("QM_E2E_PROXY_PASSWORD")})
                a.push_back(x);
        }
        return a;
    }

    std::unique_ptr<Bench> bench;
    int proxyPort = 0;
};

} // namespace e2e
