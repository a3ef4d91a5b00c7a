// The real client against a server that, after the login, sends packets of a whole hand changed in a few bytes
// each, four a second (the client takes up to twenty), for 20 seconds; then a hand's end and a valid hand. The
// client must neither end nor freeze: its keep-alive keeps its five-second rhythm all through, and the valid hand
// plays to the sheet.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_case.h"

namespace e2e {
namespace {

constexpr int kSoakSeconds = 20;

// The seconds stamp "[    24.133]" of every log line holding `what`, from the line holding `from` on.
std::vector<double> Stamps(const std::string& log, const std::string& what, const std::string& from = "") {
    std::vector<double> out;
    std::stringstream ss(log);
    std::string line;
    bool on = from.empty();
    while (std::getline(ss, line)) {
        if (!on && line.find(from) != std::string::npos) on = true;
        if (on && line.find(what) != std::string::npos && line.size() > 1 && line[0] == '[')
            out.push_back(std::atof(line.c_str() + 1));
    }
    return out;
}

class Soak : public E2eCase {};

TEST_F(Soak, MutatedPacketsThenAValidHandToTheSheet) {
    Bench& b = *bench;
    // The table of the whole-hand test (seed 200), four draws a hand, the client's turns by its time-out move.
    ASSERT_TRUE(b.StartTable(
        OneHandWith({{"--max-draws", "4"}, {"--hands", "2"}, {"--soak", std::to_string(kSoakSeconds) + ":4"}})));
    ASSERT_TRUE(b.StartHall({"--account", "alice", "--credential-env", "QM_E2E_CREDENTIAL"}));
    ASSERT_TRUE(b.WaitFor(b.TableLog(), "# soak: ", 20)) << b.Read(b.HallLog());
    ASSERT_TRUE(b.WaitFor(b.TableLog(), "# soak over", kSoakSeconds + 20)) << "the soak did not end";
    ASSERT_TRUE(b.HallProcessRunning()) << "the client ended during the soak\n" << b.Read(b.ClientOutput());

    // The keep-alive all through the soak: late by at most a packet's animation (a loaded machine stretches those),
    // never missing.
    const std::string log = b.Read(b.TableLog());
    const double start = Stamps(log, "# soak: ").at(0), end = Stamps(log, "# soak over").at(0);
    double last = start;
    int during = 0;
    for (double t : Stamps(log, "C>S KeepAlive(24)")) {
        if (t < start || t > end) continue;
        EXPECT_LT(t - last, 10.0) << "no keep-alive between " << last << " and " << t << " s";
        last = t;
        ++during;
    }
    EXPECT_LT(end - last, 10.0) << "no keep-alive after " << last << " s";
    EXPECT_GE(during, kSoakSeconds / 5 - 1);

    // The soak ends as a hand does, with a sheet; on the client's ready the valid hand is dealt, played by the
    // time-out moves, and settled.
    // The player presses 继续 on that sheet (AnNiu(2), at (751, 734) on the screen) rather than wait out its countdown.
    const auto sheetShown = [&](const char* name) {
        const Shot shot = b.Screenshot(name);
        return shot.Ok() && shot.Share(345, 450, 500, 615, IsTileFace) > 0.9;
    };
    if (b.HaveTool("xdotool") && b.WaitUntil([&] { return sheetShown("soak-sheet"); }, 15)) b.Click(751, 734);
    ASSERT_TRUE(b.WaitFor(b.TableLog(), "# hand 2:", 25)) << "no ready after the soak's sheet";
    const auto after = [&](const std::string& what) { return Stamps(b.Read(b.TableLog()), what, "# hand 2:"); };
    EXPECT_TRUE(b.WaitUntil([&] { return !after("C>S Discard(2)").empty(); }, 30))
        << "the client made no move in the valid hand";
    EXPECT_TRUE(b.WaitUntil([&] { return after("S>C Settlement(17)").size() >= 4; }, 40)) << "the hand did not end";
    // Through the settlement: the sheet on the screen, or (when a countdown the soak left running sends the ready at
    // once and the run ends) the client's ready after the last settlement.
    const auto readyAfterTheSheet = [&] {
        const auto settled = after("S>C Settlement(17)");
        const auto ready = after("C>S TableState(16) seat=1[S0] ready");
        return settled.size() >= 4 && !ready.empty() && ready.back() >= settled[3];
    };
    EXPECT_TRUE(b.WaitUntil([&] { return readyAfterTheSheet() || sheetShown("settlement-sheet"); }, 20))
        << "the settlement sheet was not shown";
}

} // namespace
} // namespace e2e
