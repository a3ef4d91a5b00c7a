/*
 * Records kongs per seat and lays them out on the table, for the own hand and for the other three
 * views. RecordKong writes the tile into the seat's KongTable and shortens the wall, and relies on
 * KongTableHasRoom having been asked first. ShowKong turns three concealed tiles into a new meld
 * with the fourth on top, while ShowAddedKong puts one tile on an existing peng. Both set
 * DrawFromFront and DiscardClaimed, which make the next delivery a replacement draw from the back
 * and keep the discard out of the pool. LeftAsideFits guards RestackLeftAside in the same way.
 */
#include "play/kongs.h"

#include "client/client.h"
#include "play/apply_claims.h"
#include "table/dice.h"
#include "table/layout.h"
#include "table/pictures.h"

namespace qm {

namespace {

constexpr Integer RedDragon = 0x15;
constexpr int AsidePlaces = 4;

bool ValidImage(Integer image) {
    return image >= 0 && image <= 135;
}

// ImageIndex is used unchecked, so the slot must already hold a picture.
plat::Image& P(Client& c, int view, int slot) {
    return MainFormOf(c).MJ_Image[c.table.SeatView[view].Slot[slot].ImageIndex];
}

void SetSize(plat::Image& p, float w, float h) {
    p.SetHeight(h);
    p.SetWidth(w);
}

// The other seat's lying kong tile k, per view.
void PlaceKongTile(Client& c, int v, int k) {
    // k is the slot number itself, so a meld's place follows from its slots and needs no separate
    // cursor.
    const SeatViewRec& sv = c.table.SeatView[v];
    const float sx = c.window.ScaleX, sy = c.window.ScaleY;
    const float tw = c.table.TileWidth[v], th = c.table.TileHeight[v];
    plat::Image& p = P(c, v, k);
    switch (v) {
    case 1:
        p.Move(sv.HandLeft - 5 * sx * k, sv.HandTop + k * (th - 17 * sy));
        p.ZOrder(0);
        break;
    case 2:
        p.Move(sv.HandLeft - k * tw, sv.HandTop);
        break;
    default:
        p.Move(sv.HandLeft - 5 * sx * k - 10 * sx, sv.HandTop - k * (th - 17 * sy));
        p.ZOrder(1);
        break;
    }
}

} // namespace

// A section is nine entries: a count, then up to four pairs of rank and suit.
int KongSection(Integer op) {
    return op == OpKong ? 0 : op == OpAddedKong ? 9 : 18;
}
int KongTileIndex(Integer op) {
    return op == OpAddedKong ? 2 : 1;
}

// A fifth kong would write its rank at base + 9, which is the count of the next section.
bool KongTableHasRoom(const Client& c, Integer op, int view) {
    return c.table.KongTable(view, KongSection(op)) < 4;
}

void RecordKong(Client& c, Integer op, int view, const CallTiles& tiles) {
    TableState& t = c.table;
    const int base = KongSection(op);
    const Integer tile = tiles[KongTileIndex(op)];
    const int n = t.KongTable(view, base) + 1;
    t.KongTable(view, base) = static_cast<Integer>(n);
    // The second added kong has base 9 and n = 2, so its rank goes to 12 and its suit to 13.
    t.KongTable(view, base + 2 * n - 1) = TileRank(tile);
    t.KongTable(view, base + 2 * n) = TileSuit(tile);

    ++t.KongDraws;
    // The count runs over all seats and kinds of kong. Each kong draws one replacement tile, so a
    // stack of two is used up at every second one.
    if (t.KongDraws % 2 == 0) {
        // The tail stack's two tiles move along their side; a tail on a side's first position (never set by
        // the wild-tile command) would name a run across two sides and is left standing.
        if (t.WallTail >= 0 && t.WallTail <= 135 && t.WallTail % 34 >= 1)
            OpenWallGap(c, static_cast<Integer>(t.WallTail / 34), 2, t.WallTail);
        // Adding 136 keeps the remainder from going negative: a tail at 1 steps to 135.
        t.WallTail = static_cast<Integer>((t.WallTail - 2 + 136) % 136);
    }
}

void ShowKong(Client& c, Integer op, int v, CallTiles& tiles, Integer slot) {
    TableState& t = c.table;
    SeatViewRec& sv = t.SeatView[v];
    auto& mj = MainFormOf(c).MJ_Image;
    const bool concealed = op == OpConcealedKong;
    t.DrawFromFront = 0;
    t.DiscardClaimed = -1;
    const int fc = sv.FirstConcealed;
    if (v != 0) {
        const int me = sv.MeldEnd;
        // Three face-down tiles of the seat become the meld.
        sv.Slot[me] = sv.Slot[fc];
        sv.Slot[me - 1] = sv.Slot[fc + 1];
        sv.Slot[me - 2] = sv.Slot[fc + 2];
        // Read before the counters change. For a kong on a discard, LastTileImage already names
        // the fourth tile, so it is left alone.
        if (concealed) t.LastTileImage = sv.Slot[fc + sv.ConcealedCount - 1].ImageIndex;
        mj[t.LastTileImage].ZOrder(0);
        // Together these keep the end of the concealed run in place: 13 tiles from slot f become
        // 10 from f + 3, and the last stays at f + 12.
        sv.ConcealedCount = static_cast<Integer>(sv.ConcealedCount - 3);
        sv.FirstConcealed = static_cast<Integer>(fc + 3);
    }
    const int me = sv.MeldEnd;
    const float tw = t.TileWidth[v], th = t.TileHeight[v];
    // For the own seat these slots were filled when the claim was sent; for the others, just
    // above.
    for (int s = me - 2; s <= me; ++s)
        SetSize(P(c, v, s), tw, th);

    if (v == 0) {
        if (concealed)
            ApplyMyConcealedKong(c, slot, tiles);
        else
            ApplyMyKong(c, slot, tiles);
        // The meld takes three slots in either case. The fourth tile lies on top without a slot,
        // and it comes out of the hand only when the kong is concealed.
        sv.ConcealedCount = static_cast<Integer>(sv.ConcealedCount - (concealed ? 4 : 3));
        sv.FirstConcealed = static_cast<Integer>(sv.FirstConcealed + 3);
        sv.MeldEnd = static_cast<Integer>(sv.MeldEnd + 3);
        return;
    }

    plat::Image& q = mj[t.LastTileImage];
    SetSize(q, tw, th);
    for (int i = 2; i >= 0; --i) {
        const int k = me - i;
        // The three lower tiles of a concealed kong show picture 8 of the view's block, for
        // example 80 for view 2; the fourth gets its real face below.
        const Integer face = concealed ? static_cast<Integer>(36 * v + 8) : PictureIndex(v, tiles[2 - i]);
        ShowTileFace(c, sv.Slot[k].ImageIndex, face);
        PlaceKongTile(c, v, k);
    }
    // The fourth tile lies on the middle one, 18 units higher.
    const float sy = c.window.ScaleY;
    if (v == 2) {
        q.Move(sv.HandLeft - (me - 1) * tw, sv.HandTop - 18 * sy);
    } else {
        // Reads the position of the middle tile, so it has to follow the loop that places it.
        plat::Image& mid = P(c, v, me - 1);
        q.Move(mid.Left(), mid.Top() - 18 * sy);
        q.ZOrder(0);
    }
    ShowTileFace(c, t.LastTileImage, PictureIndex(static_cast<Integer>(v), tiles[2]));
    // The tile taken as LastTileImage was the last concealed one, so it leaves the run here.
    if (concealed) sv.ConcealedCount = static_cast<Integer>(sv.ConcealedCount - 1);
    sv.MeldEnd = static_cast<Integer>(me + 3);
}

void ShowAddedKong(Client& c, int v, CallTiles& tiles, Integer slot) {
    TableState& t = c.table;
    SeatViewRec& sv = t.SeatView[v];
    const int me = sv.MeldEnd;
    const float sx = c.window.ScaleX, sy = c.window.ScaleY;
    const float tw = t.TileWidth[v], th = t.TileHeight[v];
    t.DrawFromFront = 0;
    t.DiscardClaimed = -1;
    if (v != 0) {
        // The seat's last concealed tile is the added one.
        sv.Slot[me - 2] = sv.Slot[sv.FirstConcealed + sv.ConcealedCount - 1];
        // Hidden until it has its new place and face, and shown again at the end even if no
        // matching peng was found.
        P(c, v, me - 2).SetVisible(false);
        t.LastTileImage = sv.Slot[me - 2].ImageIndex;
        t.LastTile = tiles[2];
        sv.ConcealedCount = static_cast<Integer>(sv.ConcealedCount - 1);
    }
    // Slot me - 2 is only borrowed: an added kong starts no new meld, so MeldEnd and
    // FirstConcealed stay. For the own seat SendAddKong has put the tile there.
    plat::Image& added = P(c, v, me - 2);
    added.ZOrder(0);
    SetSize(added, tw, th);
    if (tiles[2] == RedDragon && sv.RedKongsAside == 0) sv.Slot[0] = sv.Slot[me - 2];

    if (v == 0) {
        ApplyMyAddKong(c, slot);
        sv.ConcealedCount = static_cast<Integer>(sv.ConcealedCount - 1);
        for (int i = 1; i <= me - 5; i += 3)
            if (sv.Slot[i].TileCode == tiles[2] && sv.Slot[i].SlotState == SlotPeng) {
                added.Move(P(c, 0, i + 1).Left(), sv.HandTop - 18 * sy);
                ShowTileFace(c, sv.Slot[me - 2].ImageIndex, PictureIndex(0, tiles[2]));
                break;
            }
        return;
    }
    // The last finished meld starts at me - 5, so the search stops short of the borrowed slot:
    // with me = 8 it ends at slot 3.
    for (int i = 2; i <= me - 5; i += 3)
        if (sv.Slot[i].TileCode == tiles[2] && sv.Slot[i].SlotState == SlotPeng) {
            const int k = i + 1;
            switch (v) {
            case 1:
                added.Move(sv.HandLeft - 5 * sx * k, sv.HandTop + k * (th - 17 * sy) - 17 * sy);
                break;
            case 2:
                added.Move(sv.HandLeft - k * tw, sv.HandTop - 18 * sy);
                break;
            default:
                added.Move(P(c, v, k).Left(), sv.HandTop - k * (th - 17 * sy) - 17 * sy);
                break;
            }
            ShowTileFace(c, sv.Slot[me - 2].ImageIndex, PictureIndex(static_cast<Integer>(v), tiles[2]));
            break;
        }
    added.SetVisible(true);
}

bool LeftAsideFits(const Client& c) {
    const TableState& t = c.table;
    const SeatViewRec& sv = t.SeatView[1];
    if (sv.RedKongsAside < 0 || sv.RedKongsAside > AsidePlaces) return false;
    if (sv.WildKongsAside < 0 || sv.WildKongsAside > AsidePlaces) return false;
    // Negative values pass here because RestackLeftAside skips them; the AsideImages entries below
    // are indexed without such a test and must be valid.
    if (sv.Slot[0].ImageIndex > 135 || sv.Slot[1].ImageIndex > 135) return false;
    for (int i = 1; i <= sv.WildKongsAside - 1; ++i)
        if (!ValidImage(t.AsideImages(1, i + 4))) return false;
    for (int i = 0; i <= sv.RedKongsAside - 1; ++i)
        if (!ValidImage(t.AsideImages(1, i))) return false;
    return true;
}

void RestackLeftAside(Client& c) {
    TableState& t = c.table;
    const SeatViewRec& sv = t.SeatView[1];
    auto& mj = MainFormOf(c).MJ_Image;
    if (sv.Slot[1].ImageIndex > -1) P(c, 1, 1).ZOrder(1);
    if (sv.WildKongsAside > 1)
        for (int i = 1; i <= sv.WildKongsAside - 1; ++i)
            mj[t.AsideImages(1, i + 4)].ZOrder(0);
    if (sv.Slot[0].ImageIndex > -1) {
        // Sending them back in turn leaves entry 0 foremost of these. With 3 red and 1 wild,
        // entries 1 and 2 are then raised again, 2 on top, and entry 0 stays behind.
        for (int i = 0; i <= sv.RedKongsAside - 1; ++i)
            mj[t.AsideImages(1, i)].ZOrder(1);
        if (sv.RedKongsAside > sv.WildKongsAside)
            for (int i = sv.WildKongsAside; i <= sv.RedKongsAside - 1; ++i)
                mj[t.AsideImages(1, i)].ZOrder(0);
    }
}

} // namespace qm
