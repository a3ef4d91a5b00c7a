/*
 * Checks what a chi, peng or kong does to the watched seat when its hand is shown face up. Each
 * case lays out a run, puts a discard of the left seat in play, makes the call and then reads the
 * seat's slots and pictures back. A picture is tied to its tile, so picture numbers reveal which
 * copy of a tile went into the meld and which stayed. A separate test follows the fourth tile of a
 * kong.
 */
#include <gtest/gtest.h>

#include <vector>

#include "watch/watch_fixture.h"

namespace qm::test {
namespace {

// The watched seat's shown run before and after an operation, the meld's slot states and which of the run's
// pictures went into the triple (by their slot in the run before; -1 the claimed discard).
struct MeldCase {
    const char* name;
    Integer op;
    std::vector<Integer> run;
    // t2 is also the tile laid as the discard in play, so for a chi it is the claimed one: 0x22
    // and 0x23 from the hand, 0x24 from the table.
    Integer t0, t1, t2;
    std::vector<Integer> after;
    std::vector<int> tripleFrom;
    Integer state;
};

class ShownMeldTest : public WatchTest, public ::testing::WithParamInterface<MeldCase> {};

TEST_P(ShownMeldTest, TheRunClosesUpAndEveryPictureMovesWithItsTile) {
    const MeldCase mc = GetParam();
    Hand(0, mc.run, 60);
    const SeatViewRec& sv = c.table.SeatView[0];
    // Gives the pictures known starting places, so one left behind when its tile changes slot
    // fails the Left check below.
    for (int s = 4; s < 4 + static_cast<int>(mc.run.size()); ++s)
        Mj(60 + s).Move(sv.HandLeft + 48 * s, sv.HandTop);
    // Picture 100 lies in play for concealed kongs too, where it must stay out of the triple.
    DiscardInPlay(1, 100, mc.t2);
    Call(0, mc.op, mc.t0, mc.t1, mc.t2);
    EXPECT_EQ(Run(0), mc.after);
    // Each tile left in the run stands at its own slot of the standing hand.
    for (int s = sv.FirstConcealed; s < sv.FirstConcealed + sv.ConcealedCount; ++s)
        EXPECT_FLOAT_EQ(Mj(sv.Slot[s].ImageIndex).Left(), sv.HandLeft + 48 * s) << s;
    for (int j = 0; j < 3; ++j) {
        const HandSlot& slot = sv.Slot[1 + j];
        // The run starts at slot 4 with picture 64, so index 2 of the run before is picture 66.
        EXPECT_EQ(slot.ImageIndex, mc.tripleFrom[j] < 0 ? 100 : 64 + mc.tripleFrom[j]) << j;
        EXPECT_EQ(slot.SlotState, mc.state) << j;
    }
    EXPECT_EQ(sv.MeldEnd, 6);
}

// Copies are chosen by position: the chi with two 0x22 takes index 0, while the peng skips the
// single 0x22 at index 0 for the adjacent pair at 2 and 3. The last case fills slots 4 to 17, so
// its kong ends at the last tile of the run.
INSTANTIATE_TEST_SUITE_P(
    Ops, ShownMeldTest,
    ::testing::Values(
        MeldCase{"ChiSideBySide", OpChi, {0x81, 0x22, 0x23, 0x85}, 0x22, 0x23, 0x24, {0x81, 0x85}, {1, 2, -1}, SlotChi},
        MeldCase{"ChiWithATileBetween",
                 OpChi,
                 {0x81, 0x22, 0x85, 0x23, 0x89},
                 0x22,
                 0x23,
                 0x24,
                 {0x81, 0x85, 0x89},
                 {1, 3, -1},
                 SlotChi},
        MeldCase{"ChiTakesTheLeftmostCopy",
                 OpChi,
                 {0x22, 0x22, 0x23, 0x85},
                 0x22,
                 0x23,
                 0x21,
                 {0x22, 0x85},
                 {0, 2, -1},
                 SlotChi},
        MeldCase{"PengAfterAnEqualSingle",
                 OpPeng,
                 {0x22, 0x81, 0x22, 0x22, 0x85},
                 0x22,
                 0x22,
                 0x22,
                 {0x22, 0x81, 0x85},
                 {2, 3, -1},
                 SlotPeng},
        MeldCase{"KongOnADiscard",
                 OpKong,
                 {0x11, 0x47, 0x47, 0x47, 0x85},
                 0x47,
                 0x47,
                 0x47,
                 {0x11, 0x85},
                 {1, 2, 3},
                 SlotExposedKong},
        MeldCase{"ConcealedKongInTheMiddle",
                 OpConcealedKong,
                 {0x11, 0x12, 0x47, 0x47, 0x47, 0x47, 0x85, 0x89},
                 0x47,
                 0x47,
                 0x47,
                 {0x11, 0x12, 0x85, 0x89},
                 {2, 3, 4},
                 SlotConcealedKong},
        MeldCase{"ConcealedKongOfTheFourRightmostOfAFullRun",
                 OpConcealedKong,
                 {0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x21, 0x22, 0x23, 0x47, 0x47, 0x47, 0x47},
                 0x47,
                 0x47,
                 0x47,
                 {0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x21, 0x22, 0x23},
                 {10, 11, 12},
                 SlotConcealedKong}),
    [](const ::testing::TestParamInfo<MeldCase>& i) { return std::string(i.param.name); });

// The hand's three copies form the triple, so the claimed picture 100 becomes the fourth tile,
// raised 18 above the hand line. Five tiles less three leave two.
TEST_F(WatchTest, AShownKongsFourthTileIsTheClaimedDiscardOrTheHandsFourth) {
    Hand(0, {0x11, 0x47, 0x47, 0x47, 0x85}, 60);
    DiscardInPlay(1, 100, 0x47);
    Call(0, OpKong, 0x47, 0x47, 0x47);
    EXPECT_EQ(c.table.LastTileImage, 100);
    EXPECT_FLOAT_EQ(Mj(100).Top(), c.table.SeatView[0].HandTop - 18);
    EXPECT_TRUE(ShowsFace(Mj(100), 9 * 2 + 7 - 1));
    EXPECT_EQ(c.table.SeatView[0].ConcealedCount, 2);
}

} // namespace
} // namespace qm::test
