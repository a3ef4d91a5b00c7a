/*
 * Checks SortHand on hands written straight into a seat's slots: the order the tile codes end in,
 * the number of wild tiles counted and the pictures loaded again. Sorting moves codes between
 * slots while a slot keeps its picture and state, so codes and pictures are checked apart from
 * each other. A picture's change serial moves when a face is loaded into it, so equal serials
 * before and after a call show that the picture was not redrawn.
 */
#include <gtest/gtest.h>

#include <vector>

#include "table/arrange.h"
#include "table/resets.h"
#include "table/table_fixture.h"

namespace qm::test {
namespace {

class ArrangeTest : public TableTest {
protected:
    void SetUp() override {
        LayOut(c, 1.0f);
        ResetGameState(c);
    }
    // The concealed run of a view from slot 4, each slot on picture 10 * view + slot.
    void Hand(int view, std::vector<Integer> codes) {
        SeatViewRec& sv = c.table.SeatView[view];
        sv.FirstConcealed = 4;
        sv.ConcealedCount = static_cast<Integer>(codes.size());
        for (std::size_t i = 0; i < codes.size(); ++i) {
            // Slot s of a view is tied to picture 10 × view + s, so slot 4 is picture 4 for view 0
            // and picture 24 for view 2. Just the record is written; no face is loaded until the
            // hand is sorted.
            HandSlot& s = sv.Slot[4 + static_cast<long>(i)];
            s = {SlotConcealed, codes[i], static_cast<Integer>(10 * view + 4 + i)};
        }
    }
    std::vector<Integer> Run(int view) {
        const SeatViewRec& sv = c.table.SeatView[view];
        std::vector<Integer> out;
        for (int s = sv.FirstConcealed; s < sv.FirstConcealed + sv.ConcealedCount; ++s)
            out.push_back(sv.Slot[s].TileCode);
        return out;
    }
    void Wild(Integer a, Integer b, Integer c3, Integer d) {
        c.table.WildTiles[0] = a, c.table.WildTiles[1] = b, c.table.WildTiles[2] = c3, c.table.WildTiles[3] = d;
    }
    std::uint64_t Serial(int image) { return f.MJ_Image[image].ChangeSerial(); }
};

using V = std::vector<Integer>;

// The high digit of a code is the suit and the low digit the rank. Suits run 8, 4, 2, 1 and ranks
// upward, so 23 21 47 17 89 without wild tiles becomes 89 47 21 23 17. Wild tiles go in front
// whatever their suit: in the last case 26 26 27 28 stand before 41, though suit 4 otherwise
// precedes suit 2.
TEST_F(ArrangeTest, SortsBySuitThenRankWithTheWildTilesFirst) {
    const struct {
        const char* what;
        V hand;
        V wild;
        V expected;
        int wildCount;
    } cases[] = {
        {"one wild 3万", {0x22, 0x85, 0x43, 0x11, 0x81}, {0x26, 0x27, 0x43, 0}, {0x43, 0x81, 0x85, 0x22, 0x11}, 1},
        {"winds wild, in their order",
         {0x29, 0x14, 0x11, 0x85, 0x11},
         {0x11, 0x12, 0x13, 0x14},
         {0x11, 0x11, 0x14, 0x85, 0x29},
         3},
        {"no wild tile in the hand",
         {0x23, 0x21, 0x47, 0x17, 0x89},
         {0x26, 0x27, 0x28, 0},
         {0x89, 0x47, 0x21, 0x23, 0x17},
         0},
        {"wilds of two entries",
         {0x28, 0x26, 0x41, 0x26, 0x27},
         {0x26, 0x27, 0x28, 0},
         {0x26, 0x26, 0x27, 0x28, 0x41},
         4},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Hand(0, k.hand);
        Wild(k.wild[0], k.wild[1], k.wild[2], k.wild[3]);
        SortHand(c, 0, c.table.SeatView[0].ConcealedCount);
        EXPECT_EQ(Run(0), k.expected);
        EXPECT_EQ(c.table.SeatView[0].WildCount, k.wildCount);
        // Slots keep their pictures and states; each picture shows its slot's new tile in the large faces.
        for (int s = 4; s < 9; ++s) {
            const HandSlot& slot = c.table.SeatView[0].Slot[s];
            EXPECT_EQ(slot.ImageIndex, s);
            EXPECT_EQ(slot.SlotState, SlotConcealed);
            EXPECT_TRUE(ShowsFace(f.MJ_Image[s], PictureIndex(4, slot.TileCode))) << s;
        }
    }
}

TEST_F(ArrangeTest, LeavesTheDrawnTileWhenAskedForOneLess) {
    Hand(0, {0x29, 0x21, 0x25, 0x81});
    Wild(0x11, 0x12, 0x13, 0x14);
    c.table.WildTile = 1;
    const auto lastSerial = Serial(7);
    // A count of 3 covers slots 4 to 6. The 81 in slot 7 would come first in a full sort, so
    // finding it last, with its picture untouched, shows that the sort stops at the count.
    SortHand(c, 0, 3);
    EXPECT_EQ(Run(0), (V{0x21, 0x25, 0x29, 0x81}));
    EXPECT_EQ(Serial(7), lastSerial);
}

TEST_F(ArrangeTest, EmptyRunOnlyClearsTheWildCount) {
    Hand(0, {0x29, 0x21});
    c.table.SeatView[0].WildCount = 3;
    const auto s4 = Serial(4);
    SortHand(c, 0, 0);
    EXPECT_EQ(Run(0), (V{0x29, 0x21}));
    EXPECT_EQ(c.table.SeatView[0].WildCount, 0);
    EXPECT_EQ(Serial(4), s4);
}

TEST_F(ArrangeTest, DuringPlayRedrawsOnlyTheSlotsThatChanged) {
    Hand(0, {0x21, 0x29, 0x22, 0x85});
    Wild(0x26, 0x27, 0x28, 0);
    c.table.WildTile = 1;
    std::vector<std::uint64_t> before;
    for (int s = 4; s < 8; ++s)
        before.push_back(Serial(s));
    SortHand(c, 0, 4); // 85 21 22 29: every slot but none... slot 4 changes, 5..7 change
    EXPECT_EQ(Run(0), (V{0x85, 0x21, 0x22, 0x29}));
    EXPECT_NE(Serial(4), before[0]);
    EXPECT_NE(Serial(5), before[1]);
    EXPECT_EQ(Serial(6), before[2]); // 22 stays in slot 6
    EXPECT_NE(Serial(7), before[3]);

    // Sorted already: nothing is loaded at all.
    for (int s = 4; s < 8; ++s)
        before[s - 4] = Serial(s);
    SortHand(c, 0, 4);
    for (int s = 4; s < 8; ++s)
        EXPECT_EQ(Serial(s), before[s - 4]) << s;

    // During the deal the hand was face down: every slot gets its face.
    c.table.WildTile = -1;
    // The codes are the same and in the same slots as in the call before; the difference is
    // WildTile. At 1 a slot whose code stays is skipped, at -1 it is loaded all the same.
    SortHand(c, 0, 4);
    for (int s = 4; s < 8; ++s)
        EXPECT_NE(Serial(s), before[s - 4]) << s;
}

TEST_F(ArrangeTest, OtherViewsUseTheirOwnPictureSet) {
    for (int view = 1; view <= 3; ++view) {
        Hand(view, {0x43, 0x12});
        Wild(0x26, 0x27, 0x28, 0);
        SortHand(c, static_cast<Byte>(view), 2);
        EXPECT_EQ(Run(view), (V{0x43, 0x12}));
        // A view has 36 pictures of its own. 0x43 lies at suit offset 18 plus rank 3 - 1 = 2, and
        // 0x12 at offset 0 plus 1, so view 1 shows pictures 56 and 37.
        EXPECT_TRUE(ShowsFace(f.MJ_Image[10 * view + 4], 36 * view + 18 + 2)) << view;
        EXPECT_TRUE(ShowsFace(f.MJ_Image[10 * view + 5], 36 * view + 1)) << view;
    }
}

TEST_F(ArrangeTest, UnknownTilesOfAnotherSeatAreNotWild) {
    // The other seats' concealed codes are 0 until revealed; a 0 ending WildTiles is no wild tile.
    Hand(2, {0, 0, 0});
    Wild(0x26, 0x27, 0x28, 0);
    SortHand(c, 2, 3);
    EXPECT_EQ(c.table.SeatView[2].WildCount, 0);
}

TEST_F(ArrangeTest, ViewPastTheFourSeatsIsARunTimeError) {
    EXPECT_THROW(SortHand(c, 4, 1), plat::RuntimeError);
}

} // namespace
} // namespace qm::test
