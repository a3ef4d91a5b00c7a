#include <gtest/gtest.h>

#include "link/hall_link.h"
#include "link_fixture.h"

namespace qm::test {
namespace {

class HallLinkTest : public LinkTest {
protected:
    HallLinkTest() { OpenHall(); }
    // Clearing first drops what earlier calls recorded, so the result holds just the messages that
    // arrive after this one. Posted messages need the pump to be delivered.
    std::vector<unsigned> Answer(unsigned msg) {
        hallGot.clear();
        HallWndProc(c, msg, 0, 0);
        Pump();
        return hallGot;
    }
};

TEST_F(HallLinkTest, AnswersByState) {
    struct Case {
        const char* name;
        Integer connecting;
        Integer inHand;
        unsigned msg;
        std::vector<unsigned> answer;
        bool resets;
    };
    // During a hand, leave-if-idle is refused with GameMsgInHand, while leave goes through.
    // GameMsgLeft alone does not prove a reset: a query between hands gives the same answer and
    // changes nothing.
    const Case cases[] = {
        {"query between hands", 0, 0, HallMsgQueryState, {GameMsgLeft}, false},
        {"query during a hand", 0, -1, HallMsgQueryState, {GameMsgInHand}, false},
        {"leave-if-idle while logging in", -1, 0, HallMsgLeaveIfIdle, {GameMsgConnecting}, false},
        {"leave-if-idle during a hand", 0, -1, HallMsgLeaveIfIdle, {GameMsgInHand}, false},
        {"leave-if-idle between hands", 0, 0, HallMsgLeaveIfIdle, {GameMsgLeft}, true},
        {"leave during a hand", 0, -1, HallMsgLeave, {GameMsgLeft}, true},
    };
    for (const Case& k : cases) {
        c.link.Connecting = k.connecting;
        c.link.HallInGame = k.inHand;
        // A reset writes 0 here and minimises the window, so both start at the opposite value; a
        // leftover from the previous row would hide a missing reset.
        c.link.TableReset = -1;
        F().SetWindowState(plat::vbNormal);
        EXPECT_EQ(Answer(k.msg), k.answer) << k.name;
        EXPECT_EQ(F().WindowState(), k.resets ? plat::vbMinimized : plat::vbNormal) << k.name;
        EXPECT_EQ(c.link.TableReset, k.resets ? 0 : -1) << k.name;
    }
}

TEST_F(HallLinkTest, NoHallWindowNoAnswerAndNoReset) {
    // The fixture's constructor opened a hall, so it has to be closed here.
    hall.reset();
    c.link.TableReset = -1;
    EXPECT_EQ(HallWndProc(c, HallMsgLeaveIfIdle, 0, 0), 0);
    EXPECT_EQ(c.link.TableReset, -1);
}

TEST_F(HallLinkTest, ConnectWithUnknownProxyTypeConnectsNothingButUnlocksReady) {
    c.link.ProxyType = 3;
    c.window.AnNiuLocked[2] = true;
    HallWndProc(c, HallMsgConnect, 0, 0);
    EXPECT_EQ(Winsock1(c).State(), plat::WinsockControl::sckClosed);
    EXPECT_FALSE(c.link.LoginTaskOn);
    EXPECT_FALSE(c.window.AnNiuLocked[2]);
}

TEST_F(HallLinkTest, OtherMessagesGoToThePreviousProcedure) {
    std::vector<unsigned> old;
    // The 7 shows that the old procedure's result is handed back; the hall query returns 0 and
    // must not be recorded in old.
    c.link.OldWndProc = [&](unsigned msg, long, long) {
        old.push_back(msg);
        return 7L;
    };
    EXPECT_EQ(HallWndProc(c, 0x112, 0, 0), 7);
    EXPECT_EQ(HallWndProc(c, HallMsgQueryState, 0, 0), 0);
    EXPECT_EQ(old, std::vector<unsigned>{0x112});
}

// The leave packet goes straight on the wire, only while connected.
TEST_F(HallLinkTest, LeaveSendsTheLeavePacketOnlyWhenConnected) {
    LoopbackServer server;
    ASSERT_TRUE(ConnectTo(server));
    c.table.SeatView[0].SeatFlag = 2;
    c.link.SessionCode[0] = 9; // not written into the leave packet
    EXPECT_EQ(Answer(HallMsgLeave), std::vector<unsigned>{GameMsgLeft});
    const auto got = server.Read(272);
    ASSERT_EQ(got.size(), 272u);
    // The leave packet is zero except for command 16 in byte 3 and the own seat bit, 2, in byte 6.
    std::vector<std::uint8_t> want(272, 0);
    want[3] = 16;
    want[6] = 2;
    EXPECT_EQ(got, want);
    EXPECT_EQ(Winsock1(c).State(), plat::WinsockControl::sckClosed);
    EXPECT_FALSE(TimerBong(c).Enabled());

    // Not connected: only the reset and the answer.
    EXPECT_EQ(Answer(HallMsgLeave), std::vector<unsigned>{GameMsgLeft});
    // The peer socket is still open on the server side, so a second leave packet would show up in
    // this read.
    EXPECT_TRUE(server.Read(1, 100).empty());
}

// A connect to a closed port reaches the idle hall state within the socket's limit; hall queries are answered
// meanwhile.
TEST_F(HallLinkTest, ConnectToAClosedPortEndsInTheDefinedState) {
    int port = 0;
    {
        // Borrows a free port number; the destructor closes the listener, so nothing accepts on
        // that port afterwards.
        LoopbackServer gone;
        port = gone.Port();
    }
    c.link.ServerHost = "127.0.0.1";
    c.link.ServerPort = port;
    c.link.ProxyType = 0;
    HallWndProc(c, HallMsgConnect, 0, 0);
    EXPECT_TRUE(TimerBong(c).Enabled());
    fake.loop.SetIoGraceMs(20);
    hallGot.clear();
    const std::uint64_t start = fake.clock.NowMs();
    fake.loop.RunUntil([&] { return c.link.Connecting == 0; }, 15000);
    EXPECT_EQ(c.link.Connecting, 0);
    EXPECT_LE(fake.clock.NowMs() - start, 12000u);
    Pump();
    // The login task told the hall there is no session yet, then that the client left.
    EXPECT_EQ(hallGot, (std::vector<unsigned>{GameMsgNoSession, GameMsgLeft}));
    EXPECT_EQ(Ticker(0), std::vector<std::string>{DisconnectedLine});
    EXPECT_FALSE(TimerBong(c).Enabled());
    EXPECT_EQ(Answer(HallMsgQueryState), std::vector<unsigned>{GameMsgLeft});
}

TEST_F(HallLinkTest, DirectConnectSendsTheLoginPacketFourTicksLater) {
    LoopbackServer server;
    c.link.ServerHost = "127.0.0.1";
    c.link.ServerPort = server.Port();
    // LoginPacket is indexed from 1, so element 1 is the first byte on the wire and element 272
    // lands in got[271].
    for (long i = 1; i <= 272; ++i)
        c.link.LoginPacket[i] = static_cast<Byte>(i);
    fake.loop.SetIoGraceMs(20);
    HallWndProc(c, HallMsgConnect, 0, 0);
    ASSERT_TRUE(server.Accept());
    fake.loop.RunUntil([&] { return Winsock1(c).State() == plat::WinsockControl::sckConnected; }, 5000);
    // From here the ticks come from Tick, which calls the timer handler directly, so the loop's
    // own timer cannot upset the count.
    TimerBong(c).SetEnabled(false);
    Tick(3);
    EXPECT_TRUE(server.Read(1, 50).empty());
    Tick();
    fake.loop.Pump();
    const auto got = server.Read(272);
    ASSERT_EQ(got.size(), 272u);
    EXPECT_EQ(got[0], 1);
    EXPECT_EQ(got[271], 16); // 272 & 255
    EXPECT_TRUE(c.link.LinkCheckOn);
    EXPECT_NE(c.link.Connecting, 0);
}

} // namespace
} // namespace qm::test
