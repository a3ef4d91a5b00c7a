// The watcher's replacement draws from the back of the wall: the face-up indicator is never taken, and a delivery
// the watcher drops leaves no replacement pending for the next draw.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "table/pictures.h"
#include "watch/watch_fixture.h"

namespace qm::test {
namespace {

class WatchWallBackTest : public WatchTest {};

TEST_F(WatchWallBackTest, ReplacementDrawsStepOverTheIndicator) {
    for (int view : {0, 2}) {
        SCOPED_TRACE(view);
        TableState& t = c.table;
        t.WildTile = 1;
        t.IndicatorPos = 120;
        t.IndicatorShown = 0;
        t.WallBack = 123;
        std::vector<Integer> taken;
        for (int k = 0; k < 3; ++k) {
            const SeatViewRec& sv = t.SeatView[view];
            t.DrawFromFront = 0;
            Give(view, 1, {0, 0, 0, 0x26});
            taken.push_back(sv.Slot[sv.FirstConcealed + sv.ConcealedCount - 1].ImageIndex);
        }
        // 123, then the indicator's stack: the tile beneath it, then the stack before.
        EXPECT_EQ(taken, (std::vector<Integer>{123, 121, 118}));
        EXPECT_EQ(t.IndicatorShown, -1);
    }
}

TEST_F(WatchWallBackTest, ADroppedDeliveryLeavesTheNextDrawToTheFront) {
    const struct {
        const char* what;
        int view, count;
        std::array<Integer, 4> tiles;
    } cases[] = {
        {"a count that is neither 1 nor 4", 1, 2, {0, 0, 0, 0}},
        {"the shown hand given no tile", 0, 1, {0, 0, 0, 0}},
        {"a hand past its slots", 2, 1, {0, 0, 0, 0}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        TableState& t = c.table;
        SeatViewRec& top = t.SeatView[2];
        top.ConcealedCount = static_cast<Integer>(HandSlots - top.FirstConcealed);
        t.SeatView[1].ConcealedCount = 0;
        t.SeatView[0].ConcealedCount = 0;
        t.DrawFromFront = 0; // as the kong left it
        Give(k.view, k.count, k.tiles);
        EXPECT_EQ(t.DrawFromFront, -1);
        const Integer front = t.WallFront, back = t.WallBack;
        Give(1, 1);
        EXPECT_EQ(t.SeatView[1].Slot[t.SeatView[1].FirstConcealed].ImageIndex, front);
        EXPECT_EQ(t.WallBack, back);
    }
}

} // namespace
} // namespace qm::test
