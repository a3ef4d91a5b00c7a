#include "watch/watch_deal.h"

#include "client/client.h"
#include "platform/core/runtime_error.h"
#include "table/general.h"
#include "table/layout.h"
#include "table/pictures.h"
#include "table/wall.h"
#include "watch/watch_common.h"

namespace qm {

using namespace watchview;

namespace {

// The watched seat's hand is open to the watcher (always on an own table).
bool WatchedHandShown(const Client& c) {
    return c.link.Watching == 0 || c.table.Player[0].ShowHand != 0;
}

// Places a side or top seat's face-down tile picture at hand slot j.
void LayHidden(Client& c, int view, int j, Integer p) {
    TableState& t = c.table;
    const SeatViewRec& sv = t.SeatView[view];
    const float w = t.TileWidth[view], h = t.TileHeight[view];
    const float step5 = 5.0f * c.window.ScaleX;
    plat::Image& im = MainFormOf(c).MJ_Image[p];
    float left = 0, top = 0;
    switch (view) {
    case 1:
        left = sv.HandLeft - step5 * j;
        top = sv.HandTop + 0.5f * w * j;
        break;
    case 2:
        left = sv.HandLeft - w * j;
        top = sv.HandTop;
        break;
    default:
        left = sv.HandLeft - step5 * (j + 1);
        top = sv.HandTop - 0.5f * w * (j + 1);
        break;
    }
    im.Move(left, top, w, h);
    ShowTileFace(c, p, StandingBackFace(view));
    if (view == 1) im.ZOrder(0);
    if (view == 3) im.ZOrder(1);
}

// The watched seat's tile picture p at hand slot j, its face when the hand is shown; `apart` puts it half a tile
// to the right of the run.
void LayWatched(Client& c, int j, Integer p, Integer faceOffset, bool apart) {
    TableState& t = c.table;
    const SeatViewRec& sv = t.SeatView[0];
    const float w = t.TileWidth[0], h = t.TileHeight[0];
    plat::Image& im = MainFormOf(c).MJ_Image[p];
    im.SetWidth(w);
    im.SetHeight(h);
    ShowTileFace(c, p, WatchedHandShown(c) ? static_cast<Integer>(144 + faceOffset) : StandingBackFace(0));
    im.Move(sv.HandLeft + w * j + (apart ? w / 2 : 0.0f), sv.HandTop);
}

void GiveWatchedDeal(Client& c, int j, TileArgs& tiles) {
    TableState& t = c.table;
    SeatViewRec& sv = t.SeatView[0];
    for (int i = 0; i <= 3; ++i) {
        const Integer code = static_cast<Integer>(tiles[i] & 0xFF);
        tiles[i] = code;
        sv.Slot[j] = {SlotConcealed, code, t.WallFront};
        tiles[i] = FaceOffset(code);
        LayWatched(c, j, t.WallFront, tiles[i], false);
        t.WallFront = static_cast<Integer>((t.WallFront + 1) % WallPositions);
        ++j;
    }
}

void GiveWatchedSingle(Client& c, int j, TileArgs& tiles) {
    TableState& t = c.table;
    SeatViewRec& sv = t.SeatView[0];
    auto& mj = MainFormOf(c).MJ_Image;
    const float w = t.TileWidth[0];
    if (t.WildTile > 0)
        // The previous drawn tile stood apart; the run closes up before the new one arrives.
        for (int i = sv.FirstConcealed; i <= sv.FirstConcealed + sv.ConcealedCount - 2; ++i)
            mj[sv.Slot[i].ImageIndex].Move(sv.HandLeft + w * i, sv.HandTop);

    const Integer code = static_cast<Integer>(tiles[3] & 0xFF);
    tiles[3] = code;
    sv.Slot[j].TileCode = code;
    sv.Slot[j].SlotState = SlotConcealed;
    tiles[3] = FaceOffset(code);
    if (t.DrawFromFront != 0) {
        sv.Slot[j].ImageIndex = t.WallFront;
        LayWatched(c, j, t.WallFront, tiles[3], t.WildTile > 0);
        t.WallFront = static_cast<Integer>((t.WallFront + 1) % WallPositions);
    } else {
        sv.Slot[j].ImageIndex = t.WallBack;
        LayWatched(c, j, t.WallBack, tiles[3], true);
        AdvanceWallBack(t);
    }

    // The end of the deal while the wild tile is still unknown: the shown hand turns face down for a moment.
    const bool dealDone = sv.ConcealedCount == 14 || (sv.ConcealedCount == 13 && sv.Dealer == 0);
    if (WatchedHandShown(c) && t.WildTile < 0 && dealDone && (c.link.Watching == 0 || c.restore.WatchTableReady != 0)) {
        for (int i = sv.FirstConcealed; i <= sv.FirstConcealed + sv.ConcealedCount - 1; ++i)
            ShowTileFace(c, sv.Slot[i].ImageIndex, StandingBackFace(0));
        SleepSeconds(c, 0.8f);
    }
}

void GiveHidden(Client& c, int view, int j, Byte count) {
    TableState& t = c.table;
    SeatViewRec& sv = t.SeatView[view];
    if (count != 1 || t.DrawFromFront != 0) {
        for (int n = 0; n < count; ++n) {
            const Integer p = t.WallFront;
            LayHidden(c, view, j, p);
            sv.Slot[j].ImageIndex = p;
            sv.Slot[j].SlotState = SlotConcealed;
            t.WallFront = static_cast<Integer>((t.WallFront + 1) % WallPositions);
            ++j;
        }
    } else {
        const Integer p = t.WallBack;
        LayHidden(c, view, j, p);
        sv.Slot[j].ImageIndex = p;
        sv.Slot[j].SlotState = SlotConcealed;
        AdvanceWallBack(t);
    }
    if (view == 1) {
        // The left hand's pictures overlap the watched seat's wild tiles laid aside; those come back in front.
        const SeatViewRec& own = t.SeatView[0];
        auto& mj = MainFormOf(c).MJ_Image;
        for (int i = 4; i <= 3 + own.WildKongsAside; ++i)
            mj[t.AsideImages(0, i)].ZOrder(0);
    }
}

} // namespace

void WatchGiveTiles(Client& c, Byte seat, Byte count, TileArgs& tiles) {
    TableState& t = c.table;
    // A replacement draw's flag is for this delivery only, taken or dropped.
    auto drop = [&] { t.DrawFromFront = -1; };
    if (count != 1 && count != 4) return drop();
    const int view = ViewOf(c, seat);
    {
        // Server data that would run the hand past its slots, or name no tile to show, is dropped whole.
        const SeatViewRec& sv = t.SeatView[view];
        const int j = sv.FirstConcealed + sv.ConcealedCount;
        if (sv.FirstConcealed < 0 || sv.ConcealedCount < 0 || j + count > HandSlots) return drop();
        if (view == 0 && WatchedHandShown(c)) {
            for (int i = count == 1 ? 3 : 0; i <= 3; ++i)
                if (!IsTile(tiles[i] & 0xFF)) return drop();
        }
    }
    SetStandingSizes(c);
    try {
        SeatViewRec& sv = t.SeatView[view];
        const int j = sv.FirstConcealed + sv.ConcealedCount;
        sv.ConcealedCount = plat::CheckedInteger(sv.ConcealedCount + count);
        if (view == 0) {
            if (count != 1)
                GiveWatchedDeal(c, j, tiles);
            else
                GiveWatchedSingle(c, j, tiles);
        } else {
            GiveHidden(c, view, j, count);
        }
        t.DrawFromFront = -1;
    } catch (const plat::RuntimeError&) {
        EndAfterTableError(c);
    }
}

} // namespace qm
