// The system's request to end reaches the program through the loop: from a wait that pumps, one call per wake-up,
// and the default action is back once the watcher is gone.
#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/end_signals.h"
#include "platform/core/loop.h"

namespace {

struct sigaction Current(int signo) {
    struct sigaction sa {};
    ::sigaction(signo, nullptr, &sa);
    return sa;
}

// Sets a signal's action for the test and puts the old one back.
class ActionScope {
public:
    ActionScope(int signo, void (*handler)(int)) : signo_(signo) {
        struct sigaction sa {};
        sa.sa_handler = handler;
        sigemptyset(&sa.sa_mask);
        ::sigaction(signo_, &sa, &old_);
    }
    ~ActionScope() { ::sigaction(signo_, &old_, nullptr); }

private:
    int signo_;
    struct sigaction old_ {};
};

TEST(EndSignals, EachSignalRunsTheHandlerFromTheLoopNotFromTheSignal) {
    ActionScope term(SIGTERM, SIG_DFL), interrupt(SIGINT, SIG_DFL), hangup(SIGHUP, SIG_DFL);
    plat::ManualClock clock;
    plat::Loop loop(clock);
    std::vector<int> got;
    {
        plat::EndSignals signals(loop, [&](int signo) { got.push_back(signo); });
        ASSERT_TRUE(signals.Active());
        for (int signo : {SIGTERM, SIGINT, SIGHUP}) {
            SCOPED_TRACE(signo);
            got.clear();
            ::raise(signo);
            EXPECT_TRUE(got.empty()) << "nothing of the program runs inside the signal";
            // A wait that pumps (as a modal box does) hands it over.
            loop.Delay(20);
            EXPECT_EQ(got, std::vector<int>{signo});
        }
        // Two before the next pump: one call, for the first.
        got.clear();
        ::raise(SIGHUP);
        ::raise(SIGTERM);
        loop.Pump();
        EXPECT_EQ(got, std::vector<int>{SIGHUP});
    }
    for (int signo : {SIGTERM, SIGINT, SIGHUP})
        EXPECT_EQ(Current(signo).sa_handler, SIG_DFL) << signo;
}

TEST(EndSignals, AHangUpIgnoredAtTheStartStaysIgnored) {
    ActionScope term(SIGTERM, SIG_IGN), hangup(SIGHUP, SIG_IGN);
    plat::ManualClock clock;
    plat::Loop loop(clock);
    std::vector<int> got;
    {
        plat::EndSignals signals(loop, [&](int signo) { got.push_back(signo); });
        ::raise(SIGHUP);
        loop.Delay(20);
        EXPECT_TRUE(got.empty()) << "started under nohup: a hang-up does not end it";
        // SIGTERM is the system's request to end: always taken.
        ::raise(SIGTERM);
        loop.Delay(20);
        EXPECT_EQ(got, std::vector<int>{SIGTERM});
    }
    EXPECT_EQ(Current(SIGHUP).sa_handler, SIG_IGN);
    EXPECT_EQ(Current(SIGTERM).sa_handler, SIG_IGN) << "the old action comes back";
}

} // namespace
