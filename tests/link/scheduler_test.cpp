#include <gtest/gtest.h>

#include "link/dispatcher.h"
#include "link_fixture.h"

namespace qm::test {
namespace {

class SchedulerTest : public LinkTest {
protected:
    SchedulerTest() {
        // A command of our own to see when a packet is dispatched and in which order.
        for (int n : {9, 17, 21, 23})
            c.link.Commands[n] = CommandEntry{
                CommandKind::Handled, [this](Client&, CommandRecord& cmd) { dispatched.push_back(cmd.Cmd); }, {}, 0};
    }
    // Ticks until `n` more packets were dispatched (at most `limit` ticks); the ticks it took.
    int TicksUntilDispatched(std::size_t n, int limit = 20) {
        const std::size_t target = dispatched.size() + n;
        for (int t = 1; t <= limit; ++t) {
            Tick();
            if (dispatched.size() >= target) return t;
        }
        return -1;
    }
    std::vector<int> dispatched;
};

TEST_F(SchedulerTest, ReceiveTimingFollowsWholePacketsAndQuietTicks) {
    const Packet p = MakePacket(23, 1);
    // 271 bytes: nothing due however long we wait.
    AppendReceived(c, p.data(), 271);
    Tick(10);
    EXPECT_TRUE(dispatched.empty());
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
    std::vector<std::string> order;
    int results = 0;
    int parts = 0;
    c.link.Commands[9].Handler = [&](Client& cl, CommandRecord&) {
        if (++results == 4) cl.link.HoldDispatch = -1;
    };
    c.link.Commands[17].Handler = [&](Client& cl, CommandRecord&) {
        if (++parts == 4) {
            order.push_back("sheet");
            cl.link.HoldDispatch = 0;
        }
    };
    c.link.Commands[21].Handler = [&](Client&, CommandRecord&) { order.push_back("left"); };
    for (int i = 0; i < 4; ++i)
        Receive(MakePacket(9, 1));
    Packet left = MakePacket(21, 2);
    left[260] = 0x12;
    left[261] = 0x34;
    Receive(left);
    for (int i = 0; i < 4; ++i)
        Receive(MakePacket(17, 1));
    Tick(40);
    EXPECT_EQ(order, (std::vector<std::string>{"sheet", "left"}));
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
    for (Integer limit : {0, 2}) {
        keys.clear();
        timeoutMoves = 0;
        c.link.TimeoutCount = 0;
        c.link.TimeoutLimit = limit;
        c.link.LoggedIn = -1;
        for (int round = 1; round <= 2; ++round) {
            c.link.TurnTimerOn = true;
            c.link.TurnTimerTicks = 0;
            c.link.OwnCountdown = -1;
            c.link.Countdown = 0;
            c.link.InputState = 0;
            Tick(20);
            EXPECT_EQ(timeoutMoves, round);
            EXPECT_FALSE(c.link.TurnTimerOn);
            const bool pressed = limit == 2 && round == 2;
            EXPECT_EQ(keys.size(), pressed ? 1u : 0u) << "limit " << limit << " round " << round;
        }
    }
}

TEST_F(SchedulerTest, ChestCountdownOpensTheOtherChestsAtTwoSecondsWhenNotTakingPart) {
    std::vector<int> opened;
    std::vector<std::string> labels;
    c.link.Hooks.PropPolling = [] { return true; };
    c.link.Hooks.ChestOwnTakesPart = [] { return false; };
    c.link.Hooks.OpenChests = [&](int chest) { opened.push_back(chest); };
    c.link.Hooks.SetPropLabel = [&](const std::string& s) { labels.push_back(s); };
    c.link.ChestActive = -1;
    c.link.ChestSeconds = 5;
    Tick(40);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(labels.back(), "请等待玩家打开宝箱\r\n3");
    Tick(20);
    EXPECT_EQ(opened, std::vector<int>{-1});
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
    EXPECT_EQ(ticker[0], std::vector<std::string>{DisconnectedLine});
    EXPECT_EQ(hallRestored, 1);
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
