/*
 * Sends claims, kongs and wins through Call and checks what they leave behind in the table's seat
 * records and on the tile pictures: place, size, face and stacking. View 0 is the watched seat, 1
 * the left, 2 the top and 3 the right one. A test lays out a hand first, then puts a discard in
 * play if the operation claims one, then makes the call. The simulated clock tells whether an
 * announcement ran: it moves on by 2000 ms for one and stands still otherwise. Slots, codes and
 * pictures are separate, so a tile that changes slot keeps its picture number.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/process.h"
#include "settle/score_forms.h"
#include "settle/settlement.h"
#include "table/pictures.h"
#include "watch/watch_fixture.h"

namespace qm::test {
namespace {

// Lies above the pictures that hand tiles get in these tests, the highest being 60 + 17 = 77, so
// the discard can't share a picture with one of them.
constexpr Integer kDiscardImage = 100;

class WatchCallTest : public WatchTest {
protected:
    // A face-down run of n tiles for a side or top seat, slot s on picture 18 * view + s.
    void HiddenRun(int view, int n) { Hand(view, std::vector<Integer>(static_cast<std::size_t>(n), 0), 18 * view); }
    // The picture numbers of the concealed run in slot order. Comparing them before and after a
    // call shows which physical tiles moved, which the codes can't show for hidden seats, where
    // they are all 0.
    std::vector<Integer> Images(int view) {
        const SeatViewRec& sv = c.table.SeatView[view];
        std::vector<Integer> out;
        for (int s = sv.FirstConcealed; s < sv.FirstConcealed + sv.ConcealedCount; ++s)
            out.push_back(sv.Slot[s].ImageIndex);
        return out;
    }
    ScoreForm& Score() { return *ScoreWindow(c); }
    // Compares the fields that an operation on a hand or its pool would change; the place of the
    // hand and the dealer flag are left out.
    static bool Same(const SeatViewRec& a, const SeatViewRec& b) {
        return a.Slot == b.Slot && a.MeldEnd == b.MeldEnd && a.FirstConcealed == b.FirstConcealed &&
               a.ConcealedCount == b.ConcealedCount && a.RedKongsAside == b.RedKongsAside &&
               a.WildKongsAside == b.WildKongsAside && a.PoolLeft == b.PoolLeft && a.PoolTop == b.PoolTop;
    }
};

// ---- announcement ----

TEST_F(WatchCallTest, AnotherSeatsClaimShowsItsBubbleAndWordForTwoSecondsThenLaysTheMeld) {
    HiddenRun(1, 13);
    DiscardInPlay(2, kDiscardImage, 0x23);
    bool bubbleSeen = false, wordSeen = false;
    float bubbleLeft = 0, bubbleTop = 0;
    // The bubble is up only while Call is running, so it has to be sampled from inside, at a
    // repaint. Each repaint overwrites the samples, so they hold the state of the last one.
    fake.loop.SetRepaintHook([&] {
        bubbleSeen = f.Speak[0].Visible();
        wordSeen = f.Words.Visible() && Z(f.Words) > Z(f.Speak[0]);
        bubbleLeft = f.Speak[0].Left();
        bubbleTop = f.Speak[0].Top();
    });
    const std::uint64_t t0 = Now();
    Call(1, OpPeng, 0x23, 0x23, 0x23);
    // Taken off before the next Call, which would otherwise overwrite the samples; the hook also
    // refers to locals of this test.
    fake.loop.SetRepaintHook(nullptr);
    EXPECT_EQ(Now() - t0, 2000u);
    EXPECT_TRUE(bubbleSeen);
    EXPECT_TRUE(wordSeen);
    EXPECT_FLOAT_EQ(bubbleLeft, 8);
    EXPECT_FLOAT_EQ(bubbleTop, 310);
    EXPECT_FALSE(f.Speak[0].Visible());
    EXPECT_FALSE(f.Words.Visible());
    // Hiding the word leaves its picture loaded, and the chi below relies on that.
    EXPECT_TRUE(SamePicture(f.Words.Picture(), 184)); // 碰
    EXPECT_EQ(c.table.SeatView[1].MeldEnd, 7);

    // A chi names no word picture: the bubble shows the word of the last claim.
    HiddenRun(3, 13);
    DiscardInPlay(2, 101, 0x24);
    Call(3, OpChi, 0x22, 0x23, 0x24);
    EXPECT_TRUE(SamePicture(f.Words.Picture(), 184));
}

TEST_F(WatchCallTest, TheWatchedSeatsClaimsAndClaimsDuringTheRestoreAreLaidWithoutAnnouncement) {
    Hand(0, {0x22, 0x22, 0x81, 0x85}, 60);
    DiscardInPlay(1, kDiscardImage, 0x22);
    std::uint64_t t0 = Now();
    Call(0, OpPeng, 0x22, 0x22, 0x22);
    EXPECT_EQ(Now(), t0);
    EXPECT_EQ(c.table.SeatView[0].MeldEnd, 6);

    // Zero means that the table is still being restored; the claim is then laid at once, even for
    // a seat that would normally be announced.
    c.restore.WatchTableReady = 0;
    HiddenRun(2, 13);
    // The result is 0x21, the tile that the peng below names.
    DiscardInPlay(1, 101, 0x31 - 0x10);
    t0 = Now();
    Call(2, OpPeng, 0x21, 0x21, 0x21);
    EXPECT_EQ(Now(), t0);
    EXPECT_FALSE(f.Speak[1].Visible());
    EXPECT_EQ(c.table.SeatView[2].MeldEnd, 7);
}

TEST_F(WatchCallTest, APassIsNoCallAndIsNotAnnounced) {
    HiddenRun(2, 13);
    const std::uint64_t t0 = Now();
    Call(2, OpPass, 0, 0, 0);
    EXPECT_EQ(Now(), t0);
    EXPECT_FALSE(f.Speak[1].Visible());
    EXPECT_EQ(c.table.SeatView[2].ConcealedCount, 13);
}

TEST_F(WatchCallTest, CallWordsAndVoicesByOperation) {
    struct Row {
        Integer op, tile;
        Integer entry;
        std::string clip;
    };
    const Integer wild = 0x46;
    // An added kong has three outcomes: the red dragon 0x15, the wild tile, and any other tile,
    // which shares its clip with the plain kong but not its entry. A pass gives entry -1 and an
    // empty clip.
    for (const Row& r :
         {Row{OpChi, 0x23, 0, "01"}, Row{OpPeng, 0x23, 1, "02"}, Row{OpKong, 0x23, 2, "03"},
          Row{OpConcealedKong, wild, 3, "06"}, Row{OpAddedKong, 0x15, 4, "04"}, Row{OpAddedKong, wild, 5, "05"},
          Row{OpAddedKong, 0x23, 6, "03"}, Row{OpHu, 0x23, 7, "09"}, Row{OpPass, 0x23, -1, ""}}) {
        const CallWord w = CallWordOf(r.op, r.tile, wild);
        EXPECT_EQ(w.Entry, r.entry) << r.op << " " << r.tile;
        EXPECT_EQ(std::string(w.Clip), r.clip) << r.op << " " << r.tile;
    }
    // The red dragon is told first, also when it is the wild tile.
    EXPECT_EQ(CallWordOf(OpAddedKong, 0x15, 0x15).Entry, 4);
}

// ---- wins ----

TEST_F(WatchCallTest, TheFirstWinOfTheHandMarksTheWinnerRedAndTheOthersGreen) {
    HiddenRun(3, 13);
    // -1 stands for no winner yet; only in that state does a win set the colours.
    c.table.Winner = -1;
    const auto before = Images(3);
    const std::uint64_t t0 = Now();
    Call(3, OpHu, 0, 0, 0);
    EXPECT_EQ(Now() - t0, 2000u);
    EXPECT_EQ(c.table.Winner, 3);
    // The low byte of a colour is red and the next one green, so 0xFF is pure red and 0xFF00 pure
    // green.
    for (int i = 0; i <= 3; ++i)
        EXPECT_EQ(Score().ID[i].ForeColor(), i == 3 ? 0xFF : 0xFF00) << i;
    EXPECT_FALSE(Score().Visible());
    EXPECT_EQ(Images(3), before); // no tile laid; the right hand is restacked, each tile under the one before
    for (std::size_t s = 0; s + 1 < before.size(); ++s)
        EXPECT_GT(Z(before[s]), Z(before[s + 1]));

    // A second win in the same hand leaves the first winner and the colours alone.
    Call(1, OpHu, 0, 0, 0);
    EXPECT_EQ(c.table.Winner, 3);
    EXPECT_EQ(Score().ID[1].ForeColor(), 0xFF00);
}

// ---- chi and peng ----

TEST_F(WatchCallTest, ALeftSeatsPengTakesItsFirstTwoTilesAndTheDiscardIntoTheTriple) {
    HiddenRun(1, 13); // slots 4..16 on pictures 22..34
    SeatViewRec& pool = c.table.SeatView[2];
    const Integer poolLeft = pool.PoolLeft;
    DiscardInPlay(2, kDiscardImage, 0x23);
    // The claim has to bring the cursor back by these 30, so that the next discard of the top seat
    // takes the place that became free.
    pool.PoolLeft = static_cast<Integer>(poolLeft - 30); // the cursor moved on after the discard
    Call(1, OpPeng, 0x23, 0x23, 0x23);
    const SeatViewRec& sv = c.table.SeatView[1];
    EXPECT_EQ(sv.MeldEnd, 7);
    EXPECT_EQ(sv.FirstConcealed, 7);
    // 13 - 2 = 11 tiles remain, but the run now starts three slots later. The first two tiles,
    // pictures 22 and 23, go into the meld; picture 24 from slot 6 has to make room as well and
    // moves behind the run to slot 17. The tiles in slots 7 to 16 stay put.
    EXPECT_EQ(sv.ConcealedCount, 11);
    EXPECT_EQ(sv.Slot[2].ImageIndex, 22);
    EXPECT_EQ(sv.Slot[3].ImageIndex, 23);
    EXPECT_EQ(sv.Slot[4].ImageIndex, kDiscardImage);
    EXPECT_EQ(sv.Slot[17].ImageIndex, 24);
    for (int j = 2; j <= 4; ++j) {
        EXPECT_EQ(sv.Slot[j].SlotState, SlotPeng);
        EXPECT_EQ(sv.Slot[j].TileCode, 0x23);
        plat::Image& p = Mj(sv.Slot[j].ImageIndex);
        // Faces are numbered in blocks of 36 for a view and 9 for a suit, from 0. For the left
        // seat 0x23 gives 36 + 9 + 3 - 1 = 47; the watched seat's own block starts at 0.
        EXPECT_TRUE(ShowsFace(p, 36 + 9 + 3 - 1));
        EXPECT_FLOAT_EQ(p.Width(), 45);
        EXPECT_FLOAT_EQ(p.Height(), 35);
        EXPECT_FLOAT_EQ(p.Left(), sv.HandLeft - 5 * j);
        EXPECT_FLOAT_EQ(p.Top(), sv.HandTop + j * 18);
    }
    EXPECT_FLOAT_EQ(Mj(24).Top(), sv.HandTop + 17.5f * 17); // the run's new last tile, at its standing place
    EXPECT_EQ(pool.PoolLeft, poolLeft);                     // the discard left the top seat's pool
}

TEST_F(WatchCallTest, AClaimTakesOneFromTheRightPoolCountOnlyWhenTheRightSeatDiscarded) {
    for (int from : {3, 2, 1}) {
        // A shown hand would need two 0x23 side by side in its run. Hidden, it can give up tiles
        // whose code is 0.
        c.table.Player[0].ShowHand = 0;
        // The peng of the pass before has moved both values on by three, so they are set back
        // before the run is laid again.
        c.table.SeatView[0].MeldEnd = 3;
        c.table.SeatView[0].FirstConcealed = 4;
        HiddenRun(0, 13);
        c.table.RightPoolCount = 5;
        DiscardInPlay(from, kDiscardImage, 0x23);
        Call(0, OpPeng, 0x23, 0x23, 0x23);
        EXPECT_EQ(c.table.RightPoolCount, from == 3 ? 4 : 5) << from;
    }
}

TEST_F(WatchCallTest, TheShownHandsChiMovesTheTilesLeftOfTheFirstThreeBetweenTwoAndRightOfTheSecondOne) {
    Hand(0, {0x81, 0x22, 0x85, 0x24, 0x89}, 60); // slots 4..8 on pictures 64..68
    DiscardInPlay(1, kDiscardImage, 0x23);
    const SeatViewRec& sv = c.table.SeatView[0];
    // Puts the pictures at their standing places, slot times 48, so that their positions after the
    // chi can be compared with the new slots.
    for (int s = 4; s <= 8; ++s)
        Mj(60 + s).Move(sv.HandLeft + 48 * s, sv.HandTop);
    // Slots 5 and 7 are taken out. Picture 64 was left of both and goes from slot 4 to 7, 66
    // between them from 6 to 8, and 68 right of both from 8 to 9. The run then fills slots 7 to 9
    // without a gap.
    Call(0, OpChi, 0x22, 0x24, 0x23);
    EXPECT_EQ(Run(0), (std::vector<Integer>{0x81, 0x85, 0x89}));
    EXPECT_EQ(sv.FirstConcealed, 7);
    EXPECT_EQ(sv.MeldEnd, 6);
    EXPECT_EQ(Images(0), (std::vector<Integer>{64, 66, 68}));
    for (int s = 7; s <= 9; ++s)
        EXPECT_FLOAT_EQ(Mj(sv.Slot[s].ImageIndex).Left(), sv.HandLeft + 48 * s) << s;
    const std::vector<Integer> triple = {65, 67, kDiscardImage};
    const std::vector<Integer> codes = {0x22, 0x24, 0x23};
    for (int j = 1; j <= 3; ++j) {
        EXPECT_EQ(sv.Slot[j].ImageIndex, triple[j - 1]);
        EXPECT_EQ(sv.Slot[j].TileCode, codes[j - 1]);
        EXPECT_EQ(sv.Slot[j].SlotState, SlotChi);
        EXPECT_FLOAT_EQ(Mj(triple[j - 1]).Left(), sv.HandLeft + 43 * j);
        EXPECT_FLOAT_EQ(Mj(triple[j - 1]).Height(), 56);
    }
    // The faces follow the command's order: the two hand tiles, then the claimed one.
    EXPECT_TRUE(ShowsFace(Mj(65), 9 + 2 - 1));
    EXPECT_TRUE(ShowsFace(Mj(kDiscardImage), 9 + 3 - 1));
}

TEST_F(WatchCallTest, TheShownHandsPengOnTheRunsFirstPairMovesTheRestOneSlot) {
    Hand(0, {0x22, 0x22, 0x81, 0x22, 0x85}, 60);
    DiscardInPlay(1, kDiscardImage, 0x22);
    // Slots 4 and 5 are the first adjacent pair. The rest moves from slots 6 to 8 into 7 to 9, and
    // the third 0x22 stays in the hand.
    Call(0, OpPeng, 0x22, 0x22, 0x22);
    EXPECT_EQ(Run(0), (std::vector<Integer>{0x81, 0x22, 0x85}));
    EXPECT_EQ(Images(0), (std::vector<Integer>{66, 67, 68}));
    EXPECT_EQ(c.table.SeatView[0].Slot[1].ImageIndex, 64); // the leftmost pair
    EXPECT_EQ(c.table.SeatView[0].Slot[3].ImageIndex, kDiscardImage);
}

// ---- kongs ----

TEST_F(WatchCallTest, TheShownHandsConcealedKongShowsThreeBacksAndTheFourthTileFaceUp) {
    Hand(0, {0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x11, 0x47, 0x47, 0x47, 0x47}, 60);
    const SeatViewRec& sv = c.table.SeatView[0];
    // The four 0x47 stand in slots 14 to 17 on pictures 74 to 77. The ten tiles before them move
    // up three slots, from 4..13 to 7..16, with their pictures unchanged.
    Call(0, OpConcealedKong, 0x47, 0x47, 0x47);
    EXPECT_EQ(sv.FirstConcealed, 7);
    EXPECT_EQ(sv.ConcealedCount, 10);
    EXPECT_EQ(Run(0), (std::vector<Integer>{0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x11}));
    EXPECT_EQ(Images(0), (std::vector<Integer>{64, 65, 66, 67, 68, 69, 70, 71, 72, 73}));
    EXPECT_EQ(c.table.LastTileImage, 60 + 17);
    // Zero makes the next delivery come from the back of the wall, as a kong's replacement tile
    // does.
    EXPECT_EQ(c.table.DrawFromFront, 0);
    EXPECT_EQ(sv.MeldEnd, 6);
    for (int j = 1; j <= 3; ++j) {
        EXPECT_EQ(sv.Slot[j].SlotState, SlotConcealedKong);
        EXPECT_TRUE(ShowsFace(Mj(sv.Slot[j].ImageIndex), 8)) << j;
        EXPECT_FLOAT_EQ(Mj(sv.Slot[j].ImageIndex).Width(), 45);
    }
    // The fourth tile lies on the middle one of the triple: same left edge, 18 higher.
    plat::Image& fourth = Mj(77);
    EXPECT_TRUE(ShowsFace(fourth, 9 * 2 + 7 - 1));
    EXPECT_FLOAT_EQ(fourth.Left(), Mj(sv.Slot[2].ImageIndex).Left());
    EXPECT_FLOAT_EQ(fourth.Top(), sv.HandTop - 18);
    EXPECT_FLOAT_EQ(fourth.Height(), 56);
}

TEST_F(WatchCallTest, AnotherSeatsConcealedKongShowsFourBacksAndItsExposedKongFourFaces) {
    HiddenRun(2, 14); // pictures 40..53
    Call(2, OpConcealedKong, 0, 0, 0);
    const SeatViewRec& sv = c.table.SeatView[2];
    EXPECT_EQ(sv.ConcealedCount, 10);
    EXPECT_EQ(sv.FirstConcealed, 7);
    EXPECT_EQ(c.table.LastTileImage, 53);
    // With codes of 0 there is nothing to search for, so the kong takes the first three tiles of
    // the run, 40 to 42, and its last one, 53.
    for (Integer img : {40, 41, 42, 53})
        EXPECT_TRUE(ShowsFace(Mj(img), 80)) << img;
    EXPECT_FLOAT_EQ(Mj(53).Left(), sv.HandLeft - 3 * 34);
    EXPECT_FLOAT_EQ(Mj(53).Top(), sv.HandTop - 18);

    HiddenRun(1, 13);
    DiscardInPlay(2, kDiscardImage, 0x29);
    Call(1, OpKong, 0x29, 0x29, 0x29);
    const SeatViewRec& left = c.table.SeatView[1];
    // An exposed kong takes three tiles from the hand, 13 - 3 = 10; the discard is the fourth and
    // lies raised over the middle slot 3.
    EXPECT_EQ(left.ConcealedCount, 10);
    for (int j = 2; j <= 4; ++j)
        EXPECT_TRUE(ShowsFace(Mj(left.Slot[j].ImageIndex), 36 + 9 + 9 - 1));
    EXPECT_TRUE(ShowsFace(Mj(kDiscardImage), 36 + 9 + 9 - 1));
    EXPECT_FLOAT_EQ(Mj(kDiscardImage).Top(), Mj(left.Slot[3].ImageIndex).Top() - 18);
    EXPECT_GT(Z(kDiscardImage), Z(left.Slot[3].ImageIndex));
}

// ---- tiles added or laid aside ----

TEST_F(WatchCallTest, TheShownHandAddsItsDrawnTileToItsPengOnTheMiddleTile) {
    SeatViewRec& sv = c.table.SeatView[0];
    // The peng is written straight into slots 1 to 3. MeldEnd and FirstConcealed must be set
    // before Hand is called, since the tiles are laid from FirstConcealed on.
    for (int j = 1; j <= 3; ++j)
        sv.Slot[j] = {SlotPeng, 0x22, static_cast<Integer>(80 + j)};
    sv.MeldEnd = 6;
    sv.FirstConcealed = 7;
    Hand(0, {0x81, 0x85, 0x22}, 60); // slots 7..9, the drawn 2 条 half a tile apart
    Mj(69).Move(sv.HandLeft + 48 * 9 + 24, sv.HandTop);
    Mj(67).Move(sv.HandLeft + 48 * 7, sv.HandTop);
    // Must differ from 0x22: an added wild tile is laid aside on its own and does not join a peng.
    c.table.WildTile = 0x15;
    Call(0, OpAddedKong, 0, 0, 0x22);
    EXPECT_EQ(Run(0), (std::vector<Integer>{0x81, 0x85}));
    EXPECT_FLOAT_EQ(Mj(67).Left(), sv.HandLeft + 48 * 7); // nothing in the run moved
    // Slot 4, right behind the triple, records the added tile, while MeldEnd stays at 6 because no
    // new meld was opened.
    EXPECT_EQ(sv.Slot[4].SlotState, SlotAddedKong);
    EXPECT_EQ(sv.MeldEnd, 6);
    EXPECT_FLOAT_EQ(Mj(69).Left(), sv.HandLeft + 2 * 43);
    EXPECT_FLOAT_EQ(Mj(69).Top(), sv.HandTop - 18);
    EXPECT_TRUE(ShowsFace(Mj(69), 9 + 2 - 1));
    EXPECT_EQ(c.table.DrawFromFront, 0);
}

TEST_F(WatchCallTest, AnAddedTileWhosePengIsNotFoundStaysWhereItWas) {
    HiddenRun(3, 4);
    SeatViewRec& sv = c.table.SeatView[3];
    sv.MeldEnd = 7;
    sv.FirstConcealed = 7;
    Hand(3, {0, 0, 0, 0}, 40);
    Mj(50).Move(300, 200);
    // No peng of 0x29 is recorded for this seat. The tile still leaves the run and is entered in
    // slot 5, but its picture has no meld to go to and keeps its place.
    Call(3, OpAddedKong, 0, 0, 0x29);
    EXPECT_EQ(sv.ConcealedCount, 3);
    EXPECT_EQ(sv.Slot[5].ImageIndex, 50);
    EXPECT_FLOAT_EQ(Mj(50).Left(), 300);
    EXPECT_FLOAT_EQ(Mj(50).Top(), 200);
}

TEST_F(WatchCallTest, RedDragonsAndWildTilesLaidAsideAreRecordedExceptByTheTopSeat) {
    c.table.WildTile = 0x46;
    HiddenRun(1, 13);
    const SeatViewRec& left = c.table.SeatView[1];
    Call(1, OpAddedKong, 0, 0, 0x15);
    const Integer firstRed = 34; // the run's last picture carries it
    // A seat has red dragons at aside index 0 and up and wild tiles at 4 and up. Each call uses
    // the run's last picture, so three calls take 34, 33 and 32.
    EXPECT_EQ(c.table.AsideImages(1, 0), firstRed);
    EXPECT_EQ(left.Slot[0].ImageIndex, firstRed);
    EXPECT_TRUE(ShowsFace(Mj(firstRed), 36 + 4));
    EXPECT_FLOAT_EQ(Mj(firstRed).Left(), left.HandLeft);
    EXPECT_FLOAT_EQ(Mj(firstRed).Top(), left.HandTop);
    Call(1, OpAddedKong, 0, 0, 0x15);
    EXPECT_EQ(c.table.AsideImages(1, 1), 33);
    EXPECT_EQ(left.Slot[0].ImageIndex, firstRed); // only the first is copied to slot 0
    EXPECT_FLOAT_EQ(Mj(33).Top(), left.HandTop - 18);
    Call(1, OpAddedKong, 0, 0, 0x46);
    EXPECT_EQ(c.table.AsideImages(1, 4), 32);
    EXPECT_EQ(left.RedKongsAside, 2);
    EXPECT_EQ(left.WildKongsAside, 1);
    EXPECT_FLOAT_EQ(Mj(32).Top(), left.HandTop + 35 - 17);
    EXPECT_TRUE(ShowsFace(Mj(32), 36 + 9 * 2 + 6 - 1));

    HiddenRun(2, 13);
    // For the top seat only the counter goes up; its aside pictures stay 0.
    Call(2, OpAddedKong, 0, 0, 0x15);
    EXPECT_EQ(c.table.SeatView[2].RedKongsAside, 1);
    for (int k = 0; k <= 7; ++k)
        EXPECT_EQ(c.table.AsideImages(2, k), 0);
}

// ---- operations that the hand cannot hold ----

TEST_F(WatchCallTest, AnOperationTheHandCannotHoldIsDroppedBeforeTheAnnouncement) {
    HiddenRun(1, 13);
    Hand(0, {0x22, 0x81, 0x22}, 60);
    c.table.LastTileImage = -1; // no discard in play
    // Four is the limit for red dragons aside, the indexes 0 to 3 before the wild tiles begin.
    c.table.SeatView[1].RedKongsAside = 4;
    // Copies, not references, so that the records can be compared after the calls.
    const SeatViewRec left = c.table.SeatView[1];
    const SeatViewRec own = c.table.SeatView[0];
    const std::uint64_t t0 = Now();
    Call(1, OpChi, 0x22, 0x23, 0x24);  // nothing to claim
    Call(1, OpAddedKong, 0, 0, 0x15);  // a fifth red dragon aside
    Call(1, OpPeng, 0x22, 0x22, 0x00); // a face that names no tile
    // From here on a discard is in play, so the remaining claims fail because of the hand and not
    // for lack of a tile to claim.
    DiscardInPlay(2, kDiscardImage, 0x22);
    Call(0, OpPeng, 0x22, 0x22, 0x22); // the shown run has no adjacent pair
    Call(0, OpChi, 0x22, 0x21, 0x23);  // nor the chi's second tile
    Call(0, OpConcealedKong, 0x22, 0x22, 0x22);
    // The clock has not moved, so each of these operations was dropped before the two seconds of
    // its announcement; the empty box list shows that none ended in the error message.
    EXPECT_EQ(Now(), t0);
    EXPECT_TRUE(Same(c.table.SeatView[1], left));
    EXPECT_TRUE(Same(c.table.SeatView[0], own));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(WatchCallTest, ARunTimeErrorInTheMeldStepsShowsTheMessageAndEndsTheProgram) {
    c.restore.WatchTableReady = 0;
    HiddenRun(1, 13);
    // A peng carries the tile of slot 6 to the end of the run, so this slot is sure to be used.
    c.table.SeatView[1].Slot[6].ImageIndex = -1; // a hand slot without its picture
    DiscardInPlay(2, kDiscardImage, 0x23);
    // The end of the program arrives here as an exception, which lets the test look at the message
    // afterwards.
    EXPECT_THROW(Call(1, OpPeng, 0x23, 0x23, 0x23), plat::ProcessEnded);
    EXPECT_EQ(boxes, (std::vector<std::string>{"操作错误，请退出后重新游戏！"}));
}

} // namespace
} // namespace qm::test
