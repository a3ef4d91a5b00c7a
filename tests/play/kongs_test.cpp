#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "play/call_fixture.h"
#include "play/claims.h"
#include "play/kongs.h"

namespace qm::test {
namespace {

class KongTest : public CallTest {
protected:
    long Z(int image) {
        const auto& kids = f.Pic1.Children();
        return std::find(kids.begin(), kids.end(), &f.MJ_Image[image]) - kids.begin();
    }
};

TEST_F(KongTest, TheKongTableRecordsEachKindAndEverySecondKongShiftsTheWallTail) {
    // Wall pictures 0 and 1 (a stack of the bottom side) and 135, 134 on the right side.
    c.table.WallTail = 1;
    const float left0 = Mj(0).Left(), left1 = Mj(1).Left(), top135 = Mj(135).Top();
    OtherHand(1, 13, 20);
    OtherHand(2, 13, 40);
    OtherHand(3, 13, 60);
    OwnHand(4, {0x11, 0x11, 0x11, 0x11, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x12}, 100);

    DiscardInPlay(0x25, 90, 2);
    Call(OpKong, 1, {0x25, 0x25, 0x25});
    EXPECT_EQ(c.table.KongDraws, 1);
    EXPECT_EQ(c.table.WallTail, 1);
    EXPECT_FLOAT_EQ(Mj(0).Left(), left0) << "the first kong leaves the wall";

    Call(OpConcealedKong, 3, {0x47, 0x47, 0x47});
    EXPECT_EQ(c.table.KongDraws, 2);
    EXPECT_EQ(c.table.WallTail, 135);
    // The stack of 1 and 0 moved two tile lengths along the bottom side.
    EXPECT_FLOAT_EQ(Mj(1).Left(), left1 - 2 * Mj(1).Width());
    EXPECT_FLOAT_EQ(Mj(0).Left(), left0 - 2 * Mj(0).Width());

    Call(OpConcealedKong, 0, {0x11, 0x11, 0x11});
    EXPECT_EQ(c.table.WallTail, 135);
    EXPECT_FLOAT_EQ(Mj(135).Top(), top135);
    OtherHand(2, 13, 40);
    Call(OpAddedKong, 2, {0, 0, 0x13});
    EXPECT_EQ(c.table.KongDraws, 4);
    EXPECT_EQ(c.table.WallTail, 133);
    EXPECT_FLOAT_EQ(Mj(135).Top(), top135 + 30) << "the fourth kong shifts the next stack";

    // Sections: count at the base, then (rank, suit bit) pairs.
    EXPECT_EQ(c.table.KongTable(1, 0), 1);
    EXPECT_EQ(c.table.KongTable(1, 1), 5);
    EXPECT_EQ(c.table.KongTable(1, 2), 2);
    EXPECT_EQ(c.table.KongTable(3, 18), 1);
    EXPECT_EQ(c.table.KongTable(3, 19), 7);
    EXPECT_EQ(c.table.KongTable(3, 20), 4);
    EXPECT_EQ(c.table.KongTable(0, 18), 1);
    EXPECT_EQ(c.table.KongTable(0, 19), 1);
    EXPECT_EQ(c.table.KongTable(2, 9), 1);
    EXPECT_EQ(c.table.KongTable(2, 10), 3);
    EXPECT_EQ(c.table.KongTable(2, 11), 1);
    EXPECT_EQ(c.table.KongTable(2, 0), 0);
}

TEST_F(KongTest, AnExposedKongOfTheRightSeatLiesWithTheDiscardOnTop) {
    OtherHand(3, 13, 40);
    DiscardInPlay(0x85, 100, 1);
    Call(OpKong, 3, {0x85, 0x85, 0x85});
    const SeatViewRec& sv = c.table.SeatView[3];
    EXPECT_EQ(sv.ConcealedCount, 10);
    EXPECT_EQ(sv.FirstConcealed, 7);
    EXPECT_EQ(sv.MeldEnd, 7);
    EXPECT_EQ(c.table.DrawFromFront, 0);
    EXPECT_EQ(c.table.DiscardClaimed, -1);
    for (int k = 2; k <= 4; ++k) {
        const plat::Image& p = Mj(sv.Slot[k].ImageIndex);
        EXPECT_FLOAT_EQ(p.Left(), sv.HandLeft - 5.0f * k - 10);
        EXPECT_FLOAT_EQ(p.Top(), sv.HandTop - 18.0f * k);
        EXPECT_FLOAT_EQ(p.Width(), 45);
        EXPECT_TRUE(ShowsFace(p, PictureIndex(3, 0x85)));
        EXPECT_LT(Z(sv.Slot[k].ImageIndex), Z(100));
    }
    const plat::Image& q = Mj(100);
    EXPECT_FLOAT_EQ(q.Left(), Mj(sv.Slot[3].ImageIndex).Left());
    EXPECT_FLOAT_EQ(q.Top(), Mj(sv.Slot[3].ImageIndex).Top() - 18);
    EXPECT_TRUE(ShowsFace(q, PictureIndex(3, 0x85)));
}

TEST_F(KongTest, AConcealedKongOfTheTopSeatShowsThreeBacksAndItsLastTileAbove) {
    OtherHand(2, 14, 40);
    Call(OpConcealedKong, 2, {0x33 - 0x10, 0x23, 0x23});
    const SeatViewRec& sv = c.table.SeatView[2];
    EXPECT_EQ(sv.ConcealedCount, 10);
    EXPECT_EQ(c.table.LastTileImage, 57) << "the seat's last concealed tile is the fourth";
    for (int k = 2; k <= 4; ++k) {
        const plat::Image& p = Mj(sv.Slot[k].ImageIndex);
        EXPECT_TRUE(ShowsFace(p, 80));
        EXPECT_FLOAT_EQ(p.Left(), sv.HandLeft - 34.0f * k);
        EXPECT_FLOAT_EQ(p.Top(), sv.HandTop);
    }
    EXPECT_FLOAT_EQ(Mj(57).Left(), sv.HandLeft - 3 * 34.0f);
    EXPECT_FLOAT_EQ(Mj(57).Top(), sv.HandTop - 18);
    EXPECT_TRUE(ShowsFace(Mj(57), PictureIndex(2, 0x23)));
}

TEST_F(KongTest, AnAddedKongGoesOntoItsPengOrStaysWhereItWasWithoutOne) {
    // Left seat with a peng of 5条 at slots 5..7 and 8 concealed tiles from slot 8.
    SeatViewRec& sv = c.table.SeatView[1];
    sv.MeldEnd = 10;
    sv.FirstConcealed = 8;
    for (int k = 5; k <= 7; ++k)
        sv.Slot[k] = {SlotPeng, 0x25, static_cast<Integer>(60 + k)};
    OtherHand(1, 8, 20);
    Call(OpAddedKong, 1, {0, 0, 0x25});
    EXPECT_EQ(sv.ConcealedCount, 7);
    EXPECT_EQ(sv.MeldEnd, 10);
    EXPECT_EQ(c.table.LastTile, 0x25);
    EXPECT_EQ(c.table.LastTileImage, 35);
    const plat::Image& added = Mj(35);
    EXPECT_FLOAT_EQ(added.Left(), sv.HandLeft - 30);
    EXPECT_FLOAT_EQ(added.Top(), sv.HandTop + 91);
    EXPECT_TRUE(added.Visible());
    EXPECT_TRUE(ShowsFace(added, PictureIndex(1, 0x25)));

    // The top seat without a peng of the tile: the picture shows again where it stood, at the meld size, a back.
    OtherHand(2, 8, 40);
    const SeatViewRec& top = c.table.SeatView[2];
    const int last = top.FirstConcealed + 7;
    const float left = Mj(top.Slot[last].ImageIndex).Left();
    Call(OpAddedKong, 2, {0, 0, 0x26});
    const plat::Image& p = Mj(c.table.LastTileImage);
    EXPECT_FLOAT_EQ(p.Left(), left);
    EXPECT_FLOAT_EQ(p.Width(), 34);
    EXPECT_FLOAT_EQ(p.Height(), 40);
    EXPECT_TRUE(p.Visible());
    EXPECT_TRUE(ShowsFace(p, 79));
}

TEST_F(KongTest, RedDragonAndWildTilesAsideOfTheLeftSeat) {
    // Two red dragons laid aside (pictures 90, 91) and two wild tiles (92, 93) of the left seat.
    SeatViewRec& sv = c.table.SeatView[1];
    sv.RedKongsAside = 2;
    sv.WildKongsAside = 2;
    c.table.AsideImages(1, 0) = 90;
    c.table.AsideImages(1, 1) = 91;
    c.table.AsideImages(1, 4) = 92;
    c.table.AsideImages(1, 5) = 93;
    sv.Slot[0] = {SlotAddedKong, 0x15, 90};
    sv.Slot[1] = {SlotAddedKong, 0x13, 92};
    OtherHand(1, 10, 20);
    Call(OpAddedKong, 1, {0, 0, 0x15});
    EXPECT_EQ(sv.Slot[0].ImageIndex, 90) << "a red dragon aside already: slot 0 kept";
    // Restacked: the wild tiles' second in front of slot 1's picture, the red ones behind everything.
    EXPECT_LT(Z(90), Z(92));
    EXPECT_LT(Z(91), Z(92));
    EXPECT_LT(Z(92), Z(93));

    // The first red dragon added: slot 0 takes the added tile's record.
    NewHand();
    OtherHand(3, 10, 40);
    Call(OpAddedKong, 3, {0, 0, 0x15});
    EXPECT_EQ(c.table.SeatView[3].Slot[0], c.table.SeatView[3].Slot[c.table.SeatView[3].MeldEnd - 2]);
    EXPECT_EQ(c.table.SeatView[3].Slot[0].ImageIndex, 53); // its last concealed tile
}

TEST_F(KongTest, TheOwnExposedKongChangesTheCountersOnlyAfterLayingTheMeld) {
    OwnHand(4, {0x81, 0x82, 0x83, 0x84, 0x85, 0x85, 0x85, 0x86, 0x21, 0x22, 0x23, 0x24, 0x25});
    DiscardInPlay(0x85, 100, 3);
    c.table.MyKongArg[0] = 8;
    SendKong(c, 8);
    Call(OpKong, 0, {0x85, 0x85, 0x85});
    const SeatViewRec& sv = c.table.SeatView[0];
    EXPECT_EQ(sv.ConcealedCount, 10);
    EXPECT_EQ(sv.FirstConcealed, 7);
    EXPECT_EQ(sv.MeldEnd, 6);
    EXPECT_EQ(c.table.KongTable(0, 0), 1);
    EXPECT_EQ(c.table.DrawFromFront, 0);
    // The kong tiles at the meld size, the discard on the middle one.
    for (int s = 1; s <= 3; ++s)
        EXPECT_FLOAT_EQ(Mj(sv.Slot[s].ImageIndex).Width(), 45);
    EXPECT_FLOAT_EQ(Mj(100).Top(), 564 - 18);
}

} // namespace
} // namespace qm::test
