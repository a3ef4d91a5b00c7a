#include <gtest/gtest.h>

#include <set>

#include "link/command_util.h"
#include "link/dispatcher.h"
#include "link/hand_commands.h"
#include "link/play_commands.h"
#include "link/receive.h"
#include "link_fixture.h"
#include "play/calls.h"
#include "play/deal.h"
#include "play/discard.h"
#include "play/reveal.h"
#include "play/timeout_move.h"
#include "settle/prop_bridge.h"
#include "settle/settlement.h"
#include "table/resets.h"
#include "watch/watch_call.h"
#include "watch/watch_deal.h"
#include "watch/watch_discard.h"

namespace qm::test {
namespace {

class CommandTest : public LinkTest {
protected:
    CommandTest() { NewHand(); }
    // A table reset for a new hand, the own seat index 1.
    void NewHand() {
        ClearTable(c);
        ResetTableView(c);
        ResetGameState(c);
        c.table.SeatView[0].SeatFlag = 2;
        firstWall = c.table.WallFront;
    }
    // The tiles each view holds in its concealed run; the pictures a view took from the wall.
    int Held(int view) const { return c.table.SeatView[view].ConcealedCount; }
    int HeldTotal() const { return Held(0) + Held(1) + Held(2) + Held(3); }
    template <class Set> Set OfRun(int view, Integer HandSlot::*field) const {
        const SeatViewRec& sv = c.table.SeatView[view];
        Set out;
        for (int s = sv.FirstConcealed; s < sv.FirstConcealed + sv.ConcealedCount; ++s)
            out.insert(sv.Slot[s].*field);
        return out;
    }
    std::set<Integer> Pictures(int view) const { return OfRun<std::set<Integer>>(view, &HandSlot::ImageIndex); }
    std::multiset<Integer> Codes(int view) const { return OfRun<std::multiset<Integer>>(view, &HandSlot::TileCode); }
    void Dispatch(const Packet& p) {
        Receive(p);
        TakePacket(c);
        DispatchCommand(c, c.link.RecvCommand);
    }
    Integer firstWall = 0;
};

Packet DealPacket(std::uint16_t perSeat, int tilesInBody = 12) {
    Packet p = LinkTest::MakePacket(CmdDeal, 0, {0, perSeat});
    for (int k = 0; k < tilesInBody; ++k)
        p[16 + 2 * k] = static_cast<Byte>(0x41 + k % 9); // 1..9 万
    return p;
}

TEST_F(CommandTest, DealRoundsGoOwnSeatFirstThenRoundTheTable) {
    Dispatch(DealPacket(12));
    // Own seat bit 2 first, then 4, 8, 1, four tiles a round: each takes its pictures off the wall in turn.
    const Byte order[4] = {2, 4, 8, 1};
    for (int k = 0; k < 4; ++k) {
        const int view = ViewOfPacketSeat(c, order[k]);
        EXPECT_EQ(Held(view), 12) << "seat " << int(order[k]);
        std::set<Integer> want;
        for (int g = 0; g < 3; ++g)
            for (int i = 0; i < 4; ++i)
                want.insert(static_cast<Integer>((firstWall + 16 * g + 4 * k + i) % 136));
        EXPECT_EQ(Pictures(view), want) << "seat " << int(order[k]);
    }
    // The own seat's faces are the round's codes.
    std::multiset<Integer> own;
    for (int g = 0; g < 3; ++g)
        for (int i = 0; i < 4; ++i)
            own.insert(static_cast<Integer>(0x41 + (4 * g + i) % 9));
    EXPECT_EQ(Codes(0), own);
    // A watcher's table: the same deal goes to the watcher view's procedure, one round to every seat.
    NewHand();
    c.link.Watching = -1;
    c.table.Player[0].ShowHand = -1;
    Dispatch(DealPacket(4));
    for (int v = 0; v <= 3; ++v)
        EXPECT_EQ(Held(v), 4) << v;
}

TEST_F(CommandTest, DealCountValidation) {
    struct Case {
        std::uint16_t perSeat;
        std::size_t deliveries; // -1: dropped
        bool applied;
    };
    const Case cases[] = {{0, 0, true}, {4, 4, true}, {12, 12, true}, {13, 0, false}, {16, 0, false}, {255, 0, false}};
    for (const Case& k : cases) {
        NewHand();
        c.link.ChanFlag = -1;
        Dispatch(DealPacket(k.perSeat));
        EXPECT_EQ(static_cast<std::size_t>(HeldTotal()), 4 * k.deliveries) << k.perSeat;
        // The per-hand flags are cleared only by a deal that was taken.
        EXPECT_EQ(c.link.ChanFlag, k.applied ? 0 : -1) << k.perSeat;
    }
    // A bad tile code among the dealt ones drops the packet.
    NewHand();
    Packet bad = DealPacket(4);
    bad[18] = 0x1A;
    Dispatch(bad);
    EXPECT_EQ(HeldTotal(), 0);
    // So does a dealt code with a high byte, small or past the Integer's range.
    for (Byte high : {Byte{0x01}, Byte{0x80}}) {
        Packet wide = DealPacket(4);
        wide[21] = high;
        Dispatch(wide);
        EXPECT_EQ(HeldTotal(), 0) << int(high);
    }
    // A high byte beyond the tiles this packet deals does not matter.
    Packet unused = DealPacket(4);
    unused[39] = 0x80;
    Dispatch(unused);
    EXPECT_EQ(HeldTotal(), 16);
}

TEST_F(CommandTest, PromptOffersAndAllowedOps) {
    c.table.SeatView[0].ConcealedCount = 14;
    Packet p = MakePacket(CmdPrompt, 2, {16 | 128});
    p[100] = 10;
    Dispatch(p);
    EXPECT_EQ(c.link.OfferedOps[2], 2);
    EXPECT_EQ(c.link.OfferedOps[3], 2);
    EXPECT_EQ(c.link.OfferedOps[4], 0);
    EXPECT_EQ(c.link.AllowedOps, 16 | 128);
    EXPECT_EQ(c.table.MayDiscard, -1);
    EXPECT_TRUE(c.link.TurnTimerOn);
    EXPECT_EQ(c.link.OwnCountdown, -1);
    // Only peng: the kong options stay as they were.
    Dispatch(MakePacket(CmdPrompt, 2, {8}));
    EXPECT_EQ(c.link.AllowedOps, 16 | 128);
    EXPECT_EQ(c.link.OfferedOps[1], 2);
    EXPECT_EQ(c.link.OfferedOps[2], 0);
    // Bit 2 offers nothing.
    Dispatch(MakePacket(CmdPrompt, 2, {2 | 1}));
    EXPECT_EQ(c.link.OfferedOps[4], 2);
    for (int i = 0; i <= 3; ++i)
        EXPECT_EQ(c.link.OfferedOps[i], 0);
}

TEST_F(CommandTest, AWatcherIsNeverPromptedForTheWatchedSeat) {
    c.link.Watching = -1;
    c.table.SeatView[0].ConcealedCount = 14;
    Packet p = MakePacket(CmdPrompt, 2, {8 | 128});
    p[100] = 10;
    Dispatch(p);
    for (int i = 0; i <= 4; ++i)
        EXPECT_EQ(c.link.OfferedOps[i], 0) << i;
    EXPECT_EQ(c.table.MayDiscard, 0);
    EXPECT_EQ(c.link.OwnCountdown, 0);
    EXPECT_EQ(c.link.Countdown, 10);
}

TEST_F(CommandTest, PromptCountdownTable) {
    struct Case {
        Byte seat;
        Byte seconds;
        Integer boss;
        Integer countdown;
    };
    const Case cases[] = {{2, 2, 0, 8}, {2, 3, 0, 3}, {4, 2, 0, 2}, {4, 0, 0, 0}, {2, 2, -1, 1}, {4, 9, -1, 1}};
    for (const Case& k : cases) {
        c.link.BossKeyed = k.boss;
        Packet p = MakePacket(CmdPrompt, k.seat);
        p[100] = k.seconds;
        Dispatch(p);
        EXPECT_EQ(c.link.Countdown, k.countdown) << int(k.seat) << " " << int(k.seconds) << " " << k.boss;
        EXPECT_EQ(c.link.OwnCountdown, k.seat == 2 ? -1 : 0);
    }
}

TEST_F(CommandTest, DiscardAndOperationFlags) {
    Dispatch(DealPacket(4)); // every seat holds tiles to discard from
    Packet d = MakePacket(CmdDiscard, 4, {3, 1, 0, 0x4015});
    Dispatch(d);
    EXPECT_EQ(c.table.LastTile, 0x15); // the flag byte is dropped
    EXPECT_EQ(c.link.ChanFlag, -1);
    EXPECT_EQ(c.link.AnimateDiscards, -1);
    EXPECT_EQ(c.link.RecvPacket[9], 0);
    // Watching: the chan byte stays and the flag is not set.
    c.link.ChanFlag = 0;
    c.link.Watching = -1;
    Dispatch(d);
    EXPECT_EQ(c.link.ChanFlag, 0);
    EXPECT_EQ(c.link.RecvPacket[9], 3);
    // A win while watching leaves HuKind alone; while playing it is copied.
    Packet win = MakePacket(CmdOperation, 8, {128, 0x2011, 0, 0});
    win[16] = 7;
    win[19] = 9;
    Dispatch(win);
    EXPECT_EQ(c.link.HuKind[0], 0);
    c.link.Watching = 0;
    Dispatch(win);
    EXPECT_EQ((std::vector<Byte>{c.link.HuKind[0], c.link.HuKind[1], c.link.HuKind[2], c.link.HuKind[3]}),
              (std::vector<Byte>{7, 0, 0, 9}));
}

TEST_F(CommandTest, BadSeatsAndTilesAreDroppedWithoutEffect) {
    c.table.LastTile = 0x77;
    std::vector<Integer> melds;
    for (int v = 0; v <= 3; ++v)
        melds.push_back(c.table.SeatView[v].MeldEnd);
    const Packet bad[] = {
        MakePacket(CmdDiscard, 3, {0, 0, 0, 0x15}),
        MakePacket(CmdDiscard, 4, {0, 0, 0, 0x18}),
        MakePacket(CmdDiscard, 4, {0, 0, 0, 0x00}),
        MakePacket(CmdDraw, 0, {0x15}),
        MakePacket(CmdOperation, 4, {3, 0x15}),
        MakePacket(CmdOperation, 4, {8, 0x9A}),
        MakePacket(CmdPrompt, 5, {8}),
    };
    c.link.SessionCode[0] = 0;
    for (Packet p : bad) {
        p[260] = 0x77;
        Dispatch(p);
    }
    EXPECT_EQ(c.table.LastTile, 0x77);
    EXPECT_EQ(HeldTotal(), 0);
    for (int v = 0; v <= 3; ++v)
        EXPECT_EQ(c.table.SeatView[v].MeldEnd, melds[static_cast<std::size_t>(v)]) << v;
    EXPECT_FALSE(c.link.TurnTimerOn);
    // The session code is still taken from a dropped packet.
    EXPECT_EQ(c.link.SessionCode[0], 0x77);
}

} // namespace
} // namespace qm::test
