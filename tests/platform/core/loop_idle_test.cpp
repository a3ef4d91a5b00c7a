// The idle loop on the real clock: it blocks until the next deadline, input or socket instead of looking every few
// milliseconds, and input that is already queued keeps it from blocking at all.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdint>

#include "platform/core/clock.h"
#include "platform/core/loop.h"
#include "platform/core/timer.h"

namespace {

using plat::Loop;

struct Pipe {
    int fd[2] = {-1, -1};
    Pipe() { EXPECT_EQ(::pipe2(fd, O_CLOEXEC | O_NONBLOCK), 0); }
    ~Pipe() {
        ::close(fd[0]);
        ::close(fd[1]);
    }
    void Put() { EXPECT_EQ(::write(fd[1], "x", 1), 1); }
    bool Take() {
        char c = 0;
        return ::read(fd[0], &c, 1) == 1;
    }
};

struct LoopIdleTest : ::testing::Test {
    plat::RealClock clock;
    Loop loop{clock};
    Pipe input;
    int inputReads = 0;
    bool gotInput = false;
    LoopIdleTest() {
        loop.SetInputHook([this] {
            ++inputReads;
            if (input.Take()) gotInput = true;
        });
        loop.SetInputWaitHook([this] { return input.fd[0]; });
    }
};

TEST_F(LoopIdleTest, WaitsForTheNextTimerWithoutLookingInBetween) {
    plat::Timer tick(loop);
    tick.SetInterval(100);
    int ticks = 0;
    tick.OnTimer = [&] { ++ticks; };
    tick.SetEnabled(true);
    const std::uint64_t start = clock.NowMs();
    loop.RunUntil([&] { return ticks >= 3; }, 5000);
    EXPECT_GE(ticks, 3);
    EXPECT_GE(clock.NowMs() - start, 300u);
    // About one pump per tick, where looking every 10 ms would pump some 30 times.
    EXPECT_LE(loop.PumpCount(), 8u);
}

TEST_F(LoopIdleTest, InputEndsTheWaitAtOnceAndQueuedInputKeepsItFromBlocking) {
    input.Put();
    const std::uint64_t start = clock.NowMs();
    EXPECT_TRUE(loop.RunUntil([&] { return gotInput; }, 5000));
    EXPECT_LT(clock.NowMs() - start, 1000u);

    bool queued = true;
    loop.SetInputWaitHook([&] { return queued ? Loop::kInputQueued : Loop::kNoInput; });
    int pumps = 0;
    EXPECT_TRUE(loop.RunUntil([&] { return ++pumps >= 20; }, 5000)) << "queued input: each wait returns at once";
    EXPECT_LT(clock.NowMs() - start, 1000u);
}

TEST_F(LoopIdleTest, ASocketEndsTheWait) {
    Pipe socket;
    bool ready = false;
    loop.WatchFd(socket.fd[0], POLLIN, [&](short) { ready = socket.Take(); });
    socket.Put();
    const std::uint64_t start = clock.NowMs();
    EXPECT_TRUE(loop.RunUntil([&] { return ready; }, 5000));
    EXPECT_LT(clock.NowMs() - start, 1000u);
    EXPECT_FALSE(gotInput);
}

} // namespace
