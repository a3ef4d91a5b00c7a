// The socket control against real listeners on 127.0.0.1 that the tests open, on the manual clock.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/loop.h"
#include "platform/core/runtime_error.h"
#include "platform/io/winsock.h"

namespace {

using plat::WinsockControl;

// Real milliseconds the loop gives the sockets before it moves the manual clock on.
constexpr int kGraceMs = 200;

// Owns one descriptor, with -1 meaning none. It can be moved but not copied, so each descriptor
// has one owner that closes it, also when an ASSERT leaves a test early.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { Reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    // The source is set to -1 so that its destructor closes nothing. Closing the same number twice
    // could hit a socket that has been opened since.
    Fd(Fd&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
    Fd& operator=(Fd&& o) noexcept {
        // Without this check a self-assignment would close the descriptor and lose it. In any
        // other case the one held so far is closed before the new one is taken over.
        if (this != &o) {
            Reset();
            fd_ = o.fd_;
            o.fd_ = -1;
        }
        return *this;
    }
    int Get() const { return fd_; }
    // May be called any number of times, as the -1 makes a second call do nothing. Tests also call
    // it on the server end to play a peer that closes the connection.
    void Reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// Takes the port in host order. Port 0 in a bind lets the kernel pick a free one, which PortOf
// then reads back.
sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return sa;
}

// Gives the port in host order, ready for Loopback or Connect. After a bind to port 0 this is the
// only way to learn which port the kernel chose.
std::uint16_t PortOf(int fd) {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    return ntohs(sa.sin_port);
}

// A socket bound to a free loopback port; listening with `backlog` unless it is negative.
Fd BoundSocket(int backlog) {
    Fd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in sa = Loopback(0);
    // EXPECT and not ASSERT, because ASSERT returns without a value and can't be used in a
    // function that returns an Fd.
    EXPECT_EQ(::bind(fd.Get(), reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    // A backlog of 0 still listens, with the smallest queue. Only a negative value leaves the
    // socket bound but deaf, which is what the refused connect needs.
    if (backlog >= 0) {
        EXPECT_EQ(::listen(fd.Get(), backlog), 0);
    }
    return fd;
}

// Accepts one connection, waiting at most a few real seconds.
Fd AcceptOne(int listener) {
    pollfd p{listener, POLLIN, 0};
    // A timeout gives an empty Fd instead of blocking the test run. The caller has to check for
    // Get() >= 0.
    if (::poll(&p, 1, 5000) != 1) return Fd();
    return Fd(::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC));
}

// Everything that arrives on `fd` until `want` bytes came or a few real seconds passed.
std::string ReadBytes(int fd, std::size_t want) {
    std::string got;
    char buf[4096];
    while (got.size() < want) {
        pollfd p{fd, POLLIN, 0};
        // The five seconds start again for each piece that arrives. On a timeout, an error or the
        // end of the connection the bytes read so far are returned, so the result can be shorter
        // than `want`.
        if (::poll(&p, 1, 5000) != 1) break;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
}

// Bytes that make a lost, doubled or swapped piece visible: each is 31 more than the one before,
// modulo 256, starting at the seed. Pattern(272, 1) begins 1, 32, 63. Different seeds keep two
// packets of the same size apart.
std::string Pattern(std::size_t n, int seed) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 31 + static_cast<std::size_t>(seed)) & 0xFF);
    return s;
}

// The clock, the loop and the control are each built from the member before, so their order here
// matters. The control is also destroyed before the loop it runs on. Each event becomes one string
// in `events`, so a single comparison checks kind, value and order.
struct SocketTest : ::testing::Test {
    plat::ManualClock clock;
    plat::Loop loop{clock};
    WinsockControl ws{loop};
    std::vector<std::string> events;

    SocketTest() {
        loop.SetIoGraceMs(kGraceMs);
        ws.OnConnect = [this] { events.push_back("Connect"); };
        ws.OnDataArrival = [this](std::int32_t n) { events.push_back("DataArrival " + std::to_string(n)); };
        ws.OnClose = [this] { events.push_back("Close"); };
        ws.OnError = [this](int number, const std::string&) { events.push_back("Error " + std::to_string(number)); };
    }
    // Says only that the control is not connecting, so it is also true after an error or when
    // closed. Tests check State() and the events afterwards to see how the attempt ended.
    bool Settled() const { return ws.State() != WinsockControl::sckConnecting; }
    void ConnectTo(std::uint16_t port) { ws.Connect("127.0.0.1", port); }
};

// ---- connecting ----

TEST_F(SocketTest, ConnectsToAListenerAndReportsFromTheLoop) {
    Fd listener = BoundSocket(4);
    ConnectTo(PortOf(listener.Get()));
    EXPECT_EQ(ws.State(), WinsockControl::sckConnecting);
    EXPECT_TRUE(events.empty()) << "no event may run inside Connect";
    // Nobody accepts here. The kernel completes the handshake for a listening socket by itself, so
    // the control can connect without a server end.
    ASSERT_TRUE(loop.RunUntil([&] { return Settled(); }, 5000));
    EXPECT_EQ(ws.State(), WinsockControl::sckConnected);
    EXPECT_EQ(events, std::vector<std::string>{"Connect"});
    EXPECT_EQ(ws.RemoteHost(), "127.0.0.1");
    EXPECT_EQ(ws.RemotePort(), PortOf(listener.Get()));
}

TEST_F(SocketTest, RefusedConnectFailsAtOnce) {
    Fd closedPort = BoundSocket(-1); // bound, not listening: the port refuses
    const std::uint64_t start = clock.NowMs();
    ConnectTo(PortOf(closedPort.Get()));
    ASSERT_TRUE(loop.RunUntil([&] { return Settled(); }, 20000));
    EXPECT_EQ(ws.State(), WinsockControl::sckError);
    EXPECT_EQ(events, std::vector<std::string>{"Error " + std::to_string(WinsockControl::sckConnectionRefused)});
    // Time is read from the manual clock. Staying below the connect limit shows that the refusal
    // itself ended the attempt and not the timeout.
    EXPECT_LT(clock.NowMs() - start, static_cast<std::uint64_t>(WinsockControl::kConnectLimitMs));
}

// A listener whose accept queue is full drops further SYNs, so the connect neither succeeds nor is refused.
TEST_F(SocketTest, ConnectThatNeverCompletesFailsAtTheLimit) {
    Fd listener = BoundSocket(0);
    const sockaddr_in sa = Loopback(PortOf(listener.Get()));
    std::vector<Fd> fillers;
    for (int i = 0; i < 4; ++i) {
        // Non-blocking, since a blocking connect would hang the test as soon as the queue is full.
        Fd f(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        ::connect(f.Get(), reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
        // The fillers are kept until the test ends, so their connections go on occupying the queue
        // while the control tries.
        fillers.push_back(std::move(f));
    }
    // Give the fillers' handshakes real time to fill the queue.
    pollfd none{-1, 0, 0};
    ::poll(&none, 1, 100);

    const std::uint64_t start = clock.NowMs();
    ConnectTo(PortOf(listener.Get()));
    loop.Pump();
    // Checks the set-up before the long wait: if the control got through after one pump, the queue
    // was not full and the rest would prove nothing.
    ASSERT_EQ(ws.State(), WinsockControl::sckConnecting) << "the queue did not hold the connect back";
    // The wait must be longer than kConnectLimitMs, or RunUntil would give up before the control
    // does. It is counted on the manual clock.
    ASSERT_TRUE(loop.RunUntil([&] { return Settled(); }, 30000));
    EXPECT_EQ(ws.State(), WinsockControl::sckError);
    EXPECT_EQ(events, std::vector<std::string>{"Error " + std::to_string(WinsockControl::sckTimedout)});
    // Exact equality is possible because the clock is manual: the failure must come at the limit,
    // not a tick before or after.
    EXPECT_EQ(clock.NowMs() - start, static_cast<std::uint64_t>(WinsockControl::kConnectLimitMs));
}

TEST_F(SocketTest, ConnectsByHostName) {
    Fd listener = BoundSocket(4);
    ws.Connect("localhost", PortOf(listener.Get()));
    ASSERT_TRUE(loop.RunUntil([&] { return Settled(); }, 20000));
    EXPECT_EQ(ws.State(), WinsockControl::sckConnected);
    EXPECT_EQ(events, std::vector<std::string>{"Connect"});
}

TEST_F(SocketTest, BadTargetsFailThroughTheErrorEvent) {
    struct Case {
        const char* host;
        int port;
        int number;
    };
    // Port 0 and port 70000 lie just below and well above the usable range 1 to 65535. The port is
    // passed as an int, so 70000 reaches the control without being cut to 16 bits.
    const Case cases[] = {
        {"", 80, WinsockControl::sckHostNotFound},
        {"127.0.0.1", 0, WinsockControl::sckInvalidOp},
        {"127.0.0.1", 70000, WinsockControl::sckInvalidOp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.host) + ":" + std::to_string(c.port));
        events.clear();
        ws.Connect(c.host, c.port);
        // Even a target that is known to be bad at once must not raise its event inside Connect.
        // One pump then delivers it, with no waiting.
        EXPECT_TRUE(events.empty());
        loop.Pump();
        EXPECT_EQ(ws.State(), WinsockControl::sckError);
        EXPECT_EQ(events, std::vector<std::string>{"Error " + std::to_string(c.number)});
        // Back to closed, so that the next case does not start from the error state.
        ws.Close();
    }
}

TEST_F(SocketTest, CallsInTheWrongStateRaise) {
    // Misuse is thrown to the caller straight away, unlike a failed connect, which arrives later
    // as an Error event. FAIL is reached only when nothing was thrown.
    try {
        ws.SendData(std::string("x"));
        FAIL() << "SendData while closed must raise";
    } catch (const plat::RuntimeError& e) {
        EXPECT_EQ(static_cast<int>(e.Number()), WinsockControl::sckBadState);
    }
    Fd listener = BoundSocket(4);
    ConnectTo(PortOf(listener.Get()));
    try {
        ConnectTo(PortOf(listener.Get()));
        FAIL() << "Connect while connecting must raise";
    } catch (const plat::RuntimeError& e) {
        EXPECT_EQ(static_cast<int>(e.Number()), WinsockControl::sckInvalidOp);
    }
    // Close then Connect at once is allowed, and the first attempt's events never show.
    ws.Close();
    EXPECT_EQ(ws.State(), WinsockControl::sckClosed);
    ConnectTo(PortOf(listener.Get()));
    ASSERT_TRUE(loop.RunUntil([&] { return Settled(); }, 5000));
    // Exactly one entry: a leftover event of the abandoned first attempt would show up here as a
    // second one.
    EXPECT_EQ(events, std::vector<std::string>{"Connect"});
}

// ---- connected ----

struct ConnectedTest : SocketTest {
    // Starts each test with an open connection whose other end the test holds as `server`. The
    // work is in SetUp because ASSERT cannot be used in a constructor.
    Fd listener = BoundSocket(4);
    Fd server;
    void SetUp() override {
        ConnectTo(PortOf(listener.Get()));
        ASSERT_TRUE(loop.RunUntil([&] { return Settled(); }, 5000));
        ASSERT_EQ(ws.State(), WinsockControl::sckConnected);
        server = AcceptOne(listener.Get());
        ASSERT_GE(server.Get(), 0);
        // Drops the "Connect" entry, so tests see only what happens after the connection stands.
        events.clear();
    }
};

TEST_F(ConnectedTest, PeerCloseRaisesCloseThenCloseEndsIt) {
    server.Reset();
    ASSERT_TRUE(loop.RunUntil([&] { return !events.empty(); }, 5000));
    EXPECT_EQ(events, std::vector<std::string>{"Close"});
    // The peer's close does not finish the control: it stays in sckClosing until its own side
    // calls Close.
    EXPECT_EQ(ws.State(), WinsockControl::sckClosing);
    ws.Close();
    EXPECT_EQ(ws.State(), WinsockControl::sckClosed);
    loop.Pump();
    // Still one event, as the control's own Close must not raise another "Close".
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(ConnectedTest, DataBeforePeerCloseArrivesFirst) {
    const std::string last = Pattern(40, 3);
    ASSERT_EQ(::send(server.Get(), last.data(), last.size(), MSG_NOSIGNAL), 40);
    // The data and the end of the connection are both sent before the loop runs again, so the
    // control may find them together and has to report them in the right order.
    server.Reset();
    ASSERT_TRUE(loop.RunUntil([&] { return events.size() >= 2; }, 5000));
    EXPECT_EQ(events, (std::vector<std::string>{"DataArrival 40", "Close"}));
    // The bytes must still be readable after the Close event.
    const auto got = ws.GetData();
    EXPECT_EQ(std::string(got.begin(), got.end()), last);
}

TEST_F(ConnectedTest, ShortWritesKeepEveryByteInOrder) {
    // At most 7 bytes per write, and every other write would block.
    int calls = 0;
    // Calls 1, 3, 5 and so on send up to 7 bytes, and the even ones fail with EAGAIN as a full
    // socket buffer would. The control has to keep the unsent rest and try again from the right
    // place.
    ws.SetWriteFunction([&](int fd, const void* data, std::size_t size) -> ssize_t {
        if (++calls % 2 == 0) {
            errno = EAGAIN;
            return -1;
        }
        return ::send(fd, data, std::min<std::size_t>(size, 7), MSG_NOSIGNAL);
    });
    const std::string packet = Pattern(272, 1);
    ws.SendData(packet);
    std::string received;
    char buf[512];
    ASSERT_TRUE(loop.RunUntil(
        [&] {
            ssize_t n;
            // The condition also drains the server end each time it is checked. MSG_DONTWAIT keeps
            // it from blocking the loop that has to do the sending.
            while ((n = ::recv(server.Get(), buf, sizeof buf, MSG_DONTWAIT)) > 0)
                received.append(buf, static_cast<std::size_t>(n));
            return received.size() >= packet.size();
        },
        5000));
    EXPECT_EQ(received, packet);
    // 38 writes of 7 bytes carry only 266 bytes, so 272 need at least 39. A lower count would mean
    // that the bytes did not go through this function.
    EXPECT_GT(calls, 272 / 7);
}

TEST_F(ConnectedTest, SendsQueuedBehindABlockedWriteFollowInOrder) {
    bool blocked = true;
    ws.SetWriteFunction([&](int fd, const void* data, std::size_t size) -> ssize_t {
        if (blocked) {
            errno = EAGAIN;
            return -1;
        }
        return ::send(fd, data, size, MSG_NOSIGNAL);
    });
    const std::string a = Pattern(272, 1), b = Pattern(272, 2);
    ws.SendData(a);
    ws.SendData(b);
    // Opened only after both SendData calls, so both packets had to be queued. No further SendData
    // follows: the loop alone must pick the writing up again.
    blocked = false;
    std::string received;
    ASSERT_TRUE(loop.RunUntil(
        [&] {
            char buf[1024];
            ssize_t n;
            while ((n = ::recv(server.Get(), buf, sizeof buf, MSG_DONTWAIT)) > 0)
                received.append(buf, static_cast<std::size_t>(n));
            return received.size() >= 544;
        },
        5000));
    EXPECT_EQ(received, a + b);
}

TEST_F(ConnectedTest, TwoPacketsInOneReadAreOneArrival) {
    const std::string two = Pattern(272, 5) + Pattern(272, 6);
    // One send puts both packets into the stream together. TCP keeps no packet borders, so users
    // of the control must split the bytes themselves.
    ASSERT_EQ(::send(server.Get(), two.data(), two.size(), MSG_NOSIGNAL), 544);
    ASSERT_TRUE(loop.RunUntil([&] { return !events.empty(); }, 5000));
    EXPECT_EQ(events, std::vector<std::string>{"DataArrival 544"});
    EXPECT_EQ(ws.BytesReceived(), 544u);
    const auto got = ws.GetData();
    EXPECT_EQ(std::string(got.begin(), got.end()), two);
    EXPECT_EQ(ws.BytesReceived(), 0u);
}

TEST_F(ConnectedTest, BytesLeftUnreadCountInTheNextArrival) {
    const std::string a = Pattern(10, 1), b = Pattern(5, 2);
    ASSERT_EQ(::send(server.Get(), a.data(), a.size(), MSG_NOSIGNAL), 10);
    // Waiting for the first event before sending more keeps the two arrivals apart.
    ASSERT_TRUE(loop.RunUntil([&] { return events.size() == 1; }, 5000));
    ASSERT_EQ(::send(server.Get(), b.data(), b.size(), MSG_NOSIGNAL), 5);
    ASSERT_TRUE(loop.RunUntil([&] { return events.size() == 2; }, 5000));
    // The number is all that is waiting, not what is new: 10 unread bytes plus 5 more give 15.
    EXPECT_EQ(events, (std::vector<std::string>{"DataArrival 10", "DataArrival 15"}));
    const auto got = ws.GetData();
    EXPECT_EQ(std::string(got.begin(), got.end()), a + b);
}

TEST_F(ConnectedTest, CloseStillDeliversQueuedBytes) {
    bool blocked = true;
    ws.SetWriteFunction([&](int fd, const void* data, std::size_t size) -> ssize_t {
        if (blocked) {
            errno = EAGAIN;
            return -1;
        }
        return ::send(fd, data, size, MSG_NOSIGNAL);
    });
    const std::string leave = Pattern(272, 9);
    ws.SendData(leave);
    // The 272 bytes are still queued at this point. The state turns to closed at once, while the
    // loop sends the rest later.
    ws.Close();
    EXPECT_EQ(ws.State(), WinsockControl::sckClosed);
    blocked = false;
    loop.Delay(100);
    // Asking for 273 bytes makes ReadBytes go on past the 272nd, so it meets the end of the
    // connection and would also catch a stray extra byte.
    EXPECT_EQ(ReadBytes(server.Get(), leave.size() + 1), leave) << "the peer sees the bytes, then the end";
    EXPECT_TRUE(events.empty()) << "a closed control raises nothing";
}

TEST_F(ConnectedTest, DestroyingTheControlDropsItsPendingEvents) {
    auto other = std::make_unique<WinsockControl>(loop);
    bool fired = false;
    other->OnError = [&](int, const std::string&) { fired = true; };
    other->Connect("", 1); // the failure is posted
    // Destroyed between the posting of the failure and the pump that would deliver it. The posted
    // call must not reach the handler of a control that is gone.
    other.reset();
    loop.Pump();
    EXPECT_FALSE(fired);
}

} // namespace
