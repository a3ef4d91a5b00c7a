/*
 * Tests the SOCKS5 client at three levels: the bytes of single requests and replies, the whole
 * handshake against a scripted proxy, and a login through a real microsocks process. The handshake
 * runs in a fixed order: greeting, method choice, optional user and password, connect request, and
 * only then the login packet. Each scripted test therefore has to answer step by step and read
 * what the client sent before the next step. Failures are judged by the one message shown and by
 * the socket or link state.
 */
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "link/proxy.h"
#include "link/socks5.h"
#include "link_fixture.h"
#include "missing_tool.h"
#include "port_owner.h"

namespace qm::test {
namespace {

using B = std::vector<std::uint8_t>;

TEST(Socks5Bytes, Requests) {
    // Version 5, then two offered methods: 0 for no authentication and 2 for user and password.
    EXPECT_EQ(Socks5Greeting(), (B{5, 2, 0, 2}));
    // The port goes high byte first: 6000 = 23 * 256 + 112.
    EXPECT_EQ(*Socks5ConnectRequest("10.1.2.3", 6000), (B{5, 1, 0, 1, 10, 1, 2, 3, 23, 112}));
    // This step has its own version number, 1, and each text is preceded by its length in one
    // byte, which is why 255 is the longest allowed.
    EXPECT_EQ(*Socks5AuthRequest("ab", "xyz"), (B{1, 2, 'a', 'b', 3, 'x', 'y', 'z'}));
    // A length byte cannot tell 256.
    EXPECT_FALSE(Socks5AuthRequest(std::string(256, 'u'), "p").has_value());
    EXPECT_TRUE(Socks5AuthRequest(std::string(255, 'u'), std::string(255, 'p')).has_value());
    // Only four numbers from 0 to 255 are accepted. Host names are not looked up, so "a.b.c.d"
    // fails as well.
    for (const char* bad : {"10.1.2", "10.1.2.256", "a.b.c.d", "10.1.2.3.4", "", "1..2.3"})
        EXPECT_FALSE(Socks5ConnectRequest(bad, 80).has_value()) << bad;
    // Ports are 16 bits wide, so anything above 65535 has no encoding.
    EXPECT_FALSE(Socks5ConnectRequest("10.1.2.3", 70000).has_value());
}

TEST(Socks5Bytes, RepliesAreJudgedOnlyWhenComplete) {
    struct Case {
        B bytes;
        ReplyStatus status;
        std::size_t size;
    };
    const B v4{5, 0, 0, 1, 1, 2, 3, 4, 0, 80};
    // Every shorter prefix, from no bytes to nine, must ask for more data rather than be accepted
    // or refused.
    for (std::size_t n = 0; n < v4.size(); ++n)
        EXPECT_EQ(ParseConnectReply(v4.data(), n).Status, ReplyStatus::Incomplete) << n;
    // The length depends on the address type in the fourth byte: 4 + 4 + 2 for IPv4, 4 + 1 + 3 + 2
    // for the three-letter name, 4 + 16 + 2 for IPv6. The trailing 99 is not part of the reply and
    // must not be counted. A refusal needs no full reply: an error code or an unknown address type
    // settles it.
    const Case connect[] = {
        {v4, ReplyStatus::Accepted, 10},
        {{5, 0, 0, 3, 3, 'a', 'b', 'c', 0, 80, 99}, ReplyStatus::Accepted, 10},
        {{5, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 80}, ReplyStatus::Accepted, 22},
        {{5, 5}, ReplyStatus::Refused, 2},
        {{5, 0, 0, 7}, ReplyStatus::Refused, 4},
    };
    for (const Case& k : connect) {
        const ProxyReply r = ParseConnectReply(k.bytes.data(), k.bytes.size());
        EXPECT_EQ(r.Status, k.status);
        // The size matters only on success, where it marks the first byte belonging to the tunnel.
        // The sizes in the refused rows are not compared.
        if (k.status == ReplyStatus::Accepted) {
            EXPECT_EQ(r.Size, k.size);
        }
    }
    const B m0{5, 0}, m2{5, 2}, m255{5, 255};
    EXPECT_EQ(ParseMethodReply(m0.data(), 1).Status, ReplyStatus::Incomplete);
    EXPECT_EQ(ParseMethodReply(m2.data(), 2).Method, 2);
    // 255 is the protocol's answer for "none of the offered methods".
    EXPECT_EQ(ParseMethodReply(m255.data(), 2).Status, ReplyStatus::Refused);
    const B ok{1, 0}, bad{1, 1};
    EXPECT_EQ(ParseAuthReply(ok.data(), 2).Status, ReplyStatus::Accepted);
    EXPECT_EQ(ParseAuthReply(bad.data(), 2).Status, ReplyStatus::Refused);
}

class ProxyTest : public LinkTest {
protected:
    // The member `proxy` is declared last but is constructed before this body runs, so its port is
    // already known here.
    ProxyTest() {
        OpenHall();
        c.link.ProxyType = 5;
        c.link.ProxyHost = "127.0.0.1";
        c.link.ProxyPort = proxy.Port();
        c.link.ServerHost = "10.1.2.3";
        c.link.ServerPort = 6000;
        c.link.ProxyUser = "user";
        c.link.ProxyPassword = "pw";
        // The login packet is indexed from 1 to 272. Filling it with 18 also sets its command
        // byte, which the tests recognise at offset 3 of what arrives.
        for (long i = 1; i <= 272; ++i)
            c.link.LoginPacket[i] = 18;
        fake.loop.SetIoGraceMs(20);
    }
    void PumpFor(int ms) {
        fake.loop.RunUntil([] { return false; }, ms);
    }
    // The proxy's bytes one per chunk, each handled before the next is written.
    void Trickle(const B& bytes) {
        for (std::uint8_t b : bytes) {
            proxy.Write({b});
            // Running the loop after each byte keeps TCP from joining them into one chunk, so the
            // parser really sees every partial reply.
            PumpFor(40);
        }
    }
    // Must come first in a test, as it consumes the greeting. A failed ASSERT here only leaves
    // this function; the test body goes on.
    void Start() {
        ProxyConnect(c);
        ASSERT_TRUE(proxy.Accept());
        ASSERT_EQ(proxy.Read(4), (B{5, 2, 0, 2}));
    }
    LoopbackServer proxy;
};

TEST_F(ProxyTest, MethodRefused) {
    Start();
    Trickle({5, 255});
    EXPECT_EQ(messages, std::vector<std::string>{ProxyMethodRefused});
    EXPECT_EQ(Winsock1(c).State(), plat::WinsockControl::sckClosed);
}

TEST_F(ProxyTest, BadCredentials) {
    Start();
    Trickle({5, 2});
    // Nine bytes: version, length 4 and "user", length 2 and "pw".
    EXPECT_EQ(proxy.Read(9), (B{1, 4, 'u', 's', 'e', 'r', 2, 'p', 'w'}));
    Trickle({1, 1});
    EXPECT_EQ(messages, std::vector<std::string>{ProxyAuthRefused});
    EXPECT_EQ(Winsock1(c).State(), plat::WinsockControl::sckClosed);
}

TEST_F(ProxyTest, NoAuthenticationThenConnectRefusedSendsNoLogin) {
    Start();
    Trickle({5, 0});
    EXPECT_EQ(proxy.Read(10), (B{5, 1, 0, 1, 10, 1, 2, 3, 23, 112}));
    // The refusal is already plain at the second byte. The eight bytes that follow must not
    // produce another message.
    Trickle({5, 1, 0, 1, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(messages, std::vector<std::string>{ProxyConnectRefused});
    // Waits briefly for a single byte, since a login sent in spite of the refusal would arrive
    // here.
    EXPECT_TRUE(proxy.Read(1, 100).empty());
    EXPECT_FALSE(c.link.LinkUp);
}

TEST_F(ProxyTest, ByteByByteHandshakeBringsTheTunnelUpAndKeepsTheServerBytes) {
    Start();
    Trickle({5, 2});
    // Takes the user and password request off the socket; otherwise the next read would return it
    // instead of the connect request.
    proxy.Read(9);
    Trickle({1, 0});
    EXPECT_EQ(proxy.Read(10).size(), 10u);
    // Messages from the setup are dropped, so the check at the end sees only what the tunnel
    // caused.
    hallGot.clear();
    // The reply and the first bytes of the server's stream in one chunk.
    proxy.Write({5, 0, 0, 1, 10, 1, 2, 3, 23, 112, 0xAA, 0xBB});
    PumpFor(60);
    EXPECT_TRUE(c.link.LinkUp);
    EXPECT_EQ(Ticker(0), std::vector<std::string>{ProxyTunnelUp});
    const B login = proxy.Read(272);
    ASSERT_EQ(login.size(), 272u);
    EXPECT_EQ(login[3], 18);
    EXPECT_TRUE(TimerBong(c).Enabled());
    // The connect reply takes ten of the twelve bytes; the two left over belong to the game
    // server's stream and must open the receive ring.
    EXPECT_EQ(c.link.ReceiveWrite - c.link.ReceiveRead, 2);
    EXPECT_EQ(c.link.ReceiveRing[c.link.ReceiveRead], 0xAA);
    EXPECT_EQ(hallGot, std::vector<unsigned>{GameMsgSessionUp});
    EXPECT_TRUE(messages.empty());
}

// A real SOCKS5 server on loopback, with and without user and password, in front of a scripted game server.
class MicrosocksTest : public ProxyTest {
protected:
    // microsocks is another process: under load its answer can take far longer than the grace the in-process
    // proxy needs, and the manual clock must not run ahead (into the link's time limits) while it is on its way.
    MicrosocksTest() { fake.loop.SetIoGraceMs(2000); }
    ~MicrosocksTest() override {
        // The guard matters: `kill` with -1 would signal every process this user may signal.
        // Waiting afterwards leaves no zombie behind.
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }
    static bool Installed() { return ::access("/usr/bin/microsocks", X_OK) == 0; }
    bool StartMicrosocks(bool withAuth) {
        // The port is picked before microsocks binds it and another process may take it in between (microsocks
        // then ends, or a stranger answers there): ready only once microsocks itself listens on it.
        for (int attempt = 0; attempt < 5; ++attempt) {
            int port = 0;
            {
                // The inner block ends the probe's life, which frees its port for microsocks to
                // bind.
                LoopbackServer probe;
                port = probe.Port();
            }
            pid = ::fork();
            // In the child `execl` returns only on failure. `_exit` then ends it at once, without
            // running the test program's exit handlers a second time.
            if (pid == 0) {
                const std::string p = std::to_string(port);
                if (withAuth)
                    ::execl("/usr/bin/microsocks", "microsocks", "-i", "127.0.0.1", "-p", p.c_str(), "-u", "user", "-P",
                            "pw", static_cast<char*>(nullptr));
                else
                    ::execl("/usr/bin/microsocks", "microsocks", "-i", "127.0.0.1", "-p", p.c_str(),
                            static_cast<char*>(nullptr));
                ::_exit(127);
            }
            if (pid < 0) return false;
            // Bounded by real time: a slow start under load is not a failure.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (std::chrono::steady_clock::now() < end) {
                // The child has ended early and is reaped by this call, so its pid is forgotten
                // before anything could signal it, and the next attempt picks a new port.
                if (::waitpid(pid, nullptr, WNOHANG) == pid) {
                    pid = -1;
                    break;
                }
                if (qmtest::ListensOn(pid, port)) {
                    c.link.ProxyPort = port;
                    return true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            // Reached with a live child only after the ten seconds ran out. It is killed and
            // reaped here, because the next `fork` overwrites `pid`.
            if (pid > 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
                pid = -1;
            }
        }
        return false;
    }
    void LogsInThroughTheProxy() {
        LoopbackServer game;
        c.link.ServerHost = "127.0.0.1";
        c.link.ServerPort = game.Port();
        ProxyConnect(c);
        // Waits for the whole handshake; the 5000 ms are on the loop's clock and only bound a
        // failure.
        fake.loop.RunUntil([&] { return c.link.LinkUp; }, 5000);
        ASSERT_TRUE(c.link.LinkUp);
        ASSERT_TRUE(game.Accept());
        const B login = game.Read(272, 2000);
        ASSERT_EQ(login.size(), 272u);
        EXPECT_EQ(login[3], 18);
        B answer(272, 0);
        answer[3] = 18;
        game.Write(answer);
        // Stops as soon as a whole packet lies in the ring, before the scheduler has taken it out,
        // so all 272 bytes can still be counted.
        fake.loop.RunUntil([&] { return c.link.ReceiveWrite - c.link.ReceiveRead >= 272; }, 3000);
        EXPECT_EQ(c.link.ReceiveWrite - c.link.ReceiveRead, 272);
        EXPECT_TRUE(messages.empty());
    }
    // -1 means there is no child to stop.
    pid_t pid = -1;
};

TEST_F(MicrosocksTest, WithoutUserAndPassword) {
    if (!Installed()) QM_MISSING_TOOL("microsocks is not installed (scripts/setup installs it)");
    ASSERT_TRUE(StartMicrosocks(false)) << "microsocks did not start";
    LogsInThroughTheProxy();
}

TEST_F(MicrosocksTest, WithUserAndPassword) {
    if (!Installed()) QM_MISSING_TOOL("microsocks is not installed (scripts/setup installs it)");
    ASSERT_TRUE(StartMicrosocks(true)) << "microsocks did not start";
    LogsInThroughTheProxy();
}

TEST_F(MicrosocksTest, WrongPasswordIsRefused) {
    if (!Installed()) QM_MISSING_TOOL("microsocks is not installed (scripts/setup installs it)");
    ASSERT_TRUE(StartMicrosocks(true)) << "microsocks did not start";
    // Changed after microsocks started with "pw" and before the client connects, so only the
    // client's side is wrong.
    c.link.ProxyPassword = "wrong";
    ProxyConnect(c);
    fake.loop.RunUntil([&] { return !messages.empty(); }, 3000);
    EXPECT_EQ(messages, std::vector<std::string>{ProxyAuthRefused});
}

} // namespace
} // namespace qm::test
