#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "table/table_state.h"

namespace qm {
namespace {

std::vector<int> TakeBack(TableState& t, int n) {
    std::vector<int> taken;
    for (int i = 0; i < n; ++i) {
        taken.push_back(t.WallBack);
        AdvanceWallBack(t);
    }
    return taken;
}

class WallTest : public ::testing::Test {
protected:
    std::unique_ptr<TableState> state = std::make_unique<TableState>();
    TableState& t = *state;
};

TEST_F(WallTest, FrontWrapsAt136) {
    t.WallFront = 130;
    std::vector<int> taken;
    for (int i = 0; i < 9; ++i) {
        taken.push_back(t.WallFront);
        AdvanceWallFront(t);
    }
    EXPECT_EQ(taken, (std::vector<int>{130, 131, 132, 133, 134, 135, 0, 1, 2}));
}

TEST_F(WallTest, BackTakesEvenThenOddThenTheStackBefore) {
    t.WallFront = 130;
    t.WallBack = (t.WallFront + 134) % 136;
    t.IndicatorPos = 40; // out of the way
    EXPECT_EQ(TakeBack(t, 7), (std::vector<int>{128, 129, 126, 127, 124, 125, 122}));
    EXPECT_EQ(t.IndicatorShown, 0);
}

TEST_F(WallTest, BackStepCases) {
    struct Case {
        int from, indicator, to, shown;
    } cases[] = {
        {1, 40, 134, 0},    // wraps below position 0
        {0, 40, 1, 0},      // even: the other tile of the stack
        {134, 40, 135, 0},  // even at the top of the ring
        {123, 120, 121, 1}, // lands on the indicator: the other tile of its stack, indicator shown
        {3, 0, 1, 1},       // the indicator at position 0
        {135, 40, 132, 0},
    };
    for (auto [from, indicator, to, shown] : cases) {
        t.WallBack = static_cast<Integer>(from);
        t.IndicatorPos = static_cast<Integer>(indicator);
        t.IndicatorShown = 0;
        AdvanceWallBack(t);
        EXPECT_EQ(t.WallBack, to) << "from " << from;
        EXPECT_EQ(t.IndicatorShown, shown ? -1 : 0) << "from " << from;
    }
}

TEST_F(WallTest, IndicatorIsNeverDrawn) {
    t.WallBack = 122;
    t.IndicatorPos = 120;
    EXPECT_EQ(TakeBack(t, 4), (std::vector<int>{122, 123, 121, 118}));
    EXPECT_EQ(t.IndicatorShown, -1);
}

} // namespace
} // namespace qm
