/*
 * Delivers tiles to the four seats, in rounds of four or one at a time, and checks the seat
 * record, the wall and the pictures afterwards. Which end of the wall a tile comes from depends on
 * DrawFromFront: normally the front, once from the back after a kong. The wild tile and the dealer
 * flag matter too, as they separate the deal from later draws and tell when a hand is complete.
 * Tiles of the other seats carry code 0 and show backs; the watched hand keeps its codes even when
 * hidden. The simulated clock shows whether the hand paused face down at the end of the deal.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "table/pictures.h"
#include "watch/watch_fixture.h"

namespace qm::test {
namespace {

class WatchDealTest : public WatchTest {
protected:
    static Integer StandingFace(Integer code) { return PictureIndex(4, code); }
};

TEST_F(WatchDealTest, ADealRoundLaysTheWatchedTilesFaceUpInSlotOrderAndRewritesThemToFaceOffsets) {
    // The wall is a ring of 136 tiles: from 134 the round takes 134, 135, 0 and 1, which leaves
    // the front at 2.
    c.table.WallFront = 134;
    TileArgs a;
    // Only the low byte names the tile, so 0x129 is stored as 0x29.
    const std::array<Integer, 4> codes = {0x129, 0x11, 0x85, 0x43}; // the first one with a high byte
    for (int i = 0; i <= 3; ++i)
        a[i] = codes[i];
    // Called directly and not through Give, because the arguments themselves are checked: they
    // come back holding the face's offset in place of the tile code.
    WatchGiveTiles(c, SeatOfView(0), 4, a);
    const SeatViewRec& sv = c.table.SeatView[0];
    EXPECT_EQ(sv.ConcealedCount, 4);
    EXPECT_EQ(c.table.WallFront, 2);
    for (int i = 0; i <= 3; ++i) {
        const HandSlot& s = sv.Slot[4 + i];
        const Integer code = static_cast<Integer>(codes[i] & 0xFF);
        EXPECT_EQ(s.TileCode, code);
        EXPECT_EQ(s.SlotState, SlotConcealed);
        EXPECT_EQ(s.ImageIndex, (134 + i) % 136);
        EXPECT_EQ(a[i], StandingFace(code) - 144) << i;
        EXPECT_TRUE(ShowsFace(Mj(s.ImageIndex), StandingFace(code))) << i;
        EXPECT_FLOAT_EQ(Mj(s.ImageIndex).Left(), sv.HandLeft + 48 * (4 + i));
        EXPECT_FLOAT_EQ(Mj(s.ImageIndex).Top(), sv.HandTop);
        EXPECT_FLOAT_EQ(Mj(s.ImageIndex).Height(), 78);
    }
    EXPECT_EQ(c.table.DrawFromFront, -1);
    // Every call writes all four standing sizes, the top seat's 36 wide.
    EXPECT_EQ(c.table.TileWidth[2], 36);
    EXPECT_EQ(c.table.TileHeight[1], 66);
}

TEST_F(WatchDealTest, AHiddenWatchedHandShowsBacksButKeepsTheCodesAndNeverTurnsDown) {
    c.table.Player[0].ShowHand = 0;
    c.table.WildTile = -1;
    for (int r = 0; r < 3; ++r)
        Give(0, 4, {0x21, 0x22, 0x23, 0x24});
    const std::uint64_t t0 = Now();
    // The thirteenth tile completes a non-dealer's hand. A shown hand would pause here; a hidden
    // one has nothing to turn down.
    Give(0, 1, {0, 0, 0, 0x25});
    EXPECT_EQ(Now(), t0);
    const SeatViewRec& sv = c.table.SeatView[0];
    EXPECT_EQ(sv.Slot[16].TileCode, 0x25);
    for (int s = 4; s <= 16; ++s)
        EXPECT_TRUE(ShowsFace(Mj(sv.Slot[s].ImageIndex), 7)) << s;
}

struct TurnDownCase {
    bool dealer;
    int singles; // single tiles after three deal rounds
    bool ready;
    bool pauses;
};
class TurnDownTest : public WatchDealTest, public ::testing::WithParamInterface<TurnDownCase> {};

TEST_P(TurnDownTest, TheShownHandTurnsFaceDownForAMomentWhenTheDealEnds) {
    const TurnDownCase tc = GetParam();
    // -1 means that the wild tile is not known yet, so the hand counts as still being dealt.
    c.table.WildTile = -1;
    // Flags use -1 for true and 0 for false.
    c.table.SeatView[0].Dealer = tc.dealer ? -1 : 0;
    c.restore.WatchTableReady = tc.ready ? -1 : 0;
    for (int r = 0; r < 3; ++r)
        Give(0, 4, {0x21, 0x22, 0x23, 0x24});
    std::uint64_t paused = 0;
    for (int n = 0; n < tc.singles; ++n) {
        const std::uint64_t t0 = Now();
        // A single tile travels in the last of the four arguments.
        Give(0, 1, {0, 0, 0, 0x15});
        paused += Now() - t0;
    }
    // The sum can't tell which single caused the pause. For the dealer the two rows together do:
    // none after one single, 800 ms after two.
    EXPECT_EQ(paused, tc.pauses ? 800u : 0u);
    const SeatViewRec& sv = c.table.SeatView[0];
    const int last = sv.FirstConcealed + sv.ConcealedCount - 1;
    // After a pause the tiles still show their backs when the call returns.
    EXPECT_EQ(ShowsFace(Mj(sv.Slot[last].ImageIndex), 7), tc.pauses);
}

INSTANTIATE_TEST_SUITE_P(Deal, TurnDownTest,
                         ::testing::Values(TurnDownCase{false, 1, true, true},   // the non-dealer's 13th
                                           TurnDownCase{true, 1, true, false},   // the dealer's 13th: not yet
                                           TurnDownCase{true, 2, true, true},    // the dealer's 14th
                                           TurnDownCase{false, 1, false, false}) // a table still being restored
);

TEST_F(WatchDealTest, ADrawAfterTheWildTileIsKnownStandsHalfATileApartAndTheNextDrawClosesTheGap) {
    c.table.WildTile = 0x15;
    Give(0, 4, {0x21, 0x22, 0x23, 0x24});
    const SeatViewRec& sv = c.table.SeatView[0];
    // The fifth tile goes to slot 8 and stands 24, half of a 48 wide tile, further right. The next
    // draw pulls it back to 48 * 8 and takes the gap itself at slot 9.
    Give(0, 1, {0, 0, 0, 0x29});
    const Integer first = sv.Slot[8].ImageIndex;
    EXPECT_FLOAT_EQ(Mj(first).Left(), sv.HandLeft + 48 * 8 + 24);
    Give(0, 1, {0, 0, 0, 0x28});
    EXPECT_FLOAT_EQ(Mj(first).Left(), sv.HandLeft + 48 * 8);
    EXPECT_FLOAT_EQ(Mj(sv.Slot[9].ImageIndex).Left(), sv.HandLeft + 48 * 9 + 24);
}

// The wall is taken in pairs from the back, the even number before the odd one: 40 is followed by
// 41, and 41 by 38, the even tile of the pair before. Past the start it wraps round, 1 - 3 + 136 =
// 134.
struct BackCase {
    Integer back;
    Integer next;
};
class ReplacementTest : public WatchDealTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(ReplacementTest, TheTileAfterAKongComesFromTheBackHalfATileApart) {
    const BackCase bc = GetParam();
    c.table.WildTile = -1;
    Give(0, 4, {0x21, 0x22, 0x23, 0x24});
    c.table.WallBack = bc.back;
    // Zero asks for one tile from the back. The draw sets the flag to -1 again, so the one after
    // it comes from the front, which has not moved meanwhile.
    c.table.DrawFromFront = 0;
    const Integer front = c.table.WallFront;
    Give(0, 1, {0, 0, 0, 0x26});
    const SeatViewRec& sv = c.table.SeatView[0];
    EXPECT_EQ(sv.Slot[8].ImageIndex, bc.back);
    EXPECT_FLOAT_EQ(Mj(bc.back).Left(), sv.HandLeft + 48 * 8 + 24);
    EXPECT_EQ(c.table.WallBack, bc.next);
    EXPECT_EQ(c.table.WallFront, front);
    EXPECT_EQ(c.table.DrawFromFront, -1);
}

INSTANTIATE_TEST_SUITE_P(Back, ReplacementTest,
                         ::testing::Values(BackCase{40, 41}, BackCase{41, 38}, BackCase{1, 134}, BackCase{0, 1}));

TEST_F(WatchDealTest, TheOtherSeatsHandsLieFaceDownAlongTheirSides) {
    // The right seat draws first, then the top and the left one, so their first pictures are 10,
    // 14 and 18.
    c.table.WallFront = 10;
    for (int v : {3, 2, 1})
        Give(v, 4);
    struct Row {
        int view;
        Integer firstImage;
        Integer back;
        float w, h;
    };
    // The back is number 7 in each view's block of 36: 36 * 3 + 7 = 115, 36 * 2 + 7 = 79 and 36 +
    // 7 = 43.
    for (const Row& r : {Row{3, 10, 115, 35, 66}, Row{2, 14, 79, 36, 50}, Row{1, 18, 43, 35, 66}}) {
        const SeatViewRec& sv = c.table.SeatView[r.view];
        for (int j = 4; j <= 7; ++j) {
            const Integer img = sv.Slot[j].ImageIndex;
            EXPECT_EQ(img, r.firstImage + j - 4);
            EXPECT_EQ(sv.Slot[j].TileCode, 0);
            EXPECT_TRUE(ShowsFace(Mj(img), r.back));
            EXPECT_FLOAT_EQ(Mj(img).Width(), r.w);
            EXPECT_FLOAT_EQ(Mj(img).Height(), r.h);
            float left = 0, top = 0;
            switch (r.view) {
            case 1:
                left = sv.HandLeft - 5.0f * j, top = sv.HandTop + 17.5f * j;
                break;
            case 2:
                left = sv.HandLeft - 36.0f * j, top = sv.HandTop;
                break;
            default:
                // The right seat's places count one step further than its slots: slot 4 lies five
                // steps up from HandTop.
                left = sv.HandLeft - 5.0f * (j + 1), top = sv.HandTop - 17.5f * (j + 1);
                break;
            }
            EXPECT_FLOAT_EQ(Mj(img).Left(), left) << r.view << " " << j;
            EXPECT_FLOAT_EQ(Mj(img).Top(), top) << r.view << " " << j;
        }
    }
    // The left hand overlaps downwards, each tile over the one before; the right hand upwards, each under it.
    const SeatViewRec& left = c.table.SeatView[1];
    const SeatViewRec& right = c.table.SeatView[3];
    EXPECT_GT(Z(left.Slot[7].ImageIndex), Z(left.Slot[4].ImageIndex));
    EXPECT_LT(Z(right.Slot[7].ImageIndex), Z(right.Slot[4].ImageIndex));

    // A replacement for the right seat takes the same place formula, one slot on.
    c.table.WallBack = 100;
    c.table.DrawFromFront = 0;
    Give(3, 1);
    // The fifth tile is in slot 8 and so lies nine steps up.
    EXPECT_FLOAT_EQ(Mj(100).Top(), right.HandTop - 17.5f * 9);
    EXPECT_EQ(c.table.WallBack, 101);
}

TEST_F(WatchDealTest, ALeftSeatDrawBringsTheWatchedSeatsWildTilesLaidAsideBackInFront) {
    c.table.SeatView[0].WildKongsAside = 2;
    c.table.AsideImages(0, 4) = 120;
    c.table.AsideImages(0, 5) = 121;
    // The left seat gets pictures 30 to 33. The last of them must end up below both wild tiles,
    // and these keep their own order, 121 over 120.
    c.table.WallFront = 30;
    Give(1, 4);
    EXPECT_GT(Z(121), Z(120));
    EXPECT_GT(Z(120), Z(33));
}

TEST_F(WatchDealTest, DeliveriesPastTheHandsSlotsOrNamingNoTileForTheShownHandChangeNothing) {
    SeatViewRec& sv = c.table.SeatView[1];
    sv.ConcealedCount = 11; // slots 4..14: a deal round would need 15..18
    const Integer front = c.table.WallFront;
    Give(1, 4);
    EXPECT_EQ(sv.ConcealedCount, 11);
    // A delivery of two tiles is neither a single nor a round of four and is ignored.
    Give(1, 2);
    EXPECT_EQ(c.table.WallFront, front);

    Give(0, 1, {0, 0, 0, 0});
    // One 0 among the four codes rejects the whole round, so no tile of it is laid and the wall
    // stays put.
    Give(0, 4, {0x21, 0x00, 0x23, 0x24});
    EXPECT_EQ(c.table.SeatView[0].ConcealedCount, 0);
    EXPECT_EQ(c.table.WallFront, front);
    // A single still fits, in slot 15, which shows that the refused deliveries have not blocked
    // the seat.
    Give(1, 1);
    EXPECT_EQ(sv.ConcealedCount, 12);
}

} // namespace
} // namespace qm::test
