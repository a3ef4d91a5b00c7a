// The whole client as the program builds it, on the test side of the platform's edge: the manual clock, the
// headless display at 1280 x 1024, recorded sound, shell and message boxes, a private window-message channel with
// a stand-in hall window, and the table simulator's game core on the same loop behind a loopback socket.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/client.h"
#include "integration/sim_table.h"
#include "link/scheduler.h"
#include "platform/core/process.h"
#include "platform/ui/canvas.h"
#include "platform/ui/desktop.h"
#include "platform/ui/display.h"
#include "platform/ui/form.h"
#include "support/test_platform.h"

namespace qm::integration {

constexpr int kScreenW = 1280;
constexpr int kScreenH = 1024;
constexpr const char* kHallCaption = "Ombrel山庄";

// Every visible top-level window drawn where it stands on the screen, at its opacity and in its region: what a
// player sees. The main window first, the small always-on-top ones over it.
inline plat::Frame ComposeScreen(plat::Desktop& desktop, plat::Form& main) {
    plat::Frame screen(kScreenW, kScreenH, {0, 0, 0, 255});
    auto draw = [&](plat::Form& f) {
        if (!f.Loaded() || !f.Visible()) return;
        const plat::Frame& frame = f.ComposedFrame();
        const int x0 = static_cast<int>(f.Left() / 15), y0 = static_cast<int>(f.Top() / 15);
        const int alpha = f.Opacity();
        for (int y = 0; y < frame.Height(); ++y)
            for (int x = 0; x < frame.Width(); ++x) {
                const plat::Rgba p = frame.Pixel(x, y);
                const int a = p.a * alpha / 255;
                if (a == 0) continue;
                const plat::Rgba under = screen.Pixel(x0 + x, y0 + y);
                auto mix = [a](int top, int bottom) {
                    return static_cast<std::uint8_t>((top * a + bottom * (255 - a)) / 255);
                };
                screen.SetPixel(x0 + x, y0 + y, {mix(p.r, under.r), mix(p.g, under.g), mix(p.b, under.b), 255});
            }
    };
    draw(main);
    for (plat::Form* f : desktop.Forms())
        if (f != &main) draw(*f);
    return screen;
}

// Two hands, seed 195, with the player (seat 0) taking what it is offered: a bot wins the first hand; in the second a
// bot pengs, the player takes an exposed kong and a peng and wins on a discard. The bot across (seat 2) says quick
// phrase 5 ("快点!") after its first discard of each hand. The player's own time-out move always comes before the
// table's guard.
inline tablesim::Options TwoHands() {
    tablesim::Options o;
    o.seed = 195;
    o.turnSeconds = 3;
    o.guardSeconds = 60;
    o.timeoutLimit = 0;
    o.botDelayMs = 200;
    o.gapMs = 40;
    o.firstReadyWaitMs = 0;
    o.readyDelayMs = 300;
    o.hands = 2;
    o.phraseSeat = 2;
    o.phraseNumber = 5;
    return o;
}

class WholeClientTest : public ::testing::Test, protected test::TestPlatform {
protected:
    // The program folder in memory when it can be; the program's own pictures, or none.
    WholeClientTest()
        : TestPlatform(Options{std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                         : std::filesystem::temp_directory_path(),
                               "qm-integration-", false}) {
        std::filesystem::create_directories(folder / "run");
        // The single-instance lock lives in the user's runtime folder: a private one, so that tests run side by side.
        ::setenv("XDG_RUNTIME_DIR", (folder / "run").c_str(), 1);
        process.SetScreenSize(kScreenW, kScreenH);
        desktop.SetBackend(std::make_unique<plat::HeadlessDisplay>(kScreenW, kScreenH));
        hallReacts = [this](unsigned msg, long) { hallGot.push_back(msg); };
        OpenHall(kHallCaption);
    }
    ~WholeClientTest() override {
        process.ReleaseSingleInstance();
        client.reset();
        table.reset();
    }

    // The table, then the client started by the hall's command line: the player "alice", or with a user id a
    // watcher of that player.
    void Start(tablesim::Options options, const std::string& watchedUserId = "") {
        table = std::make_unique<SimTable>(loop, std::move(options));
        const std::string server = "127.0.0.1$" + std::to_string(table->Port()) + "$room$";
        process.SetArguments({watchedUserId.empty() ? "alice$pw$" + server + "0$$0$$$0$$$0$0$"
                                                    : "watcher$pw$" + server + watchedUserId});
        // As main() builds the program: the client wires itself from the platform.
        client = std::make_unique<Client>(platform);
        Winsock1(*client).SetWriteFunction(table->ClientWrites());
        client->mainForm->Load();
    }

    Client& C() { return *client; }
    MainForm& F() { return *client->mainForm; }

    // Runs the program until `done` holds, at most `ms` of the manual clock; an end of the process fails the test.
    bool RunUntil(const std::function<bool()>& done, long long ms) {
        try {
            return loop.RunUntil(done, ms);
        } catch (const plat::ProcessEnded& e) {
            ADD_FAILURE() << "the client ended with " << e.Code;
            return false;
        }
    }
    void RunFor(long long ms) {
        RunUntil([] { return false; }, ms);
    }

    plat::Frame Screen() { return ComposeScreen(desktop, F()); }
    void SaveScreen(const std::string& name) {
        Screen().SavePng(std::string(QM_BINARY_DIR) + "/integration-" + name + ".png");
    }

    // The messages the hall got, without their wParam (hides the shared record, which keeps both).
    std::vector<unsigned> hallGot;
    std::unique_ptr<SimTable> table;
    std::unique_ptr<Client> client;
};

} // namespace qm::integration
