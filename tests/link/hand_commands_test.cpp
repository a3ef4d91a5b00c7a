/*
 * Feeds table and hand packets through the client's own receive path and checks the seats, wall,
 * wild tiles and hand state they leave behind. Each packet is appended to the receive buffer,
 * taken out again and dispatched by its command, so the tests also depend on that chain. Seats are
 * bits 1, 2, 4 and 8, while views count from 0, the own seat; the hand tests that need a dealer's
 * view must seat the four players first. The helpers for wall positions and wild tiles are also
 * called directly, without a client.
 */
#include <gtest/gtest.h>

#include "link/dispatcher.h"
#include "link/hand_commands.h"
#include "link/receive.h"
#include "link_fixture.h"

namespace qm::test {
namespace {

class HandCommandTest : public LinkTest {
protected:
    // The order matters: TakePacket works on the bytes Receive appended, and the dispatcher is
    // given the RecvCommand of the packet just taken.
    void Dispatch(const Packet& p) {
        Receive(p);
        TakePacket(c);
        DispatchCommand(c, c.link.RecvCommand);
    }
    // The name travels as plain bytes from byte 16 on; the rest of the packet stays as MakePacket
    // left it, which ends the name.
    void SeatName(Byte seat, const std::string& name) {
        Packet p = MakePacket(3, seat);
        for (std::size_t i = 0; i < name.size(); ++i)
            p[static_cast<long>(16 + i)] = static_cast<Byte>(name[i]);
        Dispatch(p);
    }
    // The own account must be in view 0 before the names arrive, because the fourth name triggers
    // the match that assigns the views.
    void SeatTable(const std::string& own) {
        c.table.SeatView[0].Account = own;
        SeatName(1, "east");
        SeatName(2, "south");
        SeatName(4, "west");
        SeatName(8, "north");
    }
};

TEST_F(HandCommandTest, FourthSeatNameAssignsTheSeats) {
    struct Case {
        const char* own;
        Byte flags[4];
    };
    // View 0 gets the own bit and each further view the next lower one, wrapping from 1 to 8: west
    // holds 4, so the views read 4, 2, 1, 8.
    const Case cases[] = {{"west", {4, 2, 1, 8}}, {"east", {1, 8, 4, 2}}, {"north", {8, 4, 2, 1}}};
    for (const Case& k : cases) {
        for (int i = 0; i <= 3; ++i)
            c.link.SeatNames[i].clear();
        SeatTable(k.own);
        for (int v = 0; v <= 3; ++v) {
            EXPECT_EQ(c.table.SeatView[v].SeatFlag, k.flags[v]) << k.own << " view " << v;
            EXPECT_EQ(c.table.SeatView[v].Account, c.link.SeatNames[SeatIndex(k.flags[v])]);
        }
        EXPECT_EQ(c.link.MsgSeqCount, 0);
        EXPECT_EQ(c.link.SitDealerView, 4);
    }
    // An account that is not at the table leaves the seats as they were.
    for (int i = 0; i <= 3; ++i)
        c.link.SeatNames[i].clear();
    SeatTable("stranger");
    // The 8 is left over from north, the last case above.
    EXPECT_EQ(c.table.SeatView[0].SeatFlag, 8);
}

TEST(WallPointers, DealStartFromDealerAndDice) {
    struct Case {
        Integer view;
        Integer d[4];
        Integer front;
    };
    // With equal dice, one view further starts 34 tiles later on the 136-tile ring: 110 + 34 =
    // 144, which wraps to 8.
    const Case cases[] = {{0, {1, 1, 1, 1}, 110}, {1, {1, 1, 1, 1}, 8}, {0, {6, 6, 6, 6}, 82}, {3, {2, 3, 4, 5}, 130}};
    for (const Case& k : cases) {
        plat::VbArray<Integer, 0, 3> d;
        for (int j = 0; j <= 3; ++j)
            d[j] = k.d[j];
        EXPECT_EQ(DealStartPosition(k.view, d), k.front) << k.view;
    }
}

TEST(WildTiles, SortKeepsZerosLast) {
    struct Case {
        Integer in[4];
        Integer out[4];
    };
    // Zero marks an empty slot, so a plain ascending sort would be wrong: it would put the zeros
    // first.
    const Case cases[] = {
        {{0x45, 0x43, 0x44, 0}, {0x43, 0x44, 0x45, 0}},
        {{0, 0x43, 0x21, 0}, {0x21, 0x43, 0, 0}},
        {{0x43, 0, 0x41, 0}, {0x41, 0x43, 0, 0}},
        {{0x14, 0x13, 0x12, 0x11}, {0x11, 0x12, 0x13, 0x14}},
    };
    for (const Case& k : cases) {
        plat::VbArray<Integer, 0, 3> w;
        for (int j = 0; j <= 3; ++j)
            w[j] = k.in[j];
        SortWildTiles(w);
        for (int j = 0; j <= 3; ++j)
            EXPECT_EQ(w[j], k.out[j]) << j;
    }
}

TEST(WildTiles, GapCalls) {
    // The middle numbers add up to 10, twice the third argument. In the first case 40 - 32 = 8
    // leaves 2 for a second call; in the next 60 - 50 = 10 leaves nothing.
    EXPECT_EQ(WallGapCalls(40, 32, 5), (std::vector<WallGapCall>{{1, 8, 41}, {0, 2, 33}}));
    EXPECT_EQ(WallGapCalls(60, 50, 5), (std::vector<WallGapCall>{{1, 10, 61}}));
}

TEST_F(HandCommandTest, WildTilesCommand) {
    c.table.WallBack = 40;
    // The first argument packs two dice, 3 and 2, into its high and low byte. The last argument is
    // the indicator, and it also counts among the wild tiles.
    Dispatch(MakePacket(14, 0, {0x0302, 0x45, 0x43, 0x44}));
    EXPECT_EQ(c.table.IndicatorPos, 32);
    EXPECT_EQ(c.table.WallTail, 31);
    EXPECT_EQ(c.table.IndicatorTile, 0x44);
    const Integer want[4] = {0x43, 0x44, 0x45, 0};
    for (int j = 0; j <= 3; ++j)
        EXPECT_EQ(c.table.WildTiles[j], want[j]);
    // An honour indicator of rank 0..4: the four winds.
    Dispatch(MakePacket(14, 0, {0x0101, 0, 0, 0x13}));
    for (int j = 0; j <= 3; ++j)
        EXPECT_EQ(c.table.WildTiles[j], 0x11 + j);
    // Dice out of range or a bad tile: nothing changes.
    for (const Packet& bad :
         {MakePacket(14, 0, {0x0701, 0x41, 0x42, 0x43}), MakePacket(14, 0, {0x0100, 0x41, 0x42, 0x43}),
          MakePacket(14, 0, {0x0101, 0x41, 0x4A, 0x43}), MakePacket(14, 0, {0x0101, 0x41, 0x42, 0})}) {
        // The faults in turn are a die of 7, a die of 0, the tile 0x4A and an indicator of 0. The
        // values checked are those of the last good packet.
        Dispatch(bad);
        EXPECT_EQ(c.table.IndicatorTile, 0x13);
        EXPECT_EQ(c.table.WildTiles[0], 0x11);
    }
}

TEST_F(HandCommandTest, NewHandSetsWallAndReleasesHeldItemPackets) {
    SeatTable("west"); // own seat bit 4
    // A 45 in byte 3 marks a waiting packet. Its seat byte, 9, is deliberately stale: the packet
    // must go out with seat 4 and with bytes 260 and 261 of the new-hand packet, and its slot is
    // then cleared to 0.
    c.link.HeldPacket1[3] = 45;
    c.link.HeldPacket1[6] = 9;
    c.link.HoldPacket1 = 0;
    c.link.HeldPacket2[3] = 45;
    c.link.HoldPacket2 = -1; // still armed: stays held
    // Dealer bit 4 is the own seat, view 0, so four ones give the front 110 from the table in
    // DealStartFromDealerAndDice.
    Packet p = MakePacket(4, 4, {1, 1, 1, 1});
    p[260] = 0x5A;
    p[261] = 0xA5;
    Dispatch(p);
    EXPECT_EQ(c.table.WallFront, 110);
    EXPECT_EQ(c.table.WallBack, 108);
    EXPECT_EQ(c.table.SeatView[0].Dealer, -1);
    EXPECT_EQ(c.link.HallInGame, -1);
    EXPECT_EQ(c.link.JuNum, 1);
    Packet sent;
    ASSERT_TRUE(TakeQueuedPacket(c, sent));
    EXPECT_EQ(sent[3], 45);
    EXPECT_EQ(sent[6], 4);
    EXPECT_EQ(sent[260], 0x5A);
    EXPECT_EQ(sent[261], 0xA5);
    EXPECT_FALSE(TakeQueuedPacket(c, sent));
    EXPECT_EQ(c.link.HeldPacket1[3], 0);
    EXPECT_EQ(c.link.HeldPacket2[3], 45);
}

TEST_F(HandCommandTest, NewHandDropsBadDiceAndEndsWhenTheDealerIsGone) {
    OpenHall();
    SeatTable("west");
    c.table.WallFront = 7;
    Dispatch(MakePacket(4, 4, {1, 7, 1, 1}));
    // Seat 3 is two bits at once and so names no single seat; the packet before it fails on its
    // die of 7.
    Dispatch(MakePacket(4, 3, {1, 1, 1, 1}));
    EXPECT_EQ(c.table.WallFront, 7);
    EXPECT_EQ(c.link.JuNum, 0);
    // A seat bit that nobody holds any more.
    c.table.SeatView[2].SeatFlag = 0;
    // With west as own seat, view 2 held bit 1. Now no view matches the dealer, so the client
    // shows the message, restores the hall window and ends the process.
    EXPECT_THROW(Dispatch(MakePacket(4, 1, {1, 1, 1, 1})), plat::ProcessEnded);
    EXPECT_EQ(messages, std::vector<std::string>{DealerGoneText});
    EXPECT_EQ(HallRestores(), 1);
    EXPECT_EQ(c.link.JuNum, 0);
}

TEST_F(HandCommandTest, TableInfoOfAJoinedHand) {
    // The arguments are two dice, the wild tile and the indicator; the seat byte names the dealer.
    Dispatch(MakePacket(41, 8, {3, 4, 0x25, 0x24}));
    EXPECT_EQ(c.link.DealerSeat, 8);
    EXPECT_EQ(c.table.WildTile, 0x25);
    EXPECT_EQ(c.table.IndicatorTile, 0x24);
    EXPECT_EQ(c.link.JoinDice[1], 4);
    EXPECT_EQ(c.link.TableReset, -1);
}

} // namespace
} // namespace qm::test
