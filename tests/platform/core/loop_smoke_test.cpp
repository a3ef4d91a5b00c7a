/*
 * A 50 ms timer must tick ten times, at 50 to 500, within a manual clock's 510 ms delay.
 */
#include <gtest/gtest.h>

#include "platform/core/loop.h"
#include "platform/core/timer.h"

TEST(LoopSmoke, ManualClockDelayRunsTimer) {
    plat::ManualClock clock;
    plat::Loop loop(clock);
    plat::Timer t(loop);
    int ticks = 0;
    t.OnTimer = [&] { ++ticks; };
    t.SetInterval(50);
    t.SetEnabled(true);
    loop.Delay(510);
    EXPECT_EQ(ticks, 10);
}
