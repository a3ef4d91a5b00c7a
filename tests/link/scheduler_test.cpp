#include <gtest/gtest.h>

#include <algorithm>

#include "link/dispatcher.h"
#include "link/play_commands.h"
#include "link/receive.h"
#include "link/result_commands.h"
#include "link_fixture.h"
#include "settle/score_forms.h"
#include "table/packet.h"
#include "table/tiles.h"

namespace qm::test {
namespace {

class SchedulerTest : public LinkTest {
protected:
    // A number the client leaves to the item plug-in: with the scriptable one active, every dispatch of it is
    // recorded as a Rec_MSG call.
    static constexpr Byte kRelayed = 47;
    SchedulerTest() { SetPlugin(true); }
    std::size_t Dispatched() { return PluginCalls("Rec_MSG").size(); }
    // Ticks until `n` more packets were dispatched (at most `limit` ticks); the ticks it took.
    int TicksUntilDispatched(std::size_t n, int limit = 20) {
        const std::size_t target = Dispatched() + n;
        for (int t = 1; t <= limit; ++t) {
            Tick();
            if (Dispatched() >= target) return t;
        }
        return -1;
    }
    bool SheetShown() {
        ScoreForm* s = c.settle.Score.get();
        return s != nullptr && s->Loaded() && s->Visible();
    }
    // The queued operation packets that pass.
    int QueuedPasses() {
        int n = 0;
        Packet p;
        while (TakeQueuedPacket(c, p))
            if (p[3] == CmdOperation && p[9] == OpPass) ++n;
        return n;
    }
};

TEST_F(SchedulerTest, ReceiveTimingFollowsWholePacketsAndQuietTicks) {
    const Packet p = MakePacket(kRelayed, 1);
    // 271 bytes: nothing due however long we wait.
    AppendReceived(c, p.data(), 271);
    Tick(10);
    EXPECT_EQ(Dispatched(), 0u);
    // The 272nd byte: due two ticks after it arrived.
    AppendReceived(c, p.data() + 271, 1);
    EXPECT_EQ(TicksUntilDispatched(1), 2);

    // Two packets in one chunk: the first two ticks after the arrival, the second at the next tick.
    std::vector<std::uint8_t> two(p.begin(), p.end());
    two.insert(two.end(), p.begin(), p.end());
    AppendReceived(c, two.data(), two.size());
    EXPECT_EQ(TicksUntilDispatched(1), 2);
    EXPECT_EQ(TicksUntilDispatched(1), 1);

    // An odd chunk is appended whole; the packet completes with the rest.
    AppendReceived(c, p.data(), 135);
    EXPECT_EQ(c.link.ReceiveWrite - c.link.ReceiveRead, 135);
    AppendReceived(c, p.data() + 135, 137);
    EXPECT_EQ(TicksUntilDispatched(1), 2);
}

// A user-left command between a hand result and its settlement waits; the settlement behind it goes on.
TEST_F(SchedulerTest, UserLeftDuringSettlementWaitsButDoesNotHoldTheSettlementBack) {
    SetPlugin(false);
    c.table.SeatView[0].SeatFlag = 1;
    c.table.SeatView[1].Account = "bob";
    for (Byte seat : {1, 2, 4, 8})
        Receive(MakePacket(CmdHandResult, seat));
    Packet left = MakePacket(CmdUserLeft, 2);
    left[16] = 'b';
    left[17] = 'o';
    left[18] = 'b';
    left[260] = 0x12;
    left[261] = 0x34;
    Receive(left);
    for (Byte seat : {1, 2, 4, 8})
        Receive(MakePacket(CmdSettlement, seat));
    // The sheet shows while the departure still waits; it is applied after.
    for (int t = 0; t < 40 && !SheetShown(); ++t)
        Tick();
    ASSERT_TRUE(SheetShown());
    Tick(10);
    // The departure's line replaced the sheet's "press continue" lines: it came after them.
    ASSERT_EQ(Ticker(0).size(), 1u);
    EXPECT_NE(Ticker(0)[0].find("退出了游戏"), std::string::npos);
    EXPECT_TRUE(Ticker(1).empty());
    EXPECT_TRUE(c.table.SeatView[1].Account.empty());
    EXPECT_EQ(c.link.HoldDispatch, 0);
    EXPECT_TRUE(c.link.DeferredUserLeft.empty());
    // Another seat's departure during the hold keeps the link alive.
    EXPECT_TRUE(TimerKeepAlive(c).Enabled());
}

TEST_F(SchedulerTest, SendTaskStopsWhileDisconnectedAndKeepsThePackets) {
    CommandRecord r;
    r.Cmd = 24;
    SendCommand(c, r);
    SendCommand(c, r);
    Tick(3);
    EXPECT_FALSE(c.link.SendTaskOn);
    EXPECT_EQ(PacketsWaiting(c), 2);
}

TEST_F(SchedulerTest, SendsOnePacketPerTickAndHoldsTheMarkedItemPacketsOnce) {
    LoopbackServer server;
    ASSERT_TRUE(ConnectTo(server));
    auto itemPacket = [](std::uint16_t w) {
        Packet p = MakePacket(45, 1, {w});
        return p;
    };
    c.link.HoldPacket1 = -1;
    Packet a = itemPacket(0x81 * 8);
    Packet b = itemPacket(0x81 * 8 + 3);
    CommandRecord keep;
    keep.Cmd = 24;
    SendRawPacket(c, std::span<Byte>(a.data(), a.size()));
    SendRawPacket(c, std::span<Byte>(b.data(), b.size()));
    SendCommand(c, keep);
    Tick();
    EXPECT_EQ(PacketsWaiting(c), 2); // one taken: the held one
    Tick();
    EXPECT_EQ(PacketsWaiting(c), 1);
    Tick();
    EXPECT_EQ(PacketsWaiting(c), 0);
    fake.loop.Pump();
    const auto got = server.Read(2 * 272);
    ASSERT_EQ(got.size(), 2u * 272);
    EXPECT_EQ(got[3], 45); // the second one went out
    EXPECT_EQ(got[272 + 3], 24);
    EXPECT_EQ(c.link.HeldPacket1[9], a[9]);
    EXPECT_EQ(c.link.HoldPacket1, 0);
}

TEST_F(SchedulerTest, UnansweredDealerDecisionIsDeclined160TicksLater) {
    struct Case {
        Integer kind;
        Byte answer;
    };
    for (Case k : {Case{1, 2}, Case{2, 6}}) {
        ResetRings(c);
        c.table.SendRead = c.table.SendWrite = c.table.SendCount = 0;
        c.link.LoggedIn = -1;
        c.table.SeatView[0].SeatFlag = 4;
        c.link.DecisionKind = k.kind;
        c.link.DecisionTicks = 160;
        Tick(160);
        EXPECT_EQ(PacketsWaiting(c), 0);
        Tick();
        ASSERT_EQ(PacketsWaiting(c), 1);
        Packet p;
        TakeQueuedPacket(c, p);
        EXPECT_EQ(p[3], 26);
        EXPECT_EQ(p[6], 4);
        EXPECT_EQ(p[11], k.answer);
        EXPECT_EQ(c.link.DecisionKind, 0);
    }
}

TEST_F(SchedulerTest, OwnTimeoutsPressTheBossKeyOnlyAtTheLimit) {
    struct Case {
        Integer limit;
        std::vector<int> keysAfterEach[2];
    };
    OpenHall();
    for (Integer limit : {0, 2}) {
        hallCommands.clear();
        QueuedPasses();
        int passes = 0;
        c.link.TimeoutCount = 0;
        c.link.TimeoutLimit = limit;
        c.link.LoggedIn = -1;
        for (int round = 1; round <= 2; ++round) {
            c.link.TurnTimerOn = true;
            c.link.TurnTimerTicks = 0;
            c.link.OwnCountdown = -1;
            c.link.Countdown = 0;
            c.link.InputState = 0;
            c.link.OpSent = 0;
            F().SetWindowState(plat::vbNormal);
            Tick(20);
            passes += QueuedPasses();
            EXPECT_EQ(passes, round);
            EXPECT_FALSE(c.link.TurnTimerOn);
            // The boss key: the window and the hall go down.
            const bool pressed = limit == 2 && round == 2;
            EXPECT_EQ(F().WindowState(), pressed ? plat::vbMinimized : plat::vbNormal)
                << "limit " << limit << " round " << round;
            EXPECT_EQ(std::count(hallCommands.begin(), hallCommands.end(), plat::win::SC_MINIMIZE), pressed ? 1 : 0);
        }
    }
}

TEST_F(SchedulerTest, ChestCountdownOpensTheOtherChestsAtTwoSecondsWhenNotTakingPart) {
    // The plug-in polls; the own seat has no figures and no chest.
    SetPlugin(false);
    c.prop.PropPolling = -1;
    c.link.ChestActive = -1;
    c.link.ChestSeconds = 5;
    Tick(40);
    EXPECT_EQ(c.prop.RewardRunning, 0);
    EXPECT_EQ(F().LbProp.Caption(), "请等待玩家打开宝箱\r\n3");
    Tick(20);
    // The others' chests opened: the reward count-up runs.
    EXPECT_NE(c.prop.RewardRunning, 0);
    EXPECT_EQ(c.link.ChestActive, 0);
}

TEST_F(SchedulerTest, NoDataDuringAHandGivesTheTableUpOrEndsWithoutHall) {
    c.link.HallInGame = -1;
    c.link.ReceiveTaskOn = true;
    // No hall window: the program ends.
    EXPECT_THROW(Tick(2 * NoDataLimit), plat::ProcessEnded);

    c.link.NoDataTicks = 0;
    c.link.HallInGame = -1;
    c.link.ReceiveTaskOn = true;
    TimerBong(c).SetEnabled(true);
    OpenHall();
    Tick(2 * NoDataLimit - 2);
    EXPECT_EQ(c.link.HallInGame, -1);
    Tick(2);
    EXPECT_EQ(c.link.HallInGame, 0);
    EXPECT_FALSE(TimerBong(c).Enabled());
    EXPECT_EQ(Ticker(0), std::vector<std::string>{DisconnectedLine});
    EXPECT_EQ(HallRestores(), 1);
}

TEST_F(SchedulerTest, KeepAliveCarriesTheOwnSeat) {
    c.table.SeatView[0].SeatFlag = 8;
    TimerKeepAlive_Timer(c);
    Packet p;
    ASSERT_TRUE(TakeQueuedPacket(c, p));
    EXPECT_EQ(p[3], 24);
    EXPECT_EQ(p[6], 8);
}

} // namespace
} // namespace qm::test
