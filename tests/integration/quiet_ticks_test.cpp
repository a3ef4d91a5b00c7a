// The scheduler's 50 ms tick while nothing is due: the loop does not wake for it, and everything the client does
// happens at the same moment as when every tick wakes it.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "integration/whole_client.h"
#include "link/scheduler.h"
#include "support/frames.h"

namespace qm::integration {
namespace {

// Two whole hands that the client plays by itself (its time-out moves, the ready by countdown), the first after
// the client has waited at the table for a while; a bot's quick phrase shows a bubble in each.
tablesim::Options TwoHandsAfterAWait() {
    tablesim::Options o = TwoHands();
    o.firstReadyWaitMs = 7321;
    return o;
}

// What a run shows of the client: each packet the table took with the moment it took it, each change of a window
// on the screen with its moment, what the hall heard, the sounds, the screen at the end; and how often the loop
// woke.
struct Transcript {
    std::vector<std::pair<std::uint64_t, tablesim::Packet>> packets;
    std::vector<std::pair<std::uint64_t, std::string>> shown;
    std::vector<unsigned> hall;
    std::vector<std::string> sounds;
    plat::Frame screen;
    std::uint64_t pumps = 0;
};

struct Run : WholeClientTest {
    void TestBody() override {}
    std::map<plat::Form*, std::string> places;

    // With `wakeForEveryTick`, the tick is not allowed to sleep: the loop wakes for each one. Two whole hands and a
    // while at the table after them, or (`hands` 0) `ms` at the table.
    Transcript Play(tablesim::Options options, bool wakeForEveryTick, long long ms) {
        const bool hands = options.hands > 0;
        Start(std::move(options));
        if (wakeForEveryTick) TimerBong(C()).Quiet = nullptr;
        const std::uint64_t pumps = loop.PumpCount();
        Transcript t;
        // After every pump: which windows changed, where and how.
        auto look = [&] {
            std::string change;
            for (plat::Form* f : desktop.Forms()) {
                if (!f->Loaded() || !f->Visible()) continue;
                f->ComposedFrame();
                const plat::Form::FrameDamage d = f->TakeShownDamage();
                std::string rects = d.whole ? " whole" : "";
                for (const plat::RectI& r : d.rects)
                    rects += " " + std::to_string(r.Left) + "," + std::to_string(r.Top) + "," +
                             std::to_string(r.Right) + "," + std::to_string(r.Bottom);
                const std::string where =
                    std::to_string(f->Left()) + "," + std::to_string(f->Top()) + "@" + std::to_string(f->Opacity());
                std::string& last = places[f];
                if (rects.empty() && where == last) continue;
                last = where;
                change += f->Name() + " " + where + rects + ";";
            }
            if (!change.empty()) t.shown.emplace_back(clock.NowMs(), change);
        };
        if (hands) {
            EXPECT_TRUE(RunUntil(
                [&] {
                    look();
                    return table->Game().Finished();
                },
                ms))
                << "the hands did not end";
            EXPECT_EQ(table->Game().HandsPlayed(), 2);
            ms = 20000;
        }
        RunUntil(
            [&] {
                look();
                return false;
            },
            ms);
        t.pumps = loop.PumpCount() - pumps;
        for (std::size_t i = 0; i < table->FromClient().size(); ++i)
            t.packets.emplace_back(table->FromClientAt()[i], table->FromClient()[i]);
        t.hall = hallGot;
        t.sounds = sound.Log();
        t.screen = Screen();
        return t;
    }
};

Transcript PlayOnce(tablesim::Options options, bool wakeForEveryTick, long long ms) {
    Run run;
    return run.Play(std::move(options), wakeForEveryTick, ms);
}

void ExpectSame(const Transcript& sleeping, const Transcript& waking) {
    ASSERT_EQ(sleeping.packets.size(), waking.packets.size());
    for (std::size_t i = 0; i < sleeping.packets.size(); ++i) {
        EXPECT_EQ(sleeping.packets[i].first, waking.packets[i].first) << "packet " << i << " went out at another time";
        EXPECT_EQ(sleeping.packets[i].second, waking.packets[i].second) << "packet " << i;
    }
    ASSERT_EQ(sleeping.shown.size(), waking.shown.size());
    for (std::size_t i = 0; i < sleeping.shown.size(); ++i)
        ASSERT_EQ(sleeping.shown[i], waking.shown[i]) << "change " << i << " of the screen";
    EXPECT_EQ(sleeping.hall, waking.hall);
    EXPECT_EQ(sleeping.sounds, waking.sounds);
    EXPECT_EQ(test::FirstDifference(sleeping.screen, waking.screen), -1) << "the screens differ at the end";
}

TEST(QuietTicksTest, TwoWholeHandsGoTheSameWayAsWithEveryTickWaking) {
    const Transcript sleeping = PlayOnce(TwoHandsAfterAWait(), false, 600000);
    const Transcript waking = PlayOnce(TwoHandsAfterAWait(), true, 600000);
    ExpectSame(sleeping, waking);
    EXPECT_LT(sleeping.pumps, waking.pumps);
}

// At a table where no hand starts, the client wakes for its keep-alives and little else, where waking for every
// tick would be 20 times a second; and what it does meanwhile is the same.
TEST(QuietTicksTest, AClientWaitingAtItsTableSleepsBetweenItsKeepAlives) {
    tablesim::Options waiting = TwoHandsAfterAWait();
    waiting.firstReadyWaitMs = -1; // no hand without the client's ready
    waiting.hands = 0;
    const Transcript sleeping = PlayOnce(waiting, false, 60000);
    const Transcript waking = PlayOnce(waiting, true, 60000);
    ExpectSame(sleeping, waking);
    EXPECT_GE(waking.pumps, 1200u);
    EXPECT_LE(sleeping.pumps, 100u);
    int keepAlives = 0;
    for (const auto& [at, p] : sleeping.packets)
        keepAlives += p[3] == tablesim::kCmdKeepAlive;
    EXPECT_GE(keepAlives, 11);
}

} // namespace
} // namespace qm::integration
