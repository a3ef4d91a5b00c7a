// The clocks and the waits: what runs during Pump, Delay, WaitSeconds and SleepSeconds, and what the clock reads after.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/loop.h"
#include "platform/core/timer.h"

namespace {

using plat::Loop;
using plat::ManualClock;
using plat::Timer;

TEST(ManualClockTest, MovesOnlyForwardAndPastThirtyTwoBits) {
    // Starts 30 below the largest 32-bit value, so the step of 100 ends 70 past it; a 32-bit count
    // would wrap to a small number.
    const std::uint64_t start = 0xFFFFFFFFull - 30;
    ManualClock clock(start);
    clock.AdvanceTo(start - 5); // never backwards
    EXPECT_EQ(clock.NowMs(), start);
    clock.Advance(100);
    EXPECT_EQ(clock.NowMs(), start + 100);
    EXPECT_GT(clock.NowMs(), 0xFFFFFFFFull);
}

TEST(ManualClockTest, SecondsSinceMidnightFollowTheTicksAndWrapAtMidnight) {
    // Half a second before midnight: 250 ms lead to 86399.75, and 750 more to 86400.5, which wraps
    // to 0.5.
    ManualClock clock(5000, 86399.5);
    EXPECT_DOUBLE_EQ(clock.SecondsSinceMidnight(), 86399.5);
    clock.Advance(250);
    EXPECT_NEAR(clock.SecondsSinceMidnight(), 86399.75, 1e-9);
    clock.Advance(750);
    EXPECT_NEAR(clock.SecondsSinceMidnight(), 0.5, 1e-9);
    // Setting the time of day counts anew from the current tick: the 1000 ms already passed are
    // not added, only the 1500 that follow.
    clock.SetSecondsSinceMidnight(3600);
    clock.Advance(1500);
    EXPECT_NEAR(clock.SecondsSinceMidnight(), 3601.5, 1e-9);
}

TEST(RealClockTest, IsMonotonicAndGivesATimeOfDay) {
    plat::RealClock clock;
    std::uint64_t a = clock.NowMs();
    std::uint64_t b = clock.NowMs();
    // Two reads may fall in the same millisecond, so equal values are allowed.
    EXPECT_LE(a, b);
    double s = clock.SecondsSinceMidnight();
    EXPECT_GE(s, 0.0);
    EXPECT_LT(s, 86400.0);
    EXPECT_FALSE(clock.IsManual());
}

TEST(PumpTest, RunsPostedTasksOnceAndLeavesTheirOwnPostsForTheNextPump) {
    ManualClock clock;
    Loop loop(clock);
    std::vector<int> ran;
    loop.Post([&] {
        ran.push_back(1);
        // Posted while the pump is running, so it has to wait for the next one; otherwise a task
        // that posts itself again could keep a pump from ending.
        loop.Post([&] { ran.push_back(2); });
    });
    loop.Pump();
    EXPECT_EQ(ran, (std::vector<int>{1}));
    loop.Pump();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    // A pump with nothing to do shows that no task is repeated, and it still counts.
    loop.Pump();
    EXPECT_EQ(ran.size(), 2u);
    EXPECT_EQ(loop.PumpCount(), 3u);
}

TEST(PumpTest, RunsTimersAndDeadlinesThatAreDueAndRepaints) {
    ManualClock clock;
    Loop loop(clock);
    int ticks = 0, deadlines = 0, repaints = 0;
    loop.SetRepaintHook([&] { ++repaints; });
    Timer t(loop);
    t.OnTimer = [&] { ++ticks; };
    t.SetInterval(100);
    t.SetEnabled(true);
    loop.After(30, [&] { ++deadlines; });
    // Adds 100 instead of 1, so a cancelled deadline that ran anyway could not be mistaken for the
    // valid one.
    Loop::Id cancelled = loop.After(30, [&] { deadlines += 100; });
    loop.Cancel(cancelled);

    loop.Pump();
    EXPECT_EQ(ticks + deadlines, 0);
    clock.Advance(30);
    loop.Pump();
    EXPECT_EQ(deadlines, 1);
    // The clock is now 30 + 70 = 100 ms past the start, exactly the timer's interval.
    clock.Advance(70);
    loop.Pump();
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(deadlines, 1);
    // One repaint for each of the three pumps, the first included, though nothing was due in it.
    EXPECT_EQ(repaints, 3);
}

// Delay(ms) pumps while start + ms > now; a 50 ms timer shows which ticks fall inside the wait.
struct DelayCase {
    long long ms;
    int ticks;
    // False where the wait must return without a single pump, as for zero and negative times.
    bool pumped;
};

class DelayTest : public ::testing::TestWithParam<DelayCase> {};

TEST_P(DelayTest, PumpsOtherTimersUntilTheTimeHasPassed) {
    const DelayCase c = GetParam();
    ManualClock clock;
    Loop loop(clock);
    Timer t(loop);
    int ticks = 0;
    t.OnTimer = [&] { ++ticks; };
    t.SetInterval(50);
    t.SetEnabled(true);
    const std::uint64_t start = clock.NowMs();
    loop.Delay(c.ms);
    EXPECT_EQ(ticks, c.ticks);
    EXPECT_EQ(loop.PumpCount() > 0, c.pumped);
    // The wait itself moves the manual clock, and it must stop exactly at the requested time.
    EXPECT_EQ(clock.NowMs() - start, c.ms > 0 ? static_cast<std::uint64_t>(c.ms) : 0u);
}

// A tick due exactly at the end is left out, because the loop stops once start + ms equals now: 50
// gives no tick and 51 gives one; 500 gives nine and 501 ten.
INSTANTIATE_TEST_SUITE_P(Cases, DelayTest,
                         ::testing::Values(DelayCase{-5, 0, false}, DelayCase{0, 0, false}, DelayCase{1, 0, true},
                                           DelayCase{50, 0, true}, DelayCase{51, 1, true}, DelayCase{500, 9, true},
                                           DelayCase{501, 10, true}));

// WaitSeconds returns once more than the given seconds have passed; the check comes before the first pump.
struct WaitCase {
    double seconds;
    // Seconds since midnight when the wait begins; it matters only where the wait crosses
    // midnight.
    double startOfDay;
    int ticks;
    std::uint64_t elapsedMs;
};

class WaitSecondsTest : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitSecondsTest, PumpsUntilMoreThanTheSecondsHavePassed) {
    const WaitCase c = GetParam();
    ManualClock clock(1000, c.startOfDay);
    Loop loop(clock);
    Timer t(loop);
    int ticks = 0;
    t.OnTimer = [&] { ++ticks; };
    t.SetInterval(50);
    t.SetEnabled(true);
    loop.WaitSeconds(c.seconds);
    EXPECT_EQ(ticks, c.ticks);
    EXPECT_EQ(clock.NowMs() - 1000, c.elapsedMs);
    if (c.seconds <= 0) {
        EXPECT_EQ(loop.PumpCount(), 0u);
    }
}

// 400 ms are not yet more than 0.4 s, so the wait ends at 401 and, unlike Delay, includes the tick
// due at 400: eight in all. Across midnight the time of day drops from 86399.9 to about 0.3, so
// plainly subtracting the start would give a negative time.
INSTANTIATE_TEST_SUITE_P(Cases, WaitSecondsTest,
                         ::testing::Values(WaitCase{0, 43200, 0, 0}, WaitCase{-1, 43200, 0, 0},
                                           WaitCase{0.4, 43200, 8, 401},
                                           // started a moment before midnight: still about 0.4 s
                                           WaitCase{0.4, 86399.9, 8, 401}, WaitCase{0.0005, 43200, 0, 1},
                                           WaitCase{1.0, 43200, 20, 1001}));

TEST(SleepSecondsTest, RepaintsThenRunsNothingWhileTheTimePasses) {
    ManualClock clock;
    Loop loop(clock);
    int ran = 0, repaints = 0;
    loop.SetRepaintHook([&] { ++repaints; });
    Timer t(loop);
    t.OnTimer = [&] { ++ran; };
    t.SetInterval(16);
    t.SetEnabled(true);
    // The posted task, the deadline that is already due and the timer, whose interval fits into
    // the sleep over 90 times, would each raise the count if the sleep pumped.
    loop.Post([&] { ++ran; });
    loop.After(0, [&] { ++ran; });

    loop.SleepSeconds(1.5);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(loop.PumpCount(), 0u);
    EXPECT_EQ(repaints, 1);
    // A ManualClock made without arguments starts at 1000.
    EXPECT_EQ(clock.NowMs(), 1000u + 1500u);
}

TEST(SleepSecondsTest, RoundsToWholeMilliseconds) {
    struct Case {
        double seconds;
        std::uint64_t ms;
    };
    // 0.4 ms rounds down to nothing and 0.6 ms up to 1; a negative time sleeps not at all.
    for (Case c : {Case{0.0004, 0}, Case{0.0006, 1}, Case{0.5, 500}, Case{2, 2000}, Case{-1, 0}}) {
        ManualClock clock;
        Loop loop(clock);
        loop.SleepSeconds(c.seconds);
        EXPECT_EQ(clock.NowMs() - 1000, c.ms) << c.seconds;
    }
}

TEST(NestedWaitTest, ADelayInsideAHandlerRunsTasksPostedBeforeIt) {
    ManualClock clock;
    Loop loop(clock);
    Timer outer(loop);
    bool posted = false, postedBeforeReturn = false;
    outer.OnTimer = [&] {
        // Switched off first, so that the wait below cannot tick this timer again from within its
        // own handler.
        outer.SetEnabled(false);
        loop.Post([&] { posted = true; });
        loop.Delay(100);
        // Taken before the handler returns; checked later, a task that ran only after the nested
        // wait would pass too.
        postedBeforeReturn = posted;
    };
    outer.SetInterval(200);
    outer.SetEnabled(true);
    loop.Delay(250);
    EXPECT_TRUE(postedBeforeReturn);
    // The handler starts at 200 and waits 100, so the outer wait, due at 250, gets control back
    // only at 300.
    EXPECT_EQ(clock.NowMs() - 1000, 300u); // the handler's wait ran past the outer one
}

TEST(NestedWaitTest, OtherTimersTickInsideAWaitStartedByAHandler) {
    ManualClock clock;
    Loop loop(clock);
    Timer outer(loop), inner(loop);
    std::vector<std::uint64_t> innerTicks;
    outer.OnTimer = [&] {
        outer.SetEnabled(false);
        loop.WaitSeconds(0.1);
    };
    inner.OnTimer = [&] { innerTicks.push_back(clock.NowMs() - 1000); };
    outer.SetInterval(200);
    inner.SetInterval(40);
    outer.SetEnabled(true);
    inner.SetEnabled(true);
    // One more than 200, since a tick due exactly at the end of a Delay would not run and the
    // handler would never start.
    loop.Delay(201);
    // 40..200 before, then 240, 280 inside the wait that runs until 301.
    EXPECT_EQ(innerTicks, (std::vector<std::uint64_t>{40, 80, 120, 160, 200, 240, 280}));
    EXPECT_EQ(clock.NowMs() - 1000, 301u);
}

} // namespace
