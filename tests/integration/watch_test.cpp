// A watch-only client against the simulator's watch scenario: it follows the watched seat, which a bot plays,
// through whole hands, stays up and sends nothing but its login and keep-alives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "integration/whole_client.h"

namespace qm::integration {
namespace {

class WatchTest : public WholeClientTest {};

TEST_F(WatchTest, AWatcherFollowsTwoHandsAndSendsNoPlay) {
    tablesim::Options o;
    o.watch = true;
    o.humanSeat = 0;
    o.seed = 1;
    o.pengPercent = 100;
    o.botDelayMs = 200;
    o.gapMs = 40;
    o.readyDelayMs = 300;
    Start(o, "10000");
    // The watched seat's hand stands face down along the bottom of the table once it is dealt: the row changes
    // from the bare table. Composing the screen costs real time: look every 200 ms of the table's.
    const plat::Frame bare = Screen();
    const auto handRowShown = [&] {
        const plat::Frame screen = Screen();
        int changed = 0, n = 0;
        for (int y = 590; y < 650; y += 2)
            for (int x = 230; x < 830; x += 2) {
                const plat::Rgba a = screen.Pixel(x, y), b = bare.Pixel(x, y);
                ++n;
                changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60;
            }
        return changed > n / 3;
    };
    bool shown = false;
    for (int i = 0; i < 150 && !shown; ++i) {
        RunFor(200);
        shown = handRowShown();
    }
    EXPECT_TRUE(shown) << "the watched hand is not shown";
    EXPECT_EQ(table->Game().HandsPlayed(), 0) << "shown only after the hand";
    SaveScreen("watcher");
    const auto hands = [&] { return table->Game().HandsPlayed(); };
    ASSERT_TRUE(RunUntil([&] { return hands() >= 2; }, 600000)) << table->LogText();
    RunFor(5000);
    for (const auto& p : table->FromClient())
        EXPECT_TRUE(p[3] == tablesim::kCmdLogin || p[3] == tablesim::kCmdKeepAlive) << "the watcher sent " << int(p[3]);
    EXPECT_EQ(table->LogText().find("  ! "), std::string::npos) << table->LogText();
    EXPECT_TRUE(table->Connected());
}

} // namespace
} // namespace qm::integration
