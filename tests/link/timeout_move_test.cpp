#include <gtest/gtest.h>

#include <vector>

#include "link/dispatcher.h"
#include "link/link_fixture.h"
#include "link/play_commands.h"
#include "link/receive.h"
#include "link/scheduler.h"
#include "play/play_fixture.h"

namespace qm::test {
namespace {

// The own countdown runs out on the own turn: the scheduler's tick makes the move, and the next ticks send the
// pass and then the discard to a loopback server.
class TimeoutToServerTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        c.link.LoggedIn = -1;
        // No hall to minimise: the boss key shows only on the game window.
        c.window.HallTitle.clear();
    }
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i)
            TimerBong_Timer(c);
    }
    void Dispatch(Byte cmd, Byte seat, std::array<std::uint16_t, 4> args) {
        Packet p = LinkTest::MakePacket(cmd, seat, {args[0], args[1], args[2], args[3]});
        c.link.RecvPacket = p;
        DecodeHeader(p, c.link.RecvCommand);
        DispatchCommand(c, c.link.RecvCommand);
    }
    LoopbackServer server;
};

// Command and four arguments of a 272-byte packet.
std::array<int, 5> Header(const std::vector<std::uint8_t>& b, std::size_t at) {
    std::array<int, 5> r{b[at + 2] << 8 | b[at + 3], 0, 0, 0, 0};
    for (int j = 0; j <= 3; ++j)
        r[j + 1] = b[at + 8 + 2 * j] << 8 | b[at + 9 + 2 * j];
    return r;
}

TEST_F(TimeoutToServerTest, ThePassThenTheDiscardReachTheServerInThatOrder) {
    fake.loop.SetIoGraceMs(20);
    Winsock1(c).Connect("127.0.0.1", server.Port());
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(fake.loop.RunUntil([&] { return Winsock1(c).State() == plat::WinsockControl::sckConnected; }, 5000));
    c.link.LoginSentSeq = c.link.ConnectSeq; // as if the login had gone out on this connection

    Hand(0, {0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x13}, 20);
    c.link.TimeoutLimit = 1; // this time-out is the limit: F1 first, the move all the same
    Dispatch(CmdPrompt, 4, {OpHu, 0, 0, 0});
    ASSERT_EQ(c.link.OwnCountdown, -1);
    const int seconds = c.link.Countdown;
    Tick(20 * (seconds + 1));
    EXPECT_EQ(c.link.InputState, 3);
    EXPECT_EQ(F().WindowState(), plat::vbMinimized); // the boss key F1
    EXPECT_EQ(c.table.SeatView[0].ConcealedCount, 13);
    Tick(4);
    const std::vector<std::uint8_t> got = server.Read(2 * 272, 2000);
    ASSERT_EQ(got.size(), 2u * 272);
    EXPECT_EQ(Header(got, 0), (std::array<int, 5>{CmdOperation, OpPass, 0, 0, 0}));
    EXPECT_EQ(Header(got, 272), (std::array<int, 5>{CmdDiscard, 0, 0, 0, 0x4013}));
    EXPECT_EQ(got[6], 4);
    EXPECT_EQ(got[272 + 6], 4);

    // Nothing more: the move is made once per prompt.
    Tick(40);
    EXPECT_TRUE(server.Read(0, 100).empty());
}

} // namespace
} // namespace qm::test
