#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "frame_probe.h"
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

    // What the watcher sees: the watched hand standing face up, each tile whole and with its own face; every tile
    // of the melds (the chi, the concealed kong, the left seat's peng) and of the other hands at least partly in
    // view, as their neighbours overlap them.
    const plat::Frame& frame = f.ComposedFrame();
    const SeatViewRec& own = c.table.SeatView[0];
    ASSERT_EQ(own.ConcealedCount, 7);
    for (int k = own.FirstConcealed; k < own.FirstConcealed + own.ConcealedCount; ++k) {
        const plat::Image& im = f.MJ_Image[own.Slot[k].ImageIndex];
        EXPECT_TRUE(SamePicture(im.Picture(), TileResourceBase + PictureIndex(4, own.Slot[k].TileCode))) << k;
        EXPECT_GT(qmtest::ShownShare(frame, im), 0.99) << "hand slot " << k;
    }
    std::vector<Integer> meldTiles[4];
    for (int v = 0; v <= 3; ++v) {
        const SeatViewRec& sv = c.table.SeatView[v];
        for (int k = 0; k < sv.FirstConcealed + sv.ConcealedCount && k <= 17; ++k) {
            const Integer image = sv.Slot[k].ImageIndex;
            if (image < 0) continue;
            const double shown = qmtest::ShownShare(frame, f.MJ_Image[image]);
            EXPECT_GT(shown, 0.2) << "view " << v << " slot " << k;
            if (k < sv.MeldEnd && sv.Slot[k].TileCode != 0 && shown > 0.2) meldTiles[v].push_back(sv.Slot[k].TileCode);
        }
    }
    auto count = [](const std::vector<Integer>& tiles, Integer code) {
        return std::count(tiles.begin(), tiles.end(), code);
    };
    EXPECT_EQ(count(meldTiles[0], 0x47), 3) << "the concealed kong";
    for (Integer code : {0x85, 0x86, 0x87})
        EXPECT_EQ(count(meldTiles[0], code), 1) << "the chi";
    EXPECT_EQ(count(meldTiles[1], 0x88), 3) << "the left seat's peng";

    if (const char* path = std::getenv("QM_WATCH_PNG")) {
        EXPECT_TRUE(plat::SaveFramePng(f, path));
    }
}

} // namespace
} // namespace qm::test
