/*
 * Checks the dice roll, the turned-up indicator tile and the gap opened in the wall, each at full
 * and at small scale. The roll is steered by scripted random numbers and watched through a hook
 * that runs at every pump of the loop, where a changed picture serial counts as one tumbling
 * frame. The wall tests record tile places first, call OpenWallGap, then compare places and the
 * order of the table's child controls, which is the stacking order from back to front.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <vector>

#include "table/dice.h"
#include "table/resets.h"
#include "table/table_fixture.h"
#include "table/wall.h"

namespace qm::test {
namespace {

// The test parameter is the layout scale. Each test starts from a cleared table, so no state of an
// earlier deal reaches the roll or the wall.
class DiceTest : public ScaledTableTest {
protected:
    void SetUp() override {
        ScaledTableTest::SetUp();
        ClearTable(c);
        ResetTableView(c);
        ResetGameState(c);
    }
    // Every picture change of the first die seen while the roll pumps: one per tumbling frame.
    void CountFrames() {
        // Many pumps can fall within one frame, so only a change of serial counts.
        AtEveryPump([this] {
            const std::uint64_t serial = f.Sai_Image[0].ChangeSerial();
            if (serial == lastSerial) return;
            ++frames;
            lastSerial = serial;
        });
    }
    int frames = 0;
    std::uint64_t lastSerial = 0;
};

// The random numbers of one roll: the frame count, then per frame the pictures of both dice, the first die
// alternating between two tumbling pictures so that every frame changes it.
std::deque<double> Frames(double count) {
    // The roll takes this number first. The script must hold exactly what one roll uses, because a
    // second roll reads on from where the first stopped.
    std::deque<double> r{count};
    // A roll shows n + 1 frames: 0.99 gives n = 4 + 20 and 25 frames, 0.5 gives 23, 0.0 gives 21.
    const int n = static_cast<int>(count * 5) + 20;
    for (int i = 0; i <= n; ++i) {
        r.push_back(i % 2 ? 0.95 : 0.05);
        r.push_back(0.5);
    }
    return r;
}

TEST_P(DiceTest, RollsTwiceAndStopsOnTheValues) {
    DiceArray dice;
    dice[0] = 3, dice[1] = 5, dice[2] = 0, dice[3] = 2;
    std::deque<double> script = Frames(0.99); // 25 frames
    for (double v : Frames(0.0))
        script.push_back(v); // 21 frames
    fake.random.Script(script);
    CountFrames();
    // The last argument is the number of rolls: the first shows dice[0] and dice[1], the second
    // dice[2] and dice[3].
    RollDice(c, dice, 2);
    StopProbe();
    EXPECT_EQ(dice[2], 1); // raised in the caller's array
    EXPECT_EQ(dice[3], 2);
    // 25 + 21 tumbling frames were seen while the roll pumped; the faces only during the blocking pauses.
    EXPECT_EQ(frames, 46);
    // Face v is picture v - 1, so the 0 raised to 1 shows picture 0.
    EXPECT_TRUE(f.Sai_Image[0].Picture().SameAs(f.SZ_Image[0].Picture())); // the second pair: 1
    EXPECT_TRUE(f.Sai_Image[1].Picture().SameAs(f.SZ_Image[1].Picture())); // and 2
    EXPECT_FALSE(f.Sai_Image[0].Visible());
    EXPECT_FALSE(f.Sai_Image[1].Visible());
    const float s = GetParam();
    EXPECT_FLOAT_EQ(f.Sai_Image[0].Left(), 400 * s);
    EXPECT_FLOAT_EQ(f.Sai_Image[1].Left(), 560 * s);
    EXPECT_FLOAT_EQ(f.Sai_Image[0].Top(), 344 * s);
}

TEST_P(DiceTest, OneRollShowsTheFirstPairAndRaisesAllZeros) {
    DiceArray dice;
    // Zeros in the second pair are raised too, although a single roll never shows that pair.
    dice[0] = 6, dice[1] = 0, dice[2] = 0, dice[3] = 0;
    fake.random.Script(Frames(0.5));
    const std::uint64_t t0 = fake.clock.NowMs();
    CountFrames();
    RollDice(c, dice, 1);
    StopProbe();
    EXPECT_EQ(frames, 23);
    EXPECT_TRUE(f.Sai_Image[0].Picture().SameAs(f.SZ_Image[5].Picture()));
    EXPECT_TRUE(f.Sai_Image[1].Picture().SameAs(f.SZ_Image[0].Picture()));
    for (int i = 0; i <= 3; ++i)
        EXPECT_EQ(dice[i], i == 0 ? 6 : 1);
    // 23 waits of more than 2 ms and one pause of 0.6 s.
    EXPECT_GE(fake.clock.NowMs() - t0, 23u * 2u + 600u);
    // With 23 frames the bounds are 646 and 692 ms, too narrow for a second pause.
    EXPECT_LT(fake.clock.NowMs() - t0, 23u * 4u + 600u);
}

TEST_P(DiceTest, AValueOutsideTheFacesIsARunTimeError) {
    for (Integer bad : {Integer(7), Integer(-1), Integer(16)}) {
        // A fresh array each time, since RollDice writes to the one it is given.
        DiceArray dice;
        dice[0] = 2, dice[1] = bad, dice[2] = 1, dice[3] = 1;
        EXPECT_THROW(RollDice(c, dice, 1), plat::RuntimeError) << bad;
    }
}

TEST_P(DiceTest, StopsWhenTheTableIsLeftDuringTheTumbling) {
    DiceArray dice;
    dice[0] = 3, dice[1] = 4, dice[2] = 5, dice[3] = 6;
    bool reset = false;
    AtEveryPump([&] {
        const std::uint64_t serial = f.Sai_Image[0].ChangeSerial();
        if (serial != lastSerial) ++frames, lastSerial = serial;
        // The count stays at 5 for later pumps, so the flag keeps the reset to a single call.
        if (frames == 5 && !reset) {
            reset = true;
            ResetTableView(c);
        }
    });
    const std::uint64_t t0 = fake.clock.NowMs();
    RollDice(c, dice, 2);
    // The hook refers to locals of this test, so it has to be removed before they go out of scope.
    StopProbe();
    EXPECT_LT(fake.clock.NowMs() - t0, 600u); // no pause for the faces of a table that is gone
    EXPECT_EQ(frames, 5);
    EXPECT_FALSE(f.Sai_Image[0].Visible());
    EXPECT_FALSE(f.Sai_Image[1].Visible());
}

TEST_P(DiceTest, IndicatorFaceLiesInItsSidesOrientation) {
    // The expected face is a base of 0, 36, 72 or 108 for the side, plus an offset from the tile
    // code: high digit 1, 2, 4 or 8 adds 0, 9, 18 or 27, and the low digit adds itself minus 1.
    // Position 40 with 0x47 gives 36 + 18 + 6 = 60.
    const struct {
        Integer position, tile, face;
    } cases[] = {{40, 0x47, 60}, {0, 0x15, 4}, {70, 0x81, 72 + 27}, {134, 0x29, 108 + 17}};
    for (const auto& k : cases) {
        c.table.IndicatorTile = k.tile;
        Integer pos = k.position;
        const float left = f.MJ_Image[pos].Left(), top = f.MJ_Image[pos].Top();
        ShowIndicatorFace(c, pos);
        EXPECT_TRUE(ShowsFace(f.MJ_Image[pos], k.face)) << k.position;
        EXPECT_TRUE(f.MJ_Image[pos].Visible());
        EXPECT_FLOAT_EQ(f.MJ_Image[pos].Left(), left);
        EXPECT_FLOAT_EQ(f.MJ_Image[pos].Top(), top);
    }
}

TEST_P(DiceTest, IndicatorOutsideTheWallEnds) {
    c.table.IndicatorTile = 0x47;
    Integer pos = 136;
    // The fake process throws when the program ends, which makes the exit testable. Each side has
    // 34 positions, so 136 is the first past the wall.
    EXPECT_THROW(ShowIndicatorFace(c, pos), plat::ProcessEnded);
}

class WallGapTest : public DiceTest {
protected:
    // A higher index is nearer the front.
    long Z(int image) {
        const auto& kids = f.Pic1.Children();
        return std::find(kids.begin(), kids.end(), &f.MJ_Image[image]) - kids.begin();
    }
    struct Pos {
        float left, top;
    };
    Pos At(int image) { return {f.MJ_Image[image].Left(), f.MJ_Image[image].Top()}; }
};

TEST_P(WallGapTest, BottomRowMovesTwoTileWidthsAndRestacks) {
    const float w = f.MJ_Image[11].Width();
    std::vector<Pos> before;
    for (int p = 0; p <= 13; ++p)
        before.push_back(At(p));
    // Side 0, four tiles, counted down from position 11: 11, 10, 9 and 8 move.
    OpenWallGap(c, 0, 4, 11);
    for (int p = 0; p <= 13; ++p) {
        const bool moved = p >= 8 && p <= 11;
        EXPECT_FLOAT_EQ(At(p).left, before[p].left - (moved ? 2 * w : 0)) << p;
        EXPECT_FLOAT_EQ(At(p).top, before[p].top) << p;
    }
    if (!Small()) {
        EXPECT_FLOAT_EQ(w * 2, 72);
    }
    // Upper tiles in front of everything on the table, lower tiles behind.
    const long front = static_cast<long>(f.Pic1.Children().size()) - 1;
    // Even positions are upper tiles, odd ones lower. Position 8 ends in front of 10, and 9 ends
    // behind 11, so the order of handling matters.
    EXPECT_EQ(Z(8), front);
    EXPECT_EQ(Z(10), front - 1);
    EXPECT_EQ(Z(9), 0);
    EXPECT_EQ(Z(11), 1);
}

TEST_P(WallGapTest, TopRowMovesTheOtherWay) {
    const Pos p75 = At(75), p73 = At(73);
    const float w = f.MJ_Image[75].Width();
    OpenWallGap(c, 2, 2, 75);
    EXPECT_FLOAT_EQ(At(75).left, p75.left + 2 * w);
    // 74 lies on 75 with the same left edge, so one recorded place serves both.
    EXPECT_FLOAT_EQ(At(74).left, p75.left + 2 * w);
    EXPECT_FLOAT_EQ(At(73).left, p73.left);
}

TEST_P(WallGapTest, LeftSideMovesUpAndRestacksFromTheRun) {
    const float s = GetParam();
    const Pos p47 = At(47), p46 = At(46), p45 = At(45);
    OpenWallGap(c, 1, 2, 47);
    EXPECT_FLOAT_EQ(At(47).left, p47.left + 8 * s);
    EXPECT_FLOAT_EQ(At(47).top, p47.top - 30 * s);
    EXPECT_FLOAT_EQ(At(46).left, p46.left + 8 * s);
    EXPECT_FLOAT_EQ(At(46).top, p46.top - 30 * s);
    EXPECT_FLOAT_EQ(At(45).top, p45.top);
    // Brought forward in the order 47, 46, 44, 42, ... 34: 34 ends in front.
    std::vector<int> order = {47, 46, 44, 42, 40, 38, 36, 34};
    for (std::size_t i = 1; i < order.size(); ++i)
        EXPECT_GT(Z(order[i]), Z(order[i - 1])) << order[i];
    EXPECT_EQ(Z(34), static_cast<long>(f.Pic1.Children().size()) - 1);
}

TEST_P(WallGapTest, RightSideMovesDownAndRestacksUpToTheBack) {
    const float s = GetParam();
    // Set before the call because the restacking ends here: 120 is the last upper tile brought
    // forward and 121 the last lower one.
    c.table.WallBack = 120;
    const Pos p121 = At(121);
    OpenWallGap(c, 3, 2, 121);
    EXPECT_FLOAT_EQ(At(121).left, p121.left + 8 * s);
    EXPECT_FLOAT_EQ(At(121).top, p121.top + 30 * s);
    // Lower tiles 103 .. 121, then upper tiles 102 .. 120, each group in rising order.
    std::vector<int> order;
    for (int q = 103; q <= 121; q += 2)
        order.push_back(q);
    for (int q = 102; q <= 120; q += 2)
        order.push_back(q);
    for (std::size_t i = 1; i < order.size(); ++i)
        EXPECT_GT(Z(order[i]), Z(order[i - 1])) << order[i];
    EXPECT_LT(Z(123), Z(103)); // beyond the back: untouched
}

TEST_P(WallGapTest, UnknownSideDoesNothing) {
    const Pos p = At(11);
    // A copy, not a reference, so that the comparison below can detect a restack.
    const auto before = f.Pic1.Children();
    OpenWallGap(c, 4, 4, 11);
    OpenWallGap(c, -1, 4, 11);
    EXPECT_FLOAT_EQ(At(11).left, p.left);
    EXPECT_TRUE(f.Pic1.Children() == before);
}

INSTANTIATE_TEST_SUITE_P(BothScales, DiceTest, ::testing::Values(1.0f, 0.78125f),
                         [](const auto& info) { return info.param < 1.0f ? "Small" : "Full"; });
// A derived suite does not inherit the instantiation of DiceTest, so it needs its own.
INSTANTIATE_TEST_SUITE_P(BothScales, WallGapTest, ::testing::Values(1.0f, 0.78125f),
                         [](const auto& info) { return info.param < 1.0f ? "Small" : "Full"; });

} // namespace
} // namespace qm::test
