// The Timer control: which ticks happen, when, and never from anywhere but the loop.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/loop.h"
#include "platform/core/timer.h"

namespace {

using plat::Loop;
using plat::ManualClock;
using plat::Timer;

// A loop on the manual clock and a timer that records the moments (ms since the start) it ticked.
struct Fixture {
    ManualClock clock{0};
    Loop loop{clock};
    Timer timer{loop};
    std::vector<std::uint64_t> ticks;
    Fixture() {
        timer.OnTimer = [this] { ticks.push_back(clock.NowMs()); };
    }
    void Start(int interval) {
        timer.SetInterval(interval);
        timer.SetEnabled(true);
    }
};

TEST(TimerTest, TicksComeOnlyFromTheLoop) {
    Fixture f;
    f.Start(50);
    f.clock.Advance(500);
    EXPECT_TRUE(f.ticks.empty());
    f.loop.Pump();
    EXPECT_EQ(f.ticks, (std::vector<std::uint64_t>{500}));
}

struct PeriodCase {
    int interval;
    std::size_t ticksIn1000ms;
};

class MinimumPeriodTest : public ::testing::TestWithParam<PeriodCase> {};

TEST_P(MinimumPeriodTest, ShortIntervalsRunAtSixteenMilliseconds) {
    Fixture f;
    f.Start(GetParam().interval);
    f.loop.Delay(1001);
    EXPECT_EQ(f.ticks.size(), GetParam().ticksIn1000ms);
    if (f.ticks.size() >= 2) {
        EXPECT_EQ(f.ticks[1] - f.ticks[0], static_cast<std::uint64_t>(std::max(GetParam().interval, 16)));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MinimumPeriodTest,
                         ::testing::Values(PeriodCase{1, 62}, PeriodCase{10, 62}, PeriodCase{15, 62},
                                           PeriodCase{16, 62}, PeriodCase{17, 58}, PeriodCase{50, 20},
                                           PeriodCase{1000, 1}));

// Every way a timer can be off: none of them may tick, not even in a nested pump.
struct DisabledCase {
    std::string name;
    std::function<void(Fixture&, Timer& other)> arrange;
};

class DisabledTimerTest : public ::testing::TestWithParam<DisabledCase> {};

TEST_P(DisabledTimerTest, NeverFires) {
    Fixture f;
    Timer other(f.loop);
    GetParam().arrange(f, other);
    f.loop.Delay(1000);
    EXPECT_TRUE(f.ticks.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DisabledTimerTest,
    ::testing::Values(DisabledCase{"NeverEnabled", [](Fixture& f, Timer&) { f.timer.SetInterval(50); }},
                      DisabledCase{"IntervalZero",
                                   [](Fixture& f, Timer&) {
                                       f.timer.SetInterval(0);
                                       f.timer.SetEnabled(true);
                                   }},
                      DisabledCase{"DisabledBeforeItWasDue",
                                   [](Fixture& f, Timer&) {
                                       f.Start(50);
                                       f.loop.Delay(30);
                                       f.timer.SetEnabled(false);
                                   }},
                      // Both due in the same pump: the first handler switches the second timer off before its turn.
                      DisabledCase{"DisabledByAnEarlierHandlerOfTheSamePump",
                                   [](Fixture& f, Timer& other) {
                                       f.loop.RemoveTimer(&f.timer);
                                       f.loop.AddTimer(&f.timer); // now after `other`
                                       other.SetInterval(50);
                                       other.OnTimer = [&f, &other] {
                                           f.timer.SetEnabled(false);
                                           other.SetEnabled(false);
                                       };
                                       other.SetEnabled(true);
                                       f.Start(50);
                                   }},
                      // Another timer's handler disables this one and then pumps for a long time.
                      DisabledCase{"DisabledThenANestedPump",
                                   [](Fixture& f, Timer& other) {
                                       other.SetInterval(20);
                                       other.OnTimer = [&f, &other] {
                                           other.SetEnabled(false);
                                           f.timer.SetEnabled(false);
                                           f.loop.Delay(500);
                                       };
                                       other.SetEnabled(true);
                                       f.Start(50);
                                   }}),
    [](const auto& info) { return info.param.name; });

TEST(TimerTest, ASelfDisabledHandlerIsNotReenteredByItsOwnNestedPump) {
    Fixture f;
    int depth = 0, maxDepth = 0;
    std::vector<std::uint64_t> starts;
    f.timer.OnTimer = [&] {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        starts.push_back(f.clock.NowMs());
        f.timer.SetEnabled(false); // as the scheduler does during its tick
        f.loop.Delay(200);
        f.timer.SetEnabled(true);
        --depth;
    };
    f.Start(50);
    f.loop.Delay(600);
    EXPECT_EQ(maxDepth, 1);
    // Each tick waits 200 ms, then the interval restarts from the re-enable.
    EXPECT_EQ(starts, (std::vector<std::uint64_t>{50, 300, 550}));
}

TEST(TimerTest, AHandlerMaySwitchItsOwnTimerOffForGood) {
    Fixture f;
    f.timer.OnTimer = [&] {
        f.ticks.push_back(f.clock.NowMs());
        if (f.ticks.size() == 2) f.timer.SetEnabled(false);
    };
    f.Start(100);
    f.loop.Delay(1000);
    EXPECT_EQ(f.ticks, (std::vector<std::uint64_t>{100, 200}));
    EXPECT_FALSE(f.timer.Enabled());
}

TEST(TimerTest, LateTicksCoalesceIntoOneAfterASleep) {
    Fixture f;
    f.Start(50);
    f.loop.Delay(60);         // tick at 50
    f.loop.SleepSeconds(1.0); // 1000 ms blocked: some twenty ticks missed
    f.loop.Delay(120);
    // One tick right after the sleep, then the period counts from that tick.
    EXPECT_EQ(f.ticks, (std::vector<std::uint64_t>{50, 1060, 1110, 1160}));
}

TEST(TimerTest, LateTicksCoalesceAfterALongHandler) {
    Fixture f;
    Timer slow(f.loop);
    slow.SetInterval(100);
    slow.OnTimer = [&] {
        slow.SetEnabled(false);
        f.loop.SleepSeconds(0.5);
    };
    slow.SetEnabled(true);
    f.Start(30);
    f.loop.Delay(700);
    // 30, 60, 90, then the handler at 100 blocks until 600: one tick at 600, then every 30 ms.
    EXPECT_EQ(f.ticks, (std::vector<std::uint64_t>{30, 60, 90, 600, 630, 660, 690}));
}

struct RestartCase {
    std::string name;
    std::function<void(Timer&)> poke;
};

class RestartTest : public ::testing::TestWithParam<RestartCase> {};

TEST_P(RestartTest, RestartsTheInterval) {
    Fixture f;
    f.Start(100);
    f.loop.Delay(60);
    GetParam().poke(f.timer);
    f.loop.Delay(301);
    EXPECT_EQ(f.ticks, (std::vector<std::uint64_t>{160, 260, 360}));
}

INSTANTIATE_TEST_SUITE_P(Cases, RestartTest,
                         ::testing::Values(RestartCase{"EnabledSetAgain", [](Timer& t) { t.SetEnabled(true); }},
                                           RestartCase{"OffAndOn",
                                                       [](Timer& t) {
                                                           t.SetEnabled(false);
                                                           t.SetEnabled(true);
                                                       }},
                                           RestartCase{"IntervalSet", [](Timer& t) { t.SetInterval(100); }}),
                         [](const auto& info) { return info.param.name; });

TEST(TimerTest, ADestroyedTimerIsForgottenByTheLoop) {
    ManualClock clock;
    Loop loop(clock);
    int ticks = 0;
    Timer killer(loop);
    auto doomed = std::make_unique<Timer>(loop);
    killer.SetInterval(50);
    killer.OnTimer = [&] { doomed.reset(); };
    doomed->SetInterval(50);
    doomed->OnTimer = [&] { ++ticks; };
    killer.SetEnabled(true);
    doomed->SetEnabled(true);
    loop.Delay(200); // both due at 50; the first handler destroys the second before its turn
    EXPECT_EQ(ticks, 0);
}

// A quiet timer, as the scheduler uses it: it restarts itself at each tick and counts; it is quiet until a deadline
// at 1020 ms or a socket wakes the loop and something is due again. What happens is the same as when the loop wakes
// for every tick; only the number of wake-ups differs.
struct QuietRun {
    std::vector<std::string> events;
    std::uint64_t pumpsWhileQuiet = 0;
};

QuietRun RunQuietTimer(bool sleeps, bool wokenBySocket) {
    ManualClock clock{0};
    Loop loop{clock};
    Timer timer{loop};
    QuietRun run;
    int ticks = 0;
    bool quiet = true;
    timer.SetInterval(50);
    timer.OnTimer = [&] {
        timer.SetEnabled(false);
        ++ticks;
        if (!quiet) run.events.push_back("tick " + std::to_string(ticks) + " at " + std::to_string(clock.NowMs()));
        timer.SetEnabled(true);
    };
    if (sleeps) timer.Quiet = [&] { return quiet; };
    timer.SetEnabled(true);
    auto wake = [&] {
        run.events.push_back("woken at " + std::to_string(clock.NowMs()) + " after " + std::to_string(ticks));
        run.pumpsWhileQuiet = loop.PumpCount();
        quiet = false;
    };
    int fds[2] = {-1, -1};
    if (wokenBySocket) {
        EXPECT_EQ(::pipe(fds), 0);
        loop.WatchFd(fds[0], POLLIN, [&](short) {
            char c = 0;
            EXPECT_EQ(::read(fds[0], &c, 1), 1);
            wake();
        });
        // The byte arrives at 1020; the loop sees it in its wait then.
        loop.After(1020, [&] { EXPECT_EQ(::write(fds[1], "x", 1), 1); });
    } else {
        loop.After(1020, wake);
    }
    loop.Delay(1200);
    if (wokenBySocket) {
        ::close(fds[0]);
        ::close(fds[1]);
    }
    return run;
}

class QuietTimerTest : public ::testing::TestWithParam<bool> {};

TEST_P(QuietTimerTest, TheTicksItSleptThroughRunFirstAndTheNextKeepsItsTime) {
    const QuietRun sleeping = RunQuietTimer(true, GetParam());
    const QuietRun waking = RunQuietTimer(false, GetParam());
    EXPECT_EQ(sleeping.events, waking.events);
    ASSERT_FALSE(sleeping.events.empty());
    EXPECT_EQ(sleeping.events.front(), "woken at 1020 after 20");
    EXPECT_EQ(sleeping.events.back(), "tick 23 at 1150");
    EXPECT_GE(waking.pumpsWhileQuiet, 20u);
    EXPECT_LE(sleeping.pumpsWhileQuiet, 4u) << "the loop woke for quiet ticks";
}

INSTANTIATE_TEST_SUITE_P(WokenBy, QuietTimerTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "ASocket" : "ADeadline"; });

} // namespace
