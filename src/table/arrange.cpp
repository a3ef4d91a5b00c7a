#include "table/arrange.h"

#include "client/client.h"
#include "platform/core/vb_array.h"
#include "table/pictures.h"

namespace qm {

void SortHand(Client& c, Byte view, Integer n) {
    ArrangeHand(c, view, n);
}

void ArrangeHand(Client& c, Byte view, Integer n) {
    TableState& t = c.table;
    SeatViewRec& sv = t.SeatView[view];
    const int fc = sv.FirstConcealed;
    const int end = fc + n; // one past the run
    auto code = [&](int s) -> Integer& { return sv.Slot[s].TileCode; };

    plat::VbArray<Integer, 0, 3> counter;
    counter.Fill(0);
    plat::VbArray<Integer, 0, 17> before;
    before.Fill(0);
    if (view == 0)
        for (int s = fc; s < end; ++s)
            before[s] = code(s);

    // A 0 in WildTiles ends the list: it is no tile, so it never counts as a wild one.
    sv.WildCount = 0;
    for (int s = fc; s < end; ++s)
        for (int k = 0; k <= 3; ++k)
            if (t.WildTiles[k] != 0 && code(s) == t.WildTiles[k]) {
                ++sv.WildCount;
                ++counter[k];
            }

    // Suits from 筒 down to honours, ranks ascending within a suit.
    for (int i = fc; i <= end - 2; ++i)
        for (int j = i + 1; j <= end - 1; ++j) {
            const Integer si = TileSuit(code(i)), sj = TileSuit(code(j));
            if (si < sj || (si == sj && TileRank(code(i)) > TileRank(code(j)))) std::swap(code(i), code(j));
        }

    // Wild tiles to the front, those of WildTiles(0) first.
    for (int k = 3; k >= 0; --k) {
        const Integer wild = t.WildTiles[k];
        if (wild == 0) continue;
        int first = -1;
        for (int s = fc; s < end; ++s)
            if (code(s) == wild) {
                first = s;
                break;
            }
        if (first < 0) continue;
        for (int s = first - 1; s >= fc; --s)
            code(s + counter[k]) = code(s);
        for (int s = fc; s < fc + counter[k]; ++s)
            code(s) = wild;
    }

    // During play only the slots whose tile changed get a new face: each face is a resource decode.
    for (int s = fc; s < end; ++s) {
        const Integer tile = code(s);
        const Integer set = view == 0 ? 4 : static_cast<Integer>(view);
        const Integer face = PictureIndex(set, tile);
        if (view == 0 && t.WildTile > 0 && tile == before[s]) continue;
        ShowTileFace(c, sv.Slot[s].ImageIndex, face);
    }
}

} // namespace qm
