#include "server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace tablesim {
namespace {

int ConnectTo(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Steps the server until the client socket has `want` bytes; records the size of every read.
std::vector<std::uint8_t> Collect(Server& s, int fd, std::size_t want, std::vector<std::size_t>* reads = nullptr) {
    std::vector<std::uint8_t> got;
    for (int i = 0; i < 2000 && got.size() < want; ++i) {
        s.Step(5);
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 0) > 0) {
            std::uint8_t buf[1024];
            ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            got.insert(got.end(), buf, buf + n);
            if (reads) reads->push_back(static_cast<std::size_t>(n));
        }
    }
    return got;
}

Packet Login() {
    Packet p{};
    p[3] = kCmdLogin;
    p[14] = 1;
    p[16] = 'b';
    p[17] = 'o';
    p[32] = 'k';
    return p;
}

TEST(TablesimServer, AnswersALoginOnLoopbackEvenWhenItArrivesInPieces) {
    Options o;
    o.gapMs = 1;
    ServerOptions so;
    so.quiet = true;
    Server s(o, so);
    std::string error;
    ASSERT_TRUE(s.Listen(error)) << error;
    ASSERT_GT(s.Port(), 0);
    int fd = ConnectTo(s.Port());
    ASSERT_GE(fd, 0);
    Packet login = Login();
    // Two pieces: the server must wait for the whole packet.
    ASSERT_EQ(send(fd, login.data(), 100, 0), 100);
    for (int i = 0; i < 20; ++i) s.Step(1);
    ASSERT_EQ(send(fd, login.data() + 100, 172, 0), 172);
    auto got = Collect(s, fd, kPacketSize);
    ASSERT_GE(got.size(), kPacketSize);
    EXPECT_EQ(got[3], kCmdLogin);
    EXPECT_EQ(got[15], kLoginAccepted);
    close(fd);
}

TEST(TablesimServer, TrickleModeSendsSmallChunksThatStillMakeWholePackets) {
    Options o;
    o.gapMs = 1;
    ServerOptions so;
    so.quiet = true;
    so.trickleBytes = 7;
    so.trickleMs = 0;
    Server s(o, so);
    std::string error;
    ASSERT_TRUE(s.Listen(error)) << error;
    int fd = ConnectTo(s.Port());
    ASSERT_GE(fd, 0);
    Packet login = Login();
    ASSERT_EQ(send(fd, login.data(), login.size(), 0), static_cast<ssize_t>(login.size()));
    std::vector<std::size_t> reads;
    auto got = Collect(s, fd, 2 * kPacketSize, &reads);
    ASSERT_GE(got.size(), 2 * kPacketSize);
    EXPECT_GT(reads.size(), 10u);
    EXPECT_EQ(got[3], kCmdLogin);
    EXPECT_EQ(got[kPacketSize + 3], kCmdUserInfo);
    close(fd);
}

TEST(TablesimServer, CommandLineOptionsAndScenarios) {
    Options g;
    ServerOptions so;
    bool help = false;
    std::string error;
    ASSERT_TRUE(ParseCommandLine({"--port", "0", "--seat", "2", "--scenario", "refuse-login,drop-mid-hand,trickle",
                                  "--drop-after", "3", "--hands", "2"},
                                 g, so, help, error))
        << error;
    EXPECT_EQ(g.humanSeat, 2);
    EXPECT_EQ(g.loginResult, 3);
    EXPECT_EQ(g.dropAfterDiscards, 3);
    EXPECT_EQ(so.trickleBytes, 7);
    EXPECT_EQ(g.hands, 2);
    for (std::vector<std::string> bad : {std::vector<std::string>{"--seat", "4"}, {"--scenario", "nope"}, {"--port"},
                                         {"--trickle", "0"}, {"--frobnicate"}}) {
        Options g2;
        ServerOptions s2;
        EXPECT_FALSE(ParseCommandLine(bad, g2, s2, help, error)) << bad[0];
    }
}

}  // namespace
}  // namespace tablesim
