/*
 * Talks to the server over a real loopback socket, with client and server in one thread: the
 * server moves only when a test steps it, so the tests alternate between stepping and reading. On
 * top of that exchange they check packet reassembly, sending in small chunks and the masking of
 * credentials in the log. The command line parser is tested without a socket.
 */
#include "server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

#include <gtest/gtest.h>

namespace tablesim {
namespace {

// Returns a connected socket that the caller must close, or -1. The connection succeeds before the
// server has taken a step, because the kernel completes it for a listening socket.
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
    // The number of rounds is bounded, so a missing answer gives a short result instead of a hang;
    // callers check the size themselves.
    for (int i = 0; i < 2000 && got.size() < want; ++i) {
        s.Step(5);
        pollfd p{fd, POLLIN, 0};
        // The socket is a blocking one. Reading without this check could wait forever, since the
        // server in the same thread could not run meanwhile.
        if (poll(&p, 1, 0) > 0) {
            std::uint8_t buf[1024];
            // One read may go past the wanted size, so the result can be longer than asked for.
            ssize_t n = recv(fd, buf, sizeof buf, 0);
            // The server closed the connection or the read failed; what came before is still
            // returned.
            if (n <= 0) break;
            got.insert(got.end(), buf, buf + n);
            if (reads) reads->push_back(static_cast<std::size_t>(n));
        }
    }
    return got;
}

// The command is in byte 3, the account starts at byte 16 and the credential at byte 32. All other
// bytes are zero, which ends both texts.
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
    // Gives the server time to read the first 100 bytes on their own, before the other 172
    // complete the packet of 272.
    for (int i = 0; i < 20; ++i)
        s.Step(1);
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
    // Two packets are 544 bytes, about 78 chunks of 7. TCP may join several chunks into one read,
    // so the test asks only for clearly more reads than unchunked sending would need.
    EXPECT_GT(reads.size(), 10u);
    EXPECT_EQ(got[3], kCmdLogin);
    EXPECT_EQ(got[kPacketSize + 3], kCmdUserInfo);
    close(fd);
}

TEST(TablesimServer, HexLogShowsTheClientsBytesButNeverItsCredential) {
    Options o;
    o.gapMs = 1;
    ServerOptions so;
    so.quiet = true;
    so.hex = true;
    so.logFile = ::testing::TempDir() + "tablesim_hex_log.txt";
    std::string logText;
    {
        // The inner scope destroys the server before the log file is opened for reading.
        Server s(o, so);
        std::string error;
        ASSERT_TRUE(s.Listen(error)) << error;
        int fd = ConnectTo(s.Port());
        ASSERT_GE(fd, 0);
        Packet login = Login();
        login[33] = 0x7E; // a credential byte no other field of the exchange holds
        ASSERT_EQ(send(fd, login.data(), login.size(), 0), static_cast<ssize_t>(login.size()));
        // Waiting for the answer makes sure that the login was handled before the socket is
        // closed.
        Collect(s, fd, kPacketSize);
        close(fd);
    }
    std::FILE* f = std::fopen(so.logFile.c_str(), "r");
    ASSERT_NE(f, nullptr);
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        logText.append(buf, n);
    std::fclose(f);
    // The bytes stand on the line below the packet's description, so the text between the next two
    // line ends is the dump.
    std::size_t at = logText.find("C>S Login(18)");
    ASSERT_NE(at, std::string::npos) << logText;
    std::size_t lineEnd = logText.find('\n', at);
    std::size_t hexEnd = logText.find('\n', lineEnd + 1);
    std::string hex = logText.substr(lineEnd + 1, hexEnd - lineEnd - 1);
    // 12 is the login command, 18 in decimal, and 62 6f is the account "bo".
    EXPECT_NE(hex.find("00 00 00 12 00 00 00 00  00 00 00 00 00 00 01 00 | body: 62 6f"), std::string::npos) << hex;
    // The two credential bytes appear as asterisks, 2a.
    EXPECT_NE(hex.find(" 2a 2a |"), std::string::npos) << hex;
    // This searches the whole log, answers included, so it works only with credential bytes that
    // occur nowhere else in the exchange.
    EXPECT_EQ(logText.find(" 7e"), std::string::npos) << logText;
    EXPECT_EQ(logText.find(" 6b"), std::string::npos) << logText;

    // A reconnect packet is masked like a login, but only where the credential has bytes: the zero
    // at 34 stays zero, and the account and the later fields keep their values.
    Packet reconnect = Login();
    reconnect[3] = kCmdReconnect;
    reconnect[260] = 9;
    reconnect[268] = 5;
    Packet masked = MaskCredential(reconnect);
    EXPECT_EQ(masked[32], 0x2A);
    EXPECT_EQ(masked[34], 0);
    EXPECT_EQ(masked[16], 'b');
    EXPECT_EQ(masked[260], 9);
    EXPECT_EQ(masked[268], 5);
    // In a chat packet the same positions hold no credential, so nothing may change.
    Packet chat = Login();
    chat[3] = kCmdChat;
    EXPECT_EQ(MaskCredential(chat), chat);
}

TEST(TablesimServer, CommandLineOptionsAndScenarios) {
    Options g;
    ServerOptions so;
    bool help = false;
    std::string error;
    // Scenarios are joined by commas and each sets its own option: refuse-login gives login result
    // 3, and trickle gives chunks of 7 bytes.
    ASSERT_TRUE(ParseCommandLine({"--port", "0", "--seat", "2", "--scenario", "refuse-login,drop-mid-hand,trickle",
                                  "--drop-after", "3", "--hands", "2"},
                                 g, so, help, error))
        << error;
    EXPECT_EQ(g.humanSeat, 2);
    EXPECT_EQ(g.loginResult, 3);
    EXPECT_EQ(g.dropAfterDiscards, 3);
    EXPECT_EQ(so.trickleBytes, 7);
    EXPECT_EQ(g.hands, 2);
    Options g3;
    ASSERT_TRUE(ParseCommandLine({"--phrase", "3:15"}, g3, so, help, error)) << error;
    EXPECT_EQ(g3.phraseSeat, 3);
    EXPECT_EQ(g3.phraseNumber, 15);
    Options g4;
    // A seat without a number selects phrase 5.
    ASSERT_TRUE(ParseCommandLine({"--phrase", "1"}, g4, so, help, error)) << error;
    EXPECT_EQ(g4.phraseSeat, 1);
    EXPECT_EQ(g4.phraseNumber, 5);
    // Covers values out of range, a missing value and unknown names. Phrase 4 is refused although
    // 3:15 passed above, and so is seat 0, which is the client's own by default.
    for (std::vector<std::string> bad : {std::vector<std::string>{"--seat", "4"},
                                         {"--scenario", "nope"},
                                         {"--port"},
                                         {"--trickle", "0"},
                                         {"--frobnicate"},
                                         {"--phrase", "1:4"},
                                         {"--phrase", "1:16"},
                                         {"--phrase", "4"},
                                         {"--phrase", "x:2"},
                                         {"--phrase", "0"}}) {
        // Fresh options for each case, so that nothing set by an earlier line carries over.
        Options g2;
        ServerOptions s2;
        EXPECT_FALSE(ParseCommandLine(bad, g2, s2, help, error)) << bad[0];
    }
}

} // namespace
} // namespace tablesim
