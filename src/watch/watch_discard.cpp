#include "watch/watch_discard.h"

#include "client/client.h"
#include "platform/core/runtime_error.h"
#include "play/discard.h"
#include "table/general.h"
#include "table/layout.h"
#include "table/pictures.h"
#include "table/sound.h"
#include "table/wall.h"
#include "watch/watch_common.h"

namespace qm {

using namespace watchview;

namespace {

// From the voice on, a step that fails is left undone and the discard goes on with the next one.
template <typename F> void Skipping(F&& step) {
    try {
        step();
    } catch (const plat::RuntimeError&) {
    }
}

// The concealed run lies inside the 18 slots and holds the tile to discard.
bool RunCanDiscard(const SeatViewRec& sv) {
    return sv.ConcealedCount >= 1 && sv.FirstConcealed >= 0 && sv.FirstConcealed + sv.ConcealedCount <= HandSlots;
}

} // namespace

void WatchShowDiscard(Client& c, Byte seat, Integer tile, Integer /*lastImage*/) {
    TableState& t = c.table;
    if (!IsTile(tile)) return;
    const int view = ViewOf(c, seat);
    SeatViewRec& sv = t.SeatView[view];
    if (!RunCanDiscard(sv)) return;

    t.LastTile = tile;
    if (c.sound.SoundOn != 0)
        Skipping([&] {
            PlayWave(c, VoicePath(c, static_cast<Integer>(view), DiscardVoiceClip(tile)), false);
            SetWaveVolume(c, 3000);
        });
    t.LastDiscarderView = static_cast<Byte>(view);
    SetPoolSize(c, view);
    const Integer face = FaceIn(view, tile);

    // The watched seat's shown hand gives up the right-hand copy of the tile; any other hand its last picture.
    const int last = sv.FirstConcealed + sv.ConcealedCount - 1;
    const bool shown = view == 0 && t.Player[0].ShowHand != 0;
    int k = last;
    if (shown) {
        // A tile the shown hand does not hold (the server and the watcher disagree): the last one goes, as for a
        // hidden hand, so that the count stays with the server's.
        for (int i = last; i >= sv.FirstConcealed; --i)
            if (sv.Slot[i].TileCode == tile) {
                k = i;
                break;
            }
    }
    t.LastTileImage = sv.Slot[k].ImageIndex;

    MainForm* f = &MainFormOf(c);
    if (t.LastTileImage >= 0 && t.LastTileImage < WallPositions) {
        plat::Image& p = f->MJ_Image[t.LastTileImage];
        const Integer w = t.TileWidth[view], h = t.TileHeight[view];
        Skipping([&] { ShowTileFace(c, t.LastTileImage, face); });
        if (c.restore.WatchTableReady != 0) {
            Skipping([&] {
                const float bigH = h * 1.2f, bigW = w * 1.2f;
                p.Move((TableWidth(*f) - bigW) / 2, (TableHeight(*f) - bigH) / 2, bigW, bigH);
                p.ZOrder(PoolStacking(view));
            });
            SleepSeconds(c, 1);
        }
        Skipping([&] {
            p.Move(sv.PoolLeft, sv.PoolTop, w, h);
            p.ZOrder(PoolStacking(view));
        });
        if (view == 3) Skipping([&] { AddToRightPool(c, t.LastTileImage); });
    }
    t.LastDiscardLeft = sv.PoolLeft;
    t.LastDiscardTop = sv.PoolTop;
    Skipping([&] { StepPoolCursor(c, view); });

    if (shown) {
        const float pitch = 48.0f * c.window.ScaleX;
        for (int i = k; i <= last - 1; ++i) {
            sv.Slot[i] = sv.Slot[i + 1];
            const Integer img = sv.Slot[i].ImageIndex;
            if (img >= 0 && img < WallPositions)
                Skipping([&] { f->MJ_Image[img].Move(sv.HandLeft + i * pitch, sv.HandTop); });
        }
    }
    // Only the discarder's view goes back to its standing size; the top seat's is one unit wider than its deal's.
    t.TileWidth[view] = Scaled(view == 2 ? DiscardLeavesTopW : StandW[view], c.window.ScaleX);
    t.TileHeight[view] = Scaled(StandH[view], c.window.ScaleY);
    sv.ConcealedCount = static_cast<Integer>(sv.ConcealedCount - 1);
}

void WatchShowEarlierDiscards(Client& c) {
    TableState& t = c.table;
    RestoreState& r = c.restore;
    try {
        for (int v = 0; v <= 3; ++v)
            SetPoolSize(c, v);
        auto& mj = MainFormOf(c).MJ_Image;
        // The restore does not say who discarded last; the seat whose pool took the last back is the one whose
        // cursor LastDiscardLeft/Top describe, so a claim straight after the join rolls back a matching pool.
        int lastView = -1;
        for (int view = 0; view <= 3; ++view) {
            SeatViewRec& sv = t.SeatView[view];
            for (int n = 0; n < r.EarlierDiscardCount[view]; ++n) {
                if (r.WallLimit < r.WallTaken) return;
                const Integer img = static_cast<Integer>((r.WallTaken + t.WallFront) % WallPositions);
                t.LastTileImage = img;
                r.WallTaken = plat::CheckedInteger(r.WallTaken + 1);
                plat::Image& p = mj[img];
                p.Move(sv.PoolLeft, sv.PoolTop, t.TileWidth[view], t.TileHeight[view]);
                p.SetVisible(true);
                p.ZOrder(0);
                ShowTileFace(c, img, WallBackFace(view));
                p.ZOrder(PoolStacking(view));
                if (view == 3) AddToRightPool(c, img);
                t.LastDiscardLeft = sv.PoolLeft;
                t.LastDiscardTop = sv.PoolTop;
                StepPoolCursor(c, view);
                lastView = view;
            }
        }
        if (lastView >= 0) t.LastDiscarderView = static_cast<Byte>(lastView);
    } catch (const plat::RuntimeError&) {
        EndAfterTableError(c);
    }
}

} // namespace qm
