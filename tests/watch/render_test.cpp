#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/ui/compositor.h"
#include "watch/watch_fixture.h"

namespace qm::test {
namespace {

// A watched hand in mid-play: every seat dealt, a few discards in each pool, a peng of the left seat, a concealed
// kong and a chi of the watched seat. Written as a PNG when QM_WATCH_PNG names a file, to look at the table.
TEST_F(WatchTest, AWatchedTableInMidPlayRendersAndRoutesThroughTheDispatchersCalls) {
    c.restore.WatchTableReady = 0;
    c.table.WildTile = 0x15;
    c.table.WallFront = 20;
    const std::array<Integer, 4> rounds[3] = {
        {0x11, 0x12, 0x21, 0x22}, {0x47, 0x47, 0x47, 0x47}, {0x23, 0x85, 0x86, 0x89}};
    for (const auto& r : rounds)
        for (int v : {0, 3, 2, 1}) {
            TileArgs a;
            for (int i = 0; i <= 3; ++i)
                a[i] = r[i];
            // The dispatcher's call: the watcher procedures are linked in and reached without a hook.
            WatchGiveTiles(c, SeatOfView(v), 4, a);
        }
    for (int v : {0, 3, 2, 1})
        Give(v, 1, {0, 0, 0, 0x29});
    EXPECT_EQ(c.table.SeatView[0].ConcealedCount, 13);
    const Integer pool[] = {0x13, 0x27, 0x48, 0x81, 0x16, 0x17, 0x34 - 0x10, 0x45, 0x88};
    for (int n = 0; n < 9; ++n)
        for (int v : {1, 2, 3}) {
            Give(v, 1);
            WatchShowDiscard(c, SeatOfView(v), pool[n], c.table.LastTileImage);
        }
    EXPECT_EQ(c.table.LastTile, 0x88);
    CallTiles peng;
    peng[0] = peng[1] = peng[2] = 0x88;
    c.table.SeatView[1].Slot[c.table.SeatView[1].FirstConcealed].TileCode = 0x88;
    WatchShowCall(c, OpPeng, SeatOfView(1), peng);
    EXPECT_EQ(c.table.SeatView[1].MeldEnd, 7);
    Call(0, OpConcealedKong, 0x47, 0x47, 0x47);
    Give(0, 1, {0, 0, 0, 0x24});
    WatchShowDiscard(c, SeatOfView(0), 0x11, c.table.LastTileImage);
    DiscardInPlay(3, c.table.LastTileImage, 0x88);
    Give(3, 1);
    WatchShowDiscard(c, SeatOfView(3), 0x87, c.table.LastTileImage);
    Call(0, OpChi, 0x85, 0x86, 0x87);
    EXPECT_EQ(c.table.SeatView[0].MeldEnd, 9);

    if (const char* path = std::getenv("QM_WATCH_PNG")) {
        EXPECT_TRUE(plat::SaveFramePng(f, path));
    }
}

} // namespace
} // namespace qm::test
