/*
 * Gathers the other seats' tiles in RevealedTiles and the hand slots until all of them are known,
 * then places every hand at once. RevealHand checks a message, sets the lying tile sizes, takes up
 * to four codes and counts ConcealedCount down; once views 1 to 3 stand at 0 it runs LayOutBottom
 * and LayOutOther. RevealedCount finds the next free place by the first 0, so the table must be
 * zeroed before another hand is collected.
 */
#include "play/reveal.h"

#include "client/client.h"
#include "link/dispatcher.h"
#include "table/arrange.h"
#include "table/layout.h"
#include "table/pictures.h"

namespace qm {

namespace {

constexpr int kLyingW[4] = {48, 45, 36, 45};
constexpr int kLyingH[4] = {60, 35, 39, 35};

bool IsTile(Integer code) {
    return IsTileCode(code);
}

bool Collectable(const Client& c, int v, const TileArgs& tiles) {
    const SeatViewRec& sv = c.table.SeatView[v];
    const int k = RevealedCount(c, v);
    // A hand of 13 arrives as 4, 4, 4 and 1, and the last message needs a tile code in tiles(3)
    // alone.
    const int taking = sv.ConcealedCount < 4 ? sv.ConcealedCount : 4;
    if (taking <= 0) return true;
    for (int j = 0; j < taking; ++j)
        if (!IsTile(tiles[3 - j])) return false;
    return sv.FirstConcealed >= 0 && sv.FirstConcealed + k + taking - 1 <= 17 && k + taking - 1 <= 17;
}

void LayOutBottom(Client& c) {
    TableState& t = c.table;
    SeatViewRec& sv = t.SeatView[0];
    auto& mj = MainFormOf(c).MJ_Image;
    // RevealHand leaves view 0's count as it is, so ConcealedCount still spans the bottom hand
    // here.
    if (c.link.Watching == 0) {
        for (int s = sv.FirstConcealed; s <= sv.FirstConcealed + sv.ConcealedCount - 1; ++s)
            ShowTileFace(c, sv.Slot[s].ImageIndex, PictureIndex(0, sv.Slot[s].TileCode));
        return;
    }
    SortHand(c, 0, sv.ConcealedCount);
    for (int s = sv.FirstConcealed; s <= sv.FirstConcealed + sv.ConcealedCount - 1; ++s) {
        plat::Image& p = mj[sv.Slot[s].ImageIndex];
        p.SetWidth(t.TileWidth[0]);
        p.SetHeight(t.TileHeight[0]);
    }
}

void LayOutOther(Client& c, int v) {
    TableState& t = c.table;
    SeatViewRec& sv = t.SeatView[v];
    auto& mj = MainFormOf(c).MJ_Image;
    // ConcealedCount has dropped to 0 for this view by now, so the length comes from the collected
    // tiles.
    const int n = RevealedCount(c, v);
    const int fc = sv.FirstConcealed;
    const bool winner = v == t.Winner && n >= 1;
    if (winner) {
        // The winning tile keeps its place at the end of the hand.
        ShowTileFace(c, sv.Slot[fc + n - 1].ImageIndex,
                     PictureIndex(static_cast<Integer>(v), sv.Slot[fc + n - 1].TileCode));
        SortHand(c, static_cast<Byte>(v), static_cast<Integer>(n - 1));
    } else {
        SortHand(c, static_cast<Byte>(v), static_cast<Integer>(n));
    }
    const float tw = t.TileWidth[v], th = t.TileHeight[v];
    for (int s = fc; s <= fc + n - 1; ++s) {
        plat::Image& p = mj[sv.Slot[s].ImageIndex];
        p.Move(p.Left(), p.Top(), tw, th);
    }
    // 3k + 1 tiles: the seat won on another seat's discard, which joins the hand. Without a discard in play
    // there is none to place.
    if (!winner || (n - 2) % 3 == 0 || t.LastTileImage < 0 || t.LastTileImage > 135) return;
    // A winner with 13 tiles gets here, since 11 % 3 is 2; with 14 the remainder is 0 and the hand
    // is already complete.
    plat::Image& d = mj[t.LastTileImage];
    ShowTileFace(c, t.LastTileImage, PictureIndex(static_cast<Integer>(v), t.LastTile));
    const plat::Image& last = mj[sv.Slot[fc + n - 1].ImageIndex];
    const float L = last.Left(), T = last.Top();
    const float sx = c.window.ScaleX, sy = c.window.ScaleY;
    // The side hands run vertically: the discard goes below the last tile for view 1 and above it
    // for view 3. View 2 runs leftwards from HandLeft.
    switch (v) {
    case 1:
        d.Move(L - 5 * sx, T + th - 13 * sy, tw, th);
        d.ZOrder(0);
        break;
    case 2:
        d.Move(sv.HandLeft - tw * (fc + n) - 5 * sx, sv.HandTop, tw, th);
        break;
    default:
        d.Move(L - 5 * sx, T - th + 13 * sy, tw, th);
        d.ZOrder(1);
        break;
    }
}

} // namespace

int RevealedCount(const Client& c, int view) {
    for (int i = 0; i <= 13; ++i)
        if (c.table.RevealedTiles(view, i) == 0) return i;
    return 14;
}

void RevealHand(Client& c, Byte seat, TileArgs& tiles) {
    TableState& t = c.table;
    // Own index 1 and seat index 3 give (1 + 4 - 3) & 3 = 2; the 4 keeps the difference from going
    // negative.
    const int v = (SeatIndex(t.SeatView[0].SeatFlag) + 4 - SeatIndex(seat)) & 3;
    if (v != 0 && !Collectable(c, v, tiles)) return;
    for (int i = 0; i <= 3; ++i) {
        t.TileWidth[i] = plat::CInt(double(kLyingW[i] * c.window.ScaleX));
        t.TileHeight[i] = plat::CInt(double(kLyingH[i] * c.window.ScaleY));
    }
    if (v == 0) return;

    SeatViewRec& sv = t.SeatView[v];
    int k = RevealedCount(c, v);
    // With two tiles left, tiles(3) and tiles(2) are taken and the count ends the loop.
    for (int j = 0; j <= 3 && sv.ConcealedCount > 0; ++j) {
        const Integer tile = tiles[3 - j];
        t.RevealedTiles(v, k) = tile;
        sv.Slot[sv.FirstConcealed + k].TileCode = tile;
        sv.ConcealedCount = static_cast<Integer>(sv.ConcealedCount - 1);
        ++k;
    }
    for (int w = 1; w <= 3; ++w)
        if (t.SeatView[w].ConcealedCount != 0) return;

    LayOutBottom(c);
    for (int w = 1; w <= 3; ++w)
        LayOutOther(c, w);
}

} // namespace qm
