// The one way out of the process: a run-time error nobody trapped (in the scheduler's tick, in a click) and the
// system's request to end (SIGTERM, SIGINT, SIGHUP) each restore the hall window and end the process, run as
// main() runs the client.
#include <algorithm>
#include <csignal>
#include <string>

#include "link/scheduler.h"
#include "platform/core/runtime_error.h"
#include "platform/core/timer.h"
#include "window/run_client.h"
#include "window/window_fixture.h"

namespace qm::test {
namespace {

// Should nothing end the process, this does, with a status no path of the client uses.
constexpr int kNeverEnded = -2;

class OneWayOutTest : public WindowTest {
protected:
    OneWayOutTest() {
        OpenHall();
        fake.loop.SetIoGraceMs(20);
        line = {"me$pw$127.0.0.1$" + std::to_string(server.Port()) + "$room$0$"};
    }

    // Runs the client as main() does until the process ends; its exit status. The client connects to the test's
    // server and waits there for the login result.
    int RunToEnd() {
        fake.process.SetArguments(line);
        fake.loop.After(60000, [this] { fake.process.End(kNeverEnded); });
        try {
            RunClient(fake.platform, [this]() -> Client& { return C(); });
        } catch (const plat::ProcessEnded& e) {
            return e.Code;
        }
        ADD_FAILURE() << "the loop returned instead of ending the process";
        return -1;
    }
    bool HallRestored() const {
        for (const auto& [msg, w] : hallGot)
            if (msg == plat::win::WM_SYSCOMMAND && w == plat::win::SC_RESTORE) return true;
        return false;
    }

    LoopbackServer server;
    std::vector<std::string> line;
};

TEST_F(OneWayOutTest, AnErrorInTheSchedulersTickRestoresTheHallAndEndsWithOneLine) {
    ASSERT_TRUE(Start(line));
    ASSERT_TRUE(fake.loop.RunUntil([&] { return Winsock1(C()).State() == plat::WinsockControl::sckConnected; }, 5000));
    hallGot.clear();
    // A tile picture that does not exist, as a fault would leave it: the blink task's next run fails.
    C().table.LastTileImage = 999;
    C().table.BlinkCount = 2;
    C().link.BlinkTaskOn = true;

    ::testing::internal::CaptureStderr();
    int code = -1;
    try {
        fake.loop.RunUntil([] { return false; }, 2000);
    } catch (const plat::ProcessEnded& e) {
        code = e.Code;
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, RunTimeErrorExit) << "the tick's own handler ends the process";
    EXPECT_TRUE(HallRestored());
    EXPECT_EQ(err.rfind("qmrox: run-time error ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST_F(OneWayOutTest, WithTheHallGoneAnErrorStillEndsWithItsStatusAndLine) {
    hall.reset();
    plat::Timer faulty(fake.loop);
    faulty.SetInterval(300);
    faulty.OnTimer = [] { plat::Raise(plat::ErrNo::Overflow, "Overflow"); };
    faulty.SetEnabled(true);
    ::testing::internal::CaptureStderr();
    const int code = RunToEnd();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, RunTimeErrorExit) << "a gone hall must not turn the error into a clean end";
    EXPECT_EQ(err, "qmrox: run-time error 6: Overflow\n");
}

// An error nobody traps, from a timer or a click, reaches the one catch at the top of the loop.
enum class Source { Timer, Click };

class UntrappedErrorTest : public OneWayOutTest, public ::testing::WithParamInterface<Source> {};

TEST_P(UntrappedErrorTest, RestoresTheHallAndEndsWithOneLineNamingTheError) {
    plat::Timer faulty(fake.loop);
    if (GetParam() == Source::Timer) {
        faulty.SetInterval(300);
        faulty.OnTimer = [] { plat::Raise(plat::ErrNo::Overflow, "Overflow"); };
        faulty.SetEnabled(true);
    } else {
        F().Bank.OnClick = [] { plat::Raise(plat::ErrNo::SubscriptOutOfRange, "Subscript out of range"); };
        fake.loop.After(300, [&] {
            F().Bank.SetVisible(true);
            F().Bank.ZOrder(0);
            fake.desktop.ClickControl(F().Bank);
        });
    }
    ::testing::internal::CaptureStderr();
    const int code = RunToEnd();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, RunTimeErrorExit);
    EXPECT_TRUE(HallRestored());
    EXPECT_EQ(err, GetParam() == Source::Timer ? "qmrox: run-time error 6: Overflow\n"
                                               : "qmrox: run-time error 9: Subscript out of range\n");
}

INSTANTIATE_TEST_SUITE_P(Sources, UntrappedErrorTest, ::testing::Values(Source::Timer, Source::Click),
                         [](const auto& info) { return info.param == Source::Timer ? "Timer" : "Click"; });

class EndSignalTest : public OneWayOutTest, public ::testing::WithParamInterface<int> {};

TEST_P(EndSignalTest, ClosesTheLinkRestoresTheHallAndEnds) {
    const int signo = GetParam();
    // As a program started from a terminal has it (a background job would start with SIGINT ignored).
    struct sigaction dfl {
    }, old{};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(signo, &dfl, &old);
    // Once the client waits on its link: the signal comes from outside, at any moment.
    fake.loop.After(300, [signo] { ::raise(signo); });
    EXPECT_EQ(RunToEnd(), 128 + signo);
    EXPECT_TRUE(HallRestored());
    EXPECT_EQ(Winsock1(C()).State(), plat::WinsockControl::sckClosed);
    ::sigaction(signo, &old, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndSignalTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return std::to_string(info.param); });

} // namespace
} // namespace qm::test
