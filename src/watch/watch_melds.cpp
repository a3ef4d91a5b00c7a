/*
 * Rearranges the watched seat's slots in place when a claim or kong takes tiles from its shown
 * hand, moving the pictures of the remaining tiles with them. WatchMeldFits checks the run before
 * the counters advance; afterwards Before works the old run out of the new counters, and the
 * WatchMeld procedures copy the taken tiles into the slots ending at MeldEnd and close the gaps
 * with Move. They index the slots they find without testing for -1, so they depend on that earlier
 * check.
 */
#include "watch/watch_melds.h"

#include "client/client.h"
#include "table/layout.h"
#include "watch/watch_common.h"
#include "window/main_form.h"

namespace qm {

using namespace watchview;

namespace {

// The watched seat's run as it stood before the claim, and the slot pitch of its standing hand.
struct Run {
    SeatViewRec& sv;
    int f0;
    int c0;
    int m;
    float w;
};

Run Before(Client& c, int dF, int dC) {
    TableState& t = c.table;
    // Move multiplies by this width, so the standing size is written first; a pool or meld size
    // left in TileWidth would shift the pictures by the wrong pitch.
    t.TileWidth[0] = Scaled(StandW[0], c.window.ScaleX);
    t.TileHeight[0] = Scaled(StandH[0], c.window.ScaleY);
    SeatViewRec& sv = t.SeatView[0];
    return Run{sv, sv.FirstConcealed - dF, sv.ConcealedCount + dC, sv.MeldEnd, float(t.TileWidth[0])};
}

// Returns the leftmost copy in the run, or -1. The kong procedures count on that, since they take
// the following slots as the other copies, which needs equal tiles to stand side by side.
int Match(const SeatViewRec& sv, int f0, int c0, Byte tile) {
    for (int i = f0; i <= f0 + c0 - 1; ++i)
        if (sv.Slot[i].TileCode == tile) return i;
    return -1;
}

int PairMatch(const SeatViewRec& sv, int f0, int c0, Byte tile) {
    for (int i = f0; i <= f0 + c0 - 2; ++i)
        if (sv.Slot[i].TileCode == tile && sv.Slot[i + 1].TileCode == tile) return i;
    return -1;
}

// Slot i takes slot j's tile; its picture moves along by the slots it travelled, keeping any gap it stood at.
void Move(Client& c, const Run& r, int i, int j) {
    r.sv.Slot[i] = r.sv.Slot[j];
    plat::Image& p = MainFormOf(c).MJ_Image[r.sv.Slot[i].ImageIndex];
    p.SetLeft(p.Left() + (i - j) * r.w);
}

void IntoTriple(const Run& r, int at, int from, Integer state) {
    r.sv.Slot[at] = r.sv.Slot[from];
    r.sv.Slot[at].SlotState = state;
}

} // namespace

void WatchMeldChi(Client& c, Byte tile, Byte tile2) {
    const Run r = Before(c, 3, 2);
    const int a = Match(r.sv, r.f0, r.c0, tile), b = Match(r.sv, r.f0, r.c0, tile2);
    IntoTriple(r, r.m - 2, a, SlotChi);
    IntoTriple(r, r.m - 1, b, SlotChi);
    // With f0 = 3, c0 = 13, a = 5 and b = 8, this moves slots 6 and 7 to 7 and 8, and the next
    // loop moves 3 and 4 to 5 and 6. The eleven tiles left then fill 5..15.
    for (int i = b; i >= a + 2; --i)
        Move(c, r, i, i - 1);
    for (int i = a + 1; i >= r.f0 + 2; --i)
        Move(c, r, i, i - 2);
    // The run must start three slots later although just two tiles left it, so it moves one more
    // to the right, here to 6..16. Counting down reads each slot before it is overwritten.
    for (int i = r.f0 + r.c0; i >= r.f0 + 3; --i)
        Move(c, r, i, i - 1);
    r.sv.Slot[r.m] = {SlotChi, c.table.LastTile, c.table.LastTileImage};
}

void WatchMeldPeng(Client& c, Byte tile) {
    const Run r = Before(c, 3, 2);
    const int a = PairMatch(r.sv, r.f0, r.c0, tile);
    IntoTriple(r, r.m - 2, a, SlotPeng);
    IntoTriple(r, r.m - 1, a + 1, SlotPeng);
    for (int i = a + 1; i >= r.f0 + 2; --i)
        Move(c, r, i, i - 2);
    for (int i = r.f0 + r.c0; i >= r.f0 + 3; --i)
        Move(c, r, i, i - 1);
    r.sv.Slot[r.m] = {SlotPeng, tile, c.table.LastTileImage};
}

void WatchMeldKong(Client& c, Byte tile) {
    const Run r = Before(c, 3, 3);
    const int k = Match(r.sv, r.f0, r.c0, tile);
    HandSlot kept = r.sv.Slot[k + 2];
    IntoTriple(r, r.m - 2, k, SlotExposedKong);
    IntoTriple(r, r.m - 1, k + 1, SlotExposedKong);
    // Three tiles leave and the run starts three later, so tiles right of the kong stay put. With
    // f0 = 3 and k = 7, slots 3..6 go to 6..9; kept was copied earlier because this can overwrite
    // slot k + 2.
    for (int i = k + 2; i >= r.f0 + 3; --i)
        Move(c, r, i, i - 3);
    kept.SlotState = SlotExposedKong;
    r.sv.Slot[r.m] = kept;
}

void WatchMeldConcealedKong(Client& c, Byte tile) {
    const Run r = Before(c, 3, 3);
    const int k = Match(r.sv, r.f0, r.c0, tile);
    HandSlot kept = r.sv.Slot[k + 2];
    IntoTriple(r, r.m - 2, k, SlotConcealedKong);
    IntoTriple(r, r.m - 1, k + 1, SlotConcealedKong);
    // Read before the loops below, which can put another tile into slot k + 3.
    c.table.LastTileImage = r.sv.Slot[k + 3].ImageIndex;
    // This loop copies from the right and so counts up; the next copies from the left and counts
    // down. Either one reversed would repeat one tile over several slots.
    for (int i = k; i <= r.f0 + r.c0 - 5; ++i)
        Move(c, r, i, i + 4);
    for (int i = r.f0 + r.c0 - 2; i >= r.f0 + 3; --i)
        Move(c, r, i, i - 3);
    kept.SlotState = SlotConcealedKong;
    r.sv.Slot[r.m] = kept;
}

void WatchMeldAddKong(Client& c, Byte tile) {
    const Run r = Before(c, 0, 1);
    const int k = Match(r.sv, r.f0, r.c0, tile);
    IntoTriple(r, r.m - 2, k, SlotAddedKong);
    for (int i = k; i <= r.f0 + r.c0 - 2; ++i)
        Move(c, r, i, i + 1);
}

bool WatchMeldFits(const Client& c, Integer op, Byte tile, Byte tile2) {
    const SeatViewRec& sv = c.table.SeatView[0];
    const int f0 = sv.FirstConcealed, c0 = sv.ConcealedCount, m = sv.MeldEnd;
    if (f0 < 0 || c0 < 0 || f0 + c0 > HandSlots || m - 2 < 0 || m > HandSlots - 1) return false;
    switch (op) {
    case OpChi: {
        const int a = Match(sv, f0, c0, tile), b = Match(sv, f0, c0, tile2);
        // The loops of WatchMeldChi need b right of a, and the run's end grows by one slot, so
        // slot f0 + c0 must exist too.
        return a >= 0 && b > a && f0 + c0 <= HandSlots - 1;
    }
    case OpPeng:
        return PairMatch(sv, f0, c0, tile) >= 0 && f0 + c0 <= HandSlots - 1;
    case OpKong: {
        const int k = Match(sv, f0, c0, tile);
        return k >= 0 && k + 2 <= f0 + c0 - 1;
    }
    case OpConcealedKong: {
        const int k = Match(sv, f0, c0, tile);
        return k >= 0 && k + 3 <= f0 + c0 - 1;
    }
    case OpAddedKong:
        return Match(sv, f0, c0, tile) >= 0;
    default:
        return true;
    }
}

} // namespace qm
