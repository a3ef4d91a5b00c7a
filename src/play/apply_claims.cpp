/*
 * Lays an own confirmed claim out on the table: DrawMeld paints the triple ending at MeldEnd, then
 * the concealed run is shifted over the slots the claim used. FirstConcealed, ConcealedCount and
 * MeldEnd are only read here and must still hold their values from before the call. Slots and
 * pictures move together, because a slot names its picture by ImageIndex. TileWidth and TileHeight
 * of view 0 are shared state, switched to the meld size for drawing and back for the shifts.
 */
#include "play/apply_claims.h"

#include "client/client.h"
#include "table/layout.h"
#include "table/pictures.h"

namespace qm {

namespace {

enum class Meld { ChiPeng, ExposedKong, ConcealedKong };

// The picture belongs to the tile, not to the slot, so copying a slot hands its picture on without
// touching MJ_Image.
plat::Image& Picture(Client& c, Integer slot) {
    return MainFormOf(c).MJ_Image[c.table.SeatView[0].Slot[slot].ImageIndex];
}

// Slot(to) <- Slot(from), then its picture moved along the hand line by d.
void MoveSlot(Client& c, int to, int from, float d) {
    SeatViewRec& sv = c.table.SeatView[0];
    sv.Slot[to] = sv.Slot[from];
    // Looked up after the copy, so this is the moved tile's picture. The shift is relative, which
    // keeps any gap in the line.
    plat::Image& p = Picture(c, static_cast<Integer>(to));
    p.Move(p.Left() + d, p.Top(), p.Width(), p.Height());
}

void SetMeldSize(Client& c) {
    c.table.TileWidth[0] = OwnMeldWidth(c);
    c.table.TileHeight[0] = OwnMeldHeight(c);
}
void SetStandSize(Client& c) {
    c.table.TileWidth[0] = OwnStandWidth(c);
    c.table.TileHeight[0] = OwnStandHeight(c);
}

// The triple M - 2 .. M to the meld row; for a kong the fourth tile on the middle one. Ends at the standing size.
void DrawMeld(Client& c, Meld kind, CallTiles& tiles, Integer slot) {
    TableState& t = c.table;
    SeatViewRec& sv = t.SeatView[0];
    const int m = sv.MeldEnd;
    SetMeldSize(c);
    const float tw = t.TileWidth[0], th = t.TileHeight[0];
    // Meld tiles overlap by two scaled pixels.
    const float step = t.TileWidth[0] - 2 * c.window.ScaleX;
    for (int j = 0; j <= 2; ++j) {
        const int s = m - 2 + j;
        plat::Image& p = Picture(c, static_cast<Integer>(s));
        // With ScaleX 1 the step is 45 - 2 = 43, so a meld in slots 1 to 3 lies at HandLeft + 86,
        // + 129 and + 172.
        const float left = sv.HandLeft + (s + 1) * step;
        switch (kind) {
        case Meld::ChiPeng:
            p.Move(left, sv.HandTop, tw, th);
            ShowTileFace(c, sv.Slot[s].ImageIndex, PictureIndex(0, tiles[j]));
            p.ZOrder(0);
            break;
        case Meld::ExposedKong:
            p.Move(left, sv.HandTop, p.Width(), p.Height());
            ShowTileFace(c, sv.Slot[s].ImageIndex, PictureIndex(0, tiles[2]));
            break;
        case Meld::ConcealedKong:
            p.Move(left, sv.HandTop, tw, th);
            ShowTileFace(c, sv.Slot[s].ImageIndex, 8);
            break;
        }
    }
    if (kind != Meld::ChiPeng) {
        // The triple holds only three of the four tiles. Naming the fourth one's picture here lets
        // the lines below stack it like a claimed discard; slot + 3 must be read before the run is
        // shifted over it.
        if (kind == Meld::ConcealedKong) t.LastTileImage = sv.Slot[slot + 3].ImageIndex;
        plat::Image& q = MainFormOf(c).MJ_Image[t.LastTileImage];
        const float left = Picture(c, static_cast<Integer>(m - 1)).Left();
        q.Move(left, sv.HandTop - 18 * c.window.ScaleY, tw, th);
        q.ZOrder(0);
        ShowTileFace(c, t.LastTileImage, PictureIndex(0, tiles[2]));
    }
    // Callers read TileWidth[0] after DrawMeld as their shift distance, so it has to be the
    // standing width again.
    SetStandSize(c);
}

// Chi re-lay steps 2 and 3 (also the peng's): tiles left of the pair move two widths, then the whole run one.
void CloseUpAfterPair(Client& c, int first) {
    SeatViewRec& sv = c.table.SeatView[0];
    const float tw = c.table.TileWidth[0];
    const int f = sv.FirstConcealed, n = sv.ConcealedCount;
    // Both loops run downwards so that a source is read before it is overwritten. With f = 4, n =
    // 13 and the pair in 6 and 7, slots 7 and 6 take 5 and 4, then 17 down to 7 take 16 down to 6:
    // eleven tiles in 7 to 17.
    for (int i = first + 1; i >= f + 2; --i)
        MoveSlot(c, i, i - 2, 2 * tw);
    for (int i = f + n; i >= f + 3; --i)
        MoveSlot(c, i, i - 1, tw);
}

} // namespace

Integer OwnMeldWidth(const Client& c) {
    return plat::CInt(45.0 * c.window.ScaleX);
}
Integer OwnMeldHeight(const Client& c) {
    return plat::CInt(60.0 * c.window.ScaleY);
}
Integer OwnStandWidth(const Client& c) {
    return plat::CInt(48.0 * c.window.ScaleX);
}
Integer OwnStandHeight(const Client& c) {
    return plat::CInt(78.0 * c.window.ScaleY);
}

void ApplyMyChi(Client& c, Integer first, Integer second, CallTiles& tiles) {
    DrawMeld(c, Meld::ChiPeng, tiles, 0);
    const float tw = c.table.TileWidth[0];
    // The tiles between the two used ones step up over the second, so the gap becomes first and
    // first + 1. Adjacent slots need no step.
    for (int i = second; i >= first + 2; --i)
        MoveSlot(c, i, i - 1, tw);
    CloseUpAfterPair(c, first);
}

void ApplyMyPeng(Client& c, CallTiles& tiles) {
    DrawMeld(c, Meld::ChiPeng, tiles, 0);
    tiles[0] = static_cast<Integer>(tiles[0] & 255);
    const SeatViewRec& sv = c.table.SeatView[0];
    int p = 0;
    // Stops one before the last run slot because i + 1 is read too. PlanOwn also takes the lowest
    // pair.
    for (int i = sv.FirstConcealed; i <= sv.FirstConcealed + sv.ConcealedCount - 2; ++i)
        if (sv.Slot[i].TileCode == tiles[0] && sv.Slot[i + 1].TileCode == tiles[0]) {
            p = i;
            break;
        }
    CloseUpAfterPair(c, p);
}

void ApplyMyKong(Client& c, Integer slot, CallTiles& tiles) {
    DrawMeld(c, Meld::ExposedKong, tiles, slot);
    const float tw = c.table.TileWidth[0];
    const int f = c.table.SeatView[0].FirstConcealed;
    // Tiles right of the triple already stand correctly. With f = 4 and slot = 7, slots 9, 8 and 7
    // take 6, 5 and 4.
    for (int i = slot + 2; i >= f + 3; --i)
        MoveSlot(c, i, i - 3, 3 * tw);
}

void ApplyMyConcealedKong(Client& c, Integer slot, CallTiles& tiles) {
    DrawMeld(c, Meld::ConcealedKong, tiles, slot);
    TableState& t = c.table;
    SeatViewRec& sv = t.SeatView[0];
    const int f = sv.FirstConcealed, n = sv.ConcealedCount;
    // Four tiles leave but the meld takes three slots: the run closes up to f + 4 here, then steps
    // back to f + 3 below, where its pictures are placed by slot number.
    for (int i = slot + 3; i >= f + 4; --i)
        sv.Slot[i] = sv.Slot[i - 4];
    const float tw = t.TileWidth[0];
    for (int i = f + 3; i <= f + n - 2; ++i) {
        sv.Slot[i] = sv.Slot[i + 1];
        Picture(c, static_cast<Integer>(i)).Move(sv.HandLeft + i * tw, sv.HandTop, tw, t.TileHeight[0]);
    }
}

void ApplyMyAddKong(Client& c, Integer slot) {
    TableState& t = c.table;
    SeatViewRec& sv = t.SeatView[0];
    t.LastTileImage = sv.Slot[sv.MeldEnd - 2].ImageIndex;
    // Read before the loop overwrites the slot; the picture came from the tile's copy in the
    // triple.
    t.LastTile = sv.Slot[slot].TileCode;
    SetStandSize(c);
    const float tw = t.TileWidth[0];
    for (int i = slot; i <= sv.FirstConcealed + sv.ConcealedCount - 2; ++i)
        MoveSlot(c, i, i + 1, -tw);
}

} // namespace qm
