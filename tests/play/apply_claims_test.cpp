/*
 * Checks how a confirmed call of the own seat rebuilds that seat's slots, counters and pictures.
 * The tests stand a hand with slot s on picture 20 + s, put a discard in play where the call takes
 * one, may send a claim, and then hand the confirmation to ShowCall through Call. Pictures keep
 * their numbers while slots move, so the list of run pictures tells which tiles left the hand.
 * NewHand has to come before another hand is laid in the same test; refused calls need no reset,
 * as they must leave the table as it was.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "play/call_fixture.h"
#include "play/claims.h"

namespace qm::test {
namespace {

// Position checks for view 0 at full table size, where standing tiles are 48 wide; the scaled test
// further down compares its places itself.
class OwnMeldTest : public CallTest {
protected:
    using CallTest::CallTest;
    // Every concealed tile stands at its own slot's place on the hand line.
    void ExpectRunOnItsSlots() {
        // The slot number alone fixes the place: slot 7 must stand at HandLeft + 336 whichever
        // picture it now holds. A run that was renumbered without being moved fails here.
        const SeatViewRec& sv = c.table.SeatView[0];
        for (int s = sv.FirstConcealed; s < sv.FirstConcealed + sv.ConcealedCount; ++s) {
            const plat::Image& p = Mj(sv.Slot[s].ImageIndex);
            EXPECT_FLOAT_EQ(p.Left(), sv.HandLeft + 48.0f * s) << "slot " << s;
            EXPECT_FLOAT_EQ(p.Top(), sv.HandTop) << "slot " << s;
        }
    }
    // The meld tile of slot s on the meld row, meld size, with the face.
    void ExpectMeldTile(int s, int face) {
        const plat::Image& p = Mj(c.table.SeatView[0].Slot[s].ImageIndex);
        // Meld slots count from 1 in steps of 43, so slot 1 lies at 19 + 86 = 105 and slot 3 at
        // 191.
        EXPECT_FLOAT_EQ(p.Left(), 19 + 43.0f * (s + 1)) << "meld slot " << s;
        EXPECT_FLOAT_EQ(p.Top(), 564);
        EXPECT_TRUE(ShowsFace(p, face)) << "meld slot " << s;
    }
};

std::vector<Integer> Images(std::initializer_list<int> l) {
    return std::vector<Integer>(l.begin(), l.end());
}

// Own hands, pictures 20 + slot: 4 and 5 are 8筒 1..2, 6 4万, 7 8 more 筒, 9 6万, 10.. 条.
TEST_F(OwnMeldTest, EachConfirmedClaimLaysItsMeldAndClosesUpTheRun) {
    // f, cc and me are the FirstConcealed, ConcealedCount and MeldEnd expected afterwards. claim
    // runs before the confirmation, more after the common checks. The lambdas capture by
    // reference, which holds because they run inside this test body.
    const struct {
        const char* what;
        int first;
        std::vector<Integer> codes;
        std::function<void()> claim;
        Integer op;
        std::array<Integer, 3> tiles;
        std::vector<Integer> run; // pictures of the new run, in slot order
        int f, cc, me;
        std::function<void()> more;
    } cases[] = {
        {"chi 4万 6万 on 5万, pair in slots 6 and 9",
         4,
         {0x81, 0x82, 0x44, 0x83, 0x84, 0x46, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27},
         [&] {
             // Slots 6 and 9 are not neighbours, so the run has two separate gaps to close.
             DiscardInPlay(0x45, 100, 1);
             c.table.MyChiArg[0] = 6;
             c.table.MyChiArg[1] = 9;
             SendChi(c, 6, 9);
         },
         OpChi,
         {0x44, 0x45, 0x46},
         Images({24, 25, 27, 28, 30, 31, 32, 33, 34, 35, 36}),
         7,
         11,
         6,
         [&] {
             // Shown in the confirmation's order, not the claim's (4, 6, 5).
             ExpectMeldTile(1, PictureIndex(0, 0x44));
             ExpectMeldTile(2, PictureIndex(0, 0x45));
             // Slot 3 ends up with the discard's picture 100, which lay there as 5万 and now shows
             // 6万: faces are set anew from the confirmed triple and do not travel with the
             // pictures.
             ExpectMeldTile(3, PictureIndex(0, 0x46));
             EXPECT_EQ(c.table.SeatView[0].Slot[3].ImageIndex, 100);
         }},
        {"peng 5筒, pair in slots 6 and 7",
         4,
         {0x81, 0x82, 0x85, 0x85, 0x84, 0x86, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27},
         [&] {
             // The pair is on pictures 26 and 27, so the run goes from 25 straight to 28.
             DiscardInPlay(0x85, 100, 2);
             SendPeng(c, 0x85);
         },
         OpPeng,
         {0x85, 0x85, 0x85},
         Images({24, 25, 28, 29, 30, 31, 32, 33, 34, 35, 36}),
         7,
         11,
         6,
         [&] {
             for (int s = 1; s <= 3; ++s)
                 ExpectMeldTile(s, PictureIndex(0, 0x85));
         }},
        {"kong on 5筒 with slots 8..10",
         4,
         {0x81, 0x82, 0x83, 0x84, 0x85, 0x85, 0x85, 0x86, 0x21, 0x22, 0x23, 0x24, 0x25},
         [&] {
             // The three 5筒 stand on pictures 28 to 30; MyKongArg[0] names the first of their
             // slots.
             DiscardInPlay(0x85, 100, 3);
             c.table.MyKongArg[0] = 8;
             SendKong(c, 8);
         },
         OpKong,
         {0x85, 0x85, 0x85},
         Images({24, 25, 26, 27, 31, 32, 33, 34, 35, 36}),
         7,
         10,
         6,
         [&] {
             for (int s = 1; s <= 3; ++s)
                 EXPECT_TRUE(ShowsFace(Mj(c.table.SeatView[0].Slot[s].ImageIndex), PictureIndex(0, 0x85)));
             // The discard lies raised on the middle meld tile.
             const plat::Image& q = Mj(100);
             // The discard came from the centre at 36 x 50, so its size has to change to the own
             // meld's 45 x 60 together with its place.
             EXPECT_FLOAT_EQ(q.Left(), Mj(c.table.SeatView[0].Slot[2].ImageIndex).Left());
             EXPECT_FLOAT_EQ(q.Top(), 564 - 18);
             EXPECT_FLOAT_EQ(q.Width(), 45);
             EXPECT_FLOAT_EQ(q.Height(), 60);
             EXPECT_TRUE(ShowsFace(q, PictureIndex(0, 0x85)));
         }},
        {"concealed kong 7条 of slots 8..11",
         4,
         {0x81, 0x82, 0x83, 0x84, 0x27, 0x27, 0x27, 0x27, 0x85, 0x86, 0x87, 0x88, 0x89, 0x11},
         [&] {
             // The hand has 14 tiles, in slots 4 to 17, and no discard is laid out: all four kong
             // tiles, pictures 28 to 31, come from the hand.
             c.table.MyKongArg[0] = 8;
             SendConcealedKong(c, 8);
         },
         OpConcealedKong,
         {0x27, 0x27, 0x27},
         Images({24, 25, 26, 27, 32, 33, 34, 35, 36, 37}),
         7,
         10,
         6,
         [&] {
             for (int s = 1; s <= 3; ++s) {
                 const plat::Image& p = Mj(c.table.SeatView[0].Slot[s].ImageIndex);
                 EXPECT_TRUE(ShowsFace(p, 8)) << "a back";
                 EXPECT_FLOAT_EQ(p.Width(), 45);
             }
             // The fourth tile (former slot 11) lies face up on the three backs and is the tile in play.
             EXPECT_EQ(c.table.LastTileImage, 31);
             EXPECT_FLOAT_EQ(Mj(31).Top(), 564 - 18);
             EXPECT_TRUE(ShowsFace(Mj(31), PictureIndex(0, 0x27)));
         }},
        {"added kong 2条 from slot 9",
         7,
         {0x81, 0x82, 0x22, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x11, 0x12},
         [&] {
             // The peng to be extended must be there first: slots 1 to 3 on pictures 61 to 63,
             // clear of the hand's 27 to 37, with MeldEnd at 6 to match.
             SeatViewRec& sv = c.table.SeatView[0];
             sv.MeldEnd = 6;
             for (int s = 1; s <= 3; ++s) {
                 sv.Slot[s] = {SlotPeng, 0x22, static_cast<Integer>(60 + s)};
                 Mj(60 + s).Move(19 + 43.0f * (s + 1), 564, 45, 60);
             }
             // Slot 9 holds the fourth 2条 on picture 29. The confirmation carries the code in its
             // third entry only.
             c.table.MyKongArg[0] = 9;
             SendAddKong(c, 9);
         },
         OpAddedKong,
         {0, 0, 0x22},
         Images({27, 28, 30, 31, 32, 33, 34, 35, 36, 37}),
         7,
         10,
         6,
         [&] {
             EXPECT_EQ(c.table.LastTile, 0x22);
             EXPECT_EQ(c.table.LastTileImage, 29);
             // On the peng's middle tile, 18 units up.
             EXPECT_FLOAT_EQ(Mj(29).Left(), Mj(62).Left());
             EXPECT_FLOAT_EQ(Mj(29).Top(), 564 - 18);
             EXPECT_TRUE(ShowsFace(Mj(29), PictureIndex(0, 0x22)));
         }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // Also clears MyChiArg and MyKongArg, so no case can lean on the claim of the one before.
        NewHand();
        OwnHand(k.first, k.codes);
        k.claim();
        Sent();
        Call(k.op, 0, k.tiles);
        const SeatViewRec& sv = c.table.SeatView[0];
        EXPECT_EQ(RunImages(0), k.run);
        // A new meld moves the start of the run from 4 to 7. Chi and peng leave 13 - 2 = 11 tiles
        // in slots 7 to 17, the kongs 10 in slots 7 to 16. The added kong uses no new meld slots,
        // so its run begins at 7 before and after.
        EXPECT_EQ(sv.FirstConcealed, k.f);
        EXPECT_EQ(sv.ConcealedCount, k.cc);
        EXPECT_EQ(sv.MeldEnd, k.me);
        EXPECT_EQ(c.table.TileWidth[0], 48);
        EXPECT_EQ(c.table.TileHeight[0], 78);
        ExpectRunOnItsSlots();
        k.more();
    }
}

// The same table at scale 0.78125, where tile sizes are whole numbers: 48 becomes 37.5 and then
// 38, 45 becomes 35 and 60 becomes 47. The constructor and SetUpTable are given the same factor.
class SmallOwnMeldTest : public OwnMeldTest {
protected:
    SmallOwnMeldTest() : OwnMeldTest(0.78125f) {}
    void SetUp() override { SetUpTable(0.78125f); }
};

TEST_F(SmallOwnMeldTest, TheMeldStepsAndStandingWidthsScale) {
    // OwnHand stands tiles 48 apart at any scale, which is why the pictures are moved again before
    // the claim.
    OwnHand(4, {0x81, 0x82, 0x44, 0x83, 0x84, 0x46, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27});
    SeatViewRec& sv = c.table.SeatView[0];
    // Re-stand the pictures at the small standing width (38).
    for (int s = 4; s <= 16; ++s)
        Mj(20 + s).Move(sv.HandLeft + 38.0f * s, sv.HandTop, 38, 61);
    DiscardInPlay(0x45, 100, 1);
    c.table.MyChiArg[0] = 6;
    c.table.MyChiArg[1] = 9;
    SendChi(c, 6, 9);
    Call(OpChi, 0, {0x44, 0x45, 0x46});
    EXPECT_EQ(c.table.TileWidth[0], 38);
    // The step is the rounded 38, not 37.5, so slot 17 stands at HandLeft + 646.
    for (int s = 7; s <= 17; ++s)
        EXPECT_FLOAT_EQ(Mj(sv.Slot[s].ImageIndex).Left(), sv.HandLeft + 38.0f * s) << s;
    // Meld size 35 x 47; steps of 35 - 2 x 0.78125.
    const plat::Image& m1 = Mj(sv.Slot[1].ImageIndex);
    // The overlap of 2 is scaled without rounding: 35 - 1.5625 = 33.4375, so slot 1 lies at
    // HandLeft + 66.875.
    EXPECT_FLOAT_EQ(m1.Left(), sv.HandLeft + 2 * (35 - 2 * 0.78125f));
    EXPECT_FLOAT_EQ(m1.Width(), 35);
    EXPECT_FLOAT_EQ(m1.Height(), 47);
}

TEST_F(OwnMeldTest, AConfirmationOtherThanTheClaimSentIsLaidFromItsOwnTiles) {
    const std::vector<Integer> hand = {0x81, 0x82, 0x43, 0x44, 0x84, 0x46, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27};
    // The claim sent was 4万 6万 (slots 7 and 9), the server grants 3万 4万 5万: slots 6 and 7.
    OwnHand(4, hand);
    DiscardInPlay(0x45, 100, 1);
    c.table.MyChiArg[0] = 7;
    c.table.MyChiArg[1] = 9;
    SendChi(c, 7, 9);
    Call(OpChi, 0, {0x43, 0x44, 0x45});
    // Picture 29, the claimed 6万, stays in the run while 26 and 27 leave it: the confirmed triple
    // outweighs the slots in MyChiArg.
    EXPECT_EQ(RunImages(0), Images({24, 25, 28, 29, 30, 31, 32, 33, 34, 35, 36}));
    EXPECT_EQ(c.table.SeatView[0].Slot[1].ImageIndex, 26);
    EXPECT_EQ(c.table.SeatView[0].Slot[2].ImageIndex, 27);
    EXPECT_EQ(c.table.SeatView[0].Slot[3].ImageIndex, 100);
    ExpectRunOnItsSlots();

    // No claim sent at all (stale options from an earlier prompt): the triple is made from the hand.
    NewHand();
    OwnHand(4, {0x81, 0x82, 0x85, 0x85, 0x84, 0x86, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27});
    DiscardInPlay(0x85, 100, 2);
    // Slot 11 holds 0x22, so a peng that trusted this leftover argument would take the wrong
    // tiles.
    c.table.MyKongArg[0] = 11;
    Call(OpPeng, 0, {0x85, 0x85, 0x85});
    EXPECT_EQ(RunImages(0), Images({24, 25, 28, 29, 30, 31, 32, 33, 34, 35, 36}));
    for (int s = 1; s <= 3; ++s)
        ExpectMeldTile(s, PictureIndex(0, 0x85));
    EXPECT_EQ(c.table.SeatView[0].Slot[3].ImageIndex, 100);

    // An exposed kong whose chosen slot no longer holds the tile.
    NewHand();
    OwnHand(4, {0x81, 0x82, 0x83, 0x84, 0x85, 0x85, 0x85, 0x86, 0x21, 0x22, 0x23, 0x24, 0x25});
    DiscardInPlay(0x85, 100, 3);
    // Slot 4 holds 0x81; the three 5筒 have to be found in slots 8 to 10, hence picture 28 in the
    // first meld slot.
    c.table.MyKongArg[0] = 4;
    Call(OpKong, 0, {0x85, 0x85, 0x85});
    EXPECT_EQ(RunImages(0), Images({24, 25, 26, 27, 31, 32, 33, 34, 35, 36}));
    EXPECT_EQ(c.table.SeatView[0].Slot[1].ImageIndex, 28);
    ExpectRunOnItsSlots();
}

TEST_F(OwnMeldTest, AConfirmationTheHandCannotMakeIsRefusedWhole) {
    OwnHand(4, {0x81, 0x82, 0x43, 0x44, 0x84, 0x46, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27});
    // With 5万 in play, the first chi leaves it out, the second needs a 7万 that is not held, and
    // the peng finds no 5万 in the hand.
    DiscardInPlay(0x45, 100, 1);
    const struct {
        const char* what;
        Integer op;
        std::array<Integer, 3> tiles;
    } cases[] = {
        {"chi without the tile in play", OpChi, {0x42, 0x43, 0x44}},
        {"chi of tiles not held", OpChi, {0x45, 0x46, 0x47}},
        {"peng without a pair", OpPeng, {0x45, 0x45, 0x45}},
        {"kong without three", OpKong, {0x44, 0x44, 0x44}},
        {"concealed kong without four", OpConcealedKong, {0x21, 0x21, 0x21}},
        {"added kong of a tile not held", OpAddedKong, {0, 0, 0x15}},
    };
    // The cases share one hand without NewHand, which works only as long as each refusal changes
    // nothing. The snapshot compares slots, counters and the place, size and visibility of the 136
    // pictures.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const Snapshot before = Take();
        Call(k.op, 0, k.tiles);
        EXPECT_TRUE(Take() == before);
    }
}

} // namespace
} // namespace qm::test
