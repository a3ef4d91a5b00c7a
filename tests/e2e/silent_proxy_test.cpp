// The real client started by hallsim through a SOCKS5 proxy that takes the connection and never answers: the
// client gives the proxy as long as a connect gets, then tells the hall that it left and waits for the hall's next
// word. The proxy is a listener in this test; no game server is reached.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <vector>

#include "e2e/e2e_case.h"
#include "loopback.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// The client's limit for an answer to one of its requests, and what a loaded machine may add to it.
constexpr double kAnswerLimitSeconds = 10;
constexpr double kSlackSeconds = 10;

// A loopback listener that takes one connection and stays silent on it.
class SilentProxy {
public:
    SilentProxy() { listen_ = qm::test::ListenOnLoopback(port_, SOCK_NONBLOCK); }
    ~SilentProxy() {
        if (peer_ >= 0) ::close(peer_);
        if (listen_ >= 0) ::close(listen_);
    }
    SilentProxy(const SilentProxy&) = delete;
    SilentProxy& operator=(const SilentProxy&) = delete;

    int Port() const { return port_; }
    // Takes the connection when it is there; true once taken.
    bool TryAccept() {
        if (peer_ < 0) peer_ = ::accept4(listen_, nullptr, nullptr, SOCK_NONBLOCK);
        return peer_ >= 0;
    }
    // Reads what has arrived; false once the client has closed its side.
    bool Drain() {
        std::uint8_t buf[512];
        for (;;) {
            const ssize_t n = ::recv(peer_, buf, sizeof buf, 0);
            if (n == 0) return false;
            if (n < 0) return true;
            got_.insert(got_.end(), buf, buf + n);
        }
    }
    const std::vector<std::uint8_t>& Got() const { return got_; }

private:
    int listen_ = -1;
    int peer_ = -1;
    int port_ = 0;
    std::vector<std::uint8_t> got_;
};

double SecondsSince(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

class E2eSilentProxy : public E2eCase {};

TEST_F(E2eSilentProxy, HallToldWithinTheAnswerLimit) {
    Bench& b = *bench;
    SilentProxy proxy;
    ASSERT_GT(proxy.Port(), 0) << "no listener";
    // hallsim takes the game server's port from this file; nothing listens there, and nothing gets that far.
    std::ofstream(b.Dir() / "port") << 9 << "\n";
    ASSERT_TRUE(b.StartHall({"--account", "alice", "--credential-env", "QM_E2E_CREDENTIAL", "--proxy-type", "5",
                             "--proxy-host", "127.0.0.1", "--proxy-port", std::to_string(proxy.Port())}));

    ASSERT_TRUE(b.WaitUntil([&] { return proxy.TryAccept(); }, 30)) << b.Read(b.HallLog());
    const Clock::time_point accepted = Clock::now();
    ASSERT_TRUE(b.WaitUntil(
        [&] {
            proxy.Drain();
            return proxy.Got().size() >= 4;
        },
        10))
        << "no greeting";
    EXPECT_EQ(proxy.Got(), (std::vector<std::uint8_t>{5, 2, 0, 2}));

    ASSERT_TRUE(b.WaitFor(b.HallLog(), "RECV 0x400 GameMsgLeft", kAnswerLimitSeconds + kSlackSeconds))
        << b.Read(b.HallLog());
    const double waited = SecondsSince(accepted);
    EXPECT_GE(waited, kAnswerLimitSeconds - 1) << "the proxy was given up before its time";
    // The client closed the silent connection and stays, idle, for the hall's next word.
    EXPECT_TRUE(b.WaitUntil([&] { return !proxy.Drain(); }, 5)) << "the connection to the proxy stays open";
    EXPECT_TRUE(b.HallProcessRunning()) << b.Read(b.HallLog());
    EXPECT_EQ(b.Read(b.HallLog()).find("client ended"), std::string::npos) << b.Read(b.HallLog());

    const std::string out = b.Read(b.ClientOutput());
    EXPECT_EQ(out.find("AddressSanitizer"), std::string::npos) << out;
    EXPECT_EQ(out.find("runtime error:"), std::string::npos) << out;
}

} // namespace
} // namespace e2e
