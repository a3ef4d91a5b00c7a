#include <gtest/gtest.h>

#include <vector>

#include "watch/watch_fixture.h"

namespace qm::test {
namespace {

class WatchDiscardTest : public WatchTest {
protected:
    using WatchTest::WatchTest;
    // A face-down run of n tiles for a seat on pictures 40 + slot (the watched seat: the given codes).
    void HiddenRun(int view, int n) {
        std::vector<Integer> codes(static_cast<std::size_t>(n), 0);
        Hand(view, codes, 40 + 18 * view);
    }
    struct Where {
        float left, top;
    };
    Where Laid(Integer image) { return {Mj(image).Left(), Mj(image).Top()}; }
};

// Where the n-th discard (0-based) of each view lies at full scale, from the pool origin: eight to a row or column,
// rows of the bottom seat 32 higher and behind, the top seat's 22 lower, the side columns 18 apart per tile with a
// 5-unit skew, each new column 43 nearer the centre.
struct PoolCase {
    int view;
    float dLeft1, dTop1; // second tile
    float dLeft8, dTop8; // ninth tile
};

class PoolStepTest : public WatchDiscardTest, public ::testing::WithParamInterface<PoolCase> {};

TEST_P(PoolStepTest, EightToARowThenTheNextRowOrColumnTowardsTheCentre) {
    const PoolCase pc = GetParam();
    c.restore.WatchTableReady = 0; // straight into the pool
    c.table.Player[0].ShowHand = 0;
    HiddenRun(pc.view, 13);
    const SeatViewRec& sv = c.table.SeatView[pc.view];
    const float left0 = sv.PoolLeft, top0 = sv.PoolTop;
    std::vector<Integer> images;
    for (int n = 0; n < 9; ++n) {
        Discard(pc.view, 0x23);
        images.push_back(c.table.LastTileImage);
    }
    EXPECT_FLOAT_EQ(Laid(images[0]).left, left0);
    EXPECT_FLOAT_EQ(Laid(images[0]).top, top0);
    EXPECT_FLOAT_EQ(Laid(images[1]).left - left0, pc.dLeft1);
    EXPECT_FLOAT_EQ(Laid(images[1]).top - top0, pc.dTop1);
    EXPECT_FLOAT_EQ(Laid(images[8]).left - left0, pc.dLeft8);
    EXPECT_FLOAT_EQ(Laid(images[8]).top - top0, pc.dTop8);
    // Where the last one was laid, before the cursor moved on: a claim takes it back from there.
    EXPECT_DOUBLE_EQ(c.table.LastDiscardLeft, left0 + pc.dLeft8);
    EXPECT_EQ(c.table.LastDiscardTop, top0 + pc.dTop8);
    EXPECT_EQ(c.table.LastDiscarderView, pc.view);
    EXPECT_EQ(sv.ConcealedCount, 4);
}

INSTANTIATE_TEST_SUITE_P(Views, PoolStepTest,
                         ::testing::Values(PoolCase{0, 36, 0, 0, -32}, PoolCase{1, -5, 18, 43, 0},
                                           PoolCase{2, -30, 0, 0, 22}, PoolCase{3, -5, -18, -43, 0}));

class SmallScreenDiscardTest : public WatchDiscardTest {
protected:
    SmallScreenDiscardTest() : WatchDiscardTest(0.78125f) {}
    float Scale() const override { return 0.78125f; }
};

TEST_F(SmallScreenDiscardTest, ThePoolStepsAreRoundedAsTheyAreStored) {
    c.restore.WatchTableReady = 0;
    for (int v : {0, 1})
        HiddenRun(v, 13);
    c.table.Player[0].ShowHand = 0;
    struct Row {
        int view;
        float dLeft1, dTop1, dLeft8, dTop8, w;
    };
    // Bottom: 28 x 39, rows 25 higher. Left: 38 x 27, 14 down per tile, the next column 34 to the right.
    for (const Row& r : {Row{0, 28, 0, 0, -25, 28}, Row{1, -5, 14, 34, 0, 38}}) {
        const SeatViewRec& sv = c.table.SeatView[r.view];
        const float left0 = sv.PoolLeft, top0 = sv.PoolTop;
        std::vector<Integer> images;
        for (int n = 0; n < 9; ++n) {
            Discard(r.view, 0x23);
            images.push_back(c.table.LastTileImage);
        }
        EXPECT_FLOAT_EQ(Laid(images[1]).left - left0, r.dLeft1) << r.view;
        EXPECT_FLOAT_EQ(Laid(images[1]).top - top0, r.dTop1) << r.view;
        EXPECT_FLOAT_EQ(Laid(images[8]).left - left0, r.dLeft8) << r.view;
        EXPECT_FLOAT_EQ(Laid(images[8]).top - top0, r.dTop8) << r.view;
        EXPECT_FLOAT_EQ(Mj(images[0]).Width(), r.w) << r.view;
    }
}

TEST_F(WatchDiscardTest, APoolTileShowsItsFaceInTheViewsSetAtThePoolSizeAndTheStandingSizeFollows) {
    c.restore.WatchTableReady = 0;
    for (int v = 1; v <= 3; ++v)
        HiddenRun(v, 13);
    struct Row {
        int view;
        float w, h;
        Integer standW, standH;
    };
    for (const Row& r : {Row{1, 48, 35, 35, 66}, Row{2, 30, 36, 37, 50}, Row{3, 48, 35, 35, 66}}) {
        const Integer last = c.table.SeatView[r.view].Slot[16].ImageIndex;
        Discard(r.view, 0x47);                            // 7 万
        EXPECT_EQ(c.table.LastTileImage, last) << r.view; // a face-down hand gives its last picture
        EXPECT_TRUE(ShowsFace(Mj(last), 36 * r.view + 9 * 2 + 7 - 1)) << r.view;
        EXPECT_FLOAT_EQ(Mj(last).Width(), r.w);
        EXPECT_FLOAT_EQ(Mj(last).Height(), r.h);
        EXPECT_EQ(c.table.TileWidth[r.view], r.standW);
        EXPECT_EQ(c.table.TileHeight[r.view], r.standH);
        EXPECT_EQ(c.table.LastTile, 0x47);
    }
}

TEST_F(WatchDiscardTest, TheShownHandGivesUpTheRightHandCopyAndClosesUp) {
    c.restore.WatchTableReady = 0;
    Hand(0, {0x81, 0x23, 0x45, 0x23, 0x47, 0x13}, 60);
    const SeatViewRec& sv = c.table.SeatView[0];
    Discard(0, 0x23);
    EXPECT_EQ(c.table.LastTileImage, 60 + 7); // slot 7, the second 2 条
    EXPECT_EQ(Run(0), (std::vector<Integer>{0x81, 0x23, 0x45, 0x47, 0x13}));
    for (int s = 7; s <= 8; ++s) {
        EXPECT_EQ(sv.Slot[s].ImageIndex, 60 + s + 1);
        EXPECT_FLOAT_EQ(Mj(sv.Slot[s].ImageIndex).Left(), sv.HandLeft + 48 * s);
        EXPECT_FLOAT_EQ(Mj(sv.Slot[s].ImageIndex).Top(), sv.HandTop);
    }
    EXPECT_TRUE(ShowsFace(Mj(67), 9 * 1 + 3 - 1));
}

TEST_F(WatchDiscardTest, AHiddenWatchedHandGivesItsLastPictureAndMovesNoSlot) {
    c.restore.WatchTableReady = 0;
    c.table.Player[0].ShowHand = 0;
    Hand(0, {0x81, 0x23, 0x45}, 60);
    Discard(0, 0x23);
    EXPECT_EQ(c.table.LastTileImage, 60 + 6);
    EXPECT_EQ(c.table.SeatView[0].Slot[5].ImageIndex, 65);
    EXPECT_EQ(c.table.SeatView[0].ConcealedCount, 2);
}

TEST_F(WatchDiscardTest, ATileTheShownHandLacksGoesFromItsEndSoTheCountKeepsStep) {
    c.restore.WatchTableReady = 0;
    Hand(0, {0x81, 0x23, 0x45}, 60);
    Discard(0, 0x99 - 0x10); // 9 筒, not held
    EXPECT_EQ(c.table.LastTileImage, 66);
    EXPECT_EQ(Run(0), (std::vector<Integer>{0x81, 0x23}));
}

TEST_F(WatchDiscardTest, OnAReadyTableTheDiscardShowsLargeInTheCentreForOneSecond) {
    HiddenRun(2, 13);
    const Integer image = c.table.SeatView[2].Slot[16].ImageIndex;
    float seenW = 0, seenLeft = 0, seenTop = 0;
    fake.loop.SetRepaintHook([&] {
        seenW = Mj(image).Width();
        seenLeft = Mj(image).Left() + Mj(image).Width() / 2;
        seenTop = Mj(image).Top() + Mj(image).Height() / 2;
    });
    const std::uint64_t t0 = Now();
    Discard(2, 0x11);
    fake.loop.SetRepaintHook(nullptr);
    EXPECT_EQ(Now() - t0, 1000u);
    EXPECT_FLOAT_EQ(seenW, 36.0f); // 1.2 x the top seat's pool width 30
    EXPECT_FLOAT_EQ(seenLeft, 512);
    EXPECT_FLOAT_EQ(seenTop, 384);
    EXPECT_FLOAT_EQ(Mj(image).Width(), 30); // then into the pool

    c.restore.WatchTableReady = 0;
    const std::uint64_t t1 = Now();
    Discard(2, 0x11);
    EXPECT_EQ(Now(), t1);
}

TEST_F(WatchDiscardTest, TheRightPoolStacksEachColumnOldestInFrontAndAPast24thEntryIsCountedOnly) {
    c.restore.WatchTableReady = 0;
    c.table.SeatView[3].FirstConcealed = 0;
    std::vector<Integer> laid;
    auto discardOne = [&] {
        // One fresh tile in the right hand each time: the pool needs more pictures than a hand holds.
        SeatViewRec& sv = c.table.SeatView[3];
        sv.ConcealedCount = 1;
        sv.Slot[0] = {SlotConcealed, 0, static_cast<Integer>(laid.size())};
        Discard(3, 0x31 - 0x10);
        laid.push_back(c.table.LastTileImage);
    };
    for (int n = 0; n < 8; ++n)
        discardOne();
    for (int n = 0; n < 7; ++n)
        EXPECT_GT(Z(laid[n]), Z(laid[n + 1])) << n;
    for (int n = 8; n < 25; ++n)
        discardOne();
    EXPECT_EQ(c.table.RightPoolCount, 25);
    EXPECT_EQ(c.table.RightPoolImages[23], laid[23]);
    EXPECT_FLOAT_EQ(Mj(laid[24]).Width(), 48); // the 25th still lies in the pool
    for (int n = 16; n < 23; ++n)
        EXPECT_GT(Z(laid[n]), Z(laid[n + 1])) << n;
}

TEST_F(WatchDiscardTest, ADiscardThatIsNoTileOrComesFromAnEmptyHandChangesNothing) {
    HiddenRun(1, 3);
    const TableState before = c.table;
    for (Integer bad : {0x00, 0x18, 0x1A, 0x30, 0x2A, 0x100})
        Discard(1, bad);
    c.table.SeatView[2].ConcealedCount = 0;
    Discard(2, 0x11);
    EXPECT_EQ(c.table.LastTile, before.LastTile);
    EXPECT_EQ(c.table.LastTileImage, before.LastTileImage);
    EXPECT_EQ(c.table.SeatView[1].ConcealedCount, 3);
    EXPECT_EQ(c.table.SeatView[1].PoolLeft, before.SeatView[1].PoolLeft);
    EXPECT_EQ(c.table.SeatView[2].PoolLeft, before.SeatView[2].PoolLeft);
}

// ---- earlier discards of a hand joined while it runs ----

class EarlierDiscardTest : public WatchDiscardTest {
protected:
    void SetUp() override {
        WatchDiscardTest::SetUp();
        c.restore.WatchTableReady = 0;
        c.table.WallFront = 120;
        c.restore.WallTaken = 10;
        c.restore.WallLimit = 100;
    }
};

TEST_F(EarlierDiscardTest, TheLeftSeatsNinthStartsANewColumnFromTheNextWallPictures) {
    c.restore.EarlierDiscardCount[1] = 9;
    const SeatViewRec& sv = c.table.SeatView[1];
    const float left0 = sv.PoolLeft, top0 = sv.PoolTop;
    WatchShowEarlierDiscards(c);
    // Pictures (120 + 10 + n) mod 136, lying backs of the left set.
    for (int n = 0; n < 9; ++n) {
        const int img = (130 + n) % 136;
        EXPECT_TRUE(Mj(img).Visible());
        EXPECT_TRUE(ShowsFace(Mj(img), 44)) << n;
        EXPECT_FLOAT_EQ(Mj(img).Width(), 48);
        EXPECT_FLOAT_EQ(Mj(img).Height(), 35);
    }
    EXPECT_FLOAT_EQ(Mj(131).Top() - top0, 18);
    EXPECT_FLOAT_EQ(Mj(2).Left() - left0, 43);
    EXPECT_FLOAT_EQ(Mj(2).Top(), top0);
    EXPECT_EQ(c.restore.WallTaken, 19);
    EXPECT_EQ(c.table.LastTileImage, 2);
    EXPECT_EQ(c.table.LastDiscarderView, 1); // the seat whose pool cursor LastDiscardLeft/Top describe
    EXPECT_EQ(c.table.LastDiscardTop, top0);
    // A live discard continues the column.
    Hand(1, {0, 0}, 40);
    Discard(1, 0x11);
    EXPECT_FLOAT_EQ(Mj(c.table.LastTileImage).Top() - top0, 18);
}

TEST_F(EarlierDiscardTest, RunningOutOfWallPicturesStopsQuietly) {
    c.restore.EarlierDiscardCount[0] = 3;
    c.restore.EarlierDiscardCount[2] = 3;
    c.restore.WallLimit = 9; // already past
    c.table.LastDiscarderView = 2;
    const SeatViewRec before = c.table.SeatView[0];
    WatchShowEarlierDiscards(c);
    EXPECT_EQ(c.restore.WallTaken, 10);
    EXPECT_EQ(c.table.SeatView[0].PoolLeft, before.PoolLeft);
    EXPECT_EQ(c.table.LastDiscarderView, 2);

    const Integer topLeft = c.table.SeatView[2].PoolLeft;
    c.restore.WallLimit = 12; // room for the bottom seat's three, then the stop before the top seat's
    WatchShowEarlierDiscards(c);
    EXPECT_EQ(c.restore.WallTaken, 13);
    EXPECT_EQ(c.table.SeatView[0].PoolLeft, before.PoolLeft + 3 * 36);
    EXPECT_EQ(c.table.SeatView[2].PoolLeft, topLeft);
    EXPECT_EQ(c.table.LastDiscarderView, 2);
}

TEST_F(EarlierDiscardTest, TheRightSeatsPoolStacksAsLiveDiscardsDoAndGoesPast24WithoutEnding) {
    c.restore.EarlierDiscardCount[3] = 17;
    WatchShowEarlierDiscards(c);
    EXPECT_EQ(c.table.RightPoolCount, 17);
    // Entries 15 down to 8, then 16, were brought to the front last.
    auto img = [&](int n) { return c.table.RightPoolImages[n]; };
    EXPECT_GT(Z(img(16)), Z(img(8)));
    for (int n = 8; n < 15; ++n)
        EXPECT_GT(Z(img(n)), Z(img(n + 1))) << n;
    for (int n = 0; n < 7; ++n)
        EXPECT_GT(Z(img(n)), Z(img(n + 1))) << n;
    EXPECT_TRUE(ShowsFace(Mj(img(0)), 116));

    c.restore.EarlierDiscardCount[3] = 10;
    WatchShowEarlierDiscards(c); // 27 in all
    EXPECT_EQ(c.table.RightPoolCount, 27);
}

TEST_F(EarlierDiscardTest, NoEarlierDiscardsLayNothing) {
    c.table.LastDiscarderView = 3;
    WatchShowEarlierDiscards(c);
    EXPECT_EQ(c.restore.WallTaken, 10);
    EXPECT_EQ(c.table.LastDiscarderView, 3);
}

} // namespace
} // namespace qm::test
