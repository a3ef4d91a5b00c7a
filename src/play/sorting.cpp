/*
 * Orders a plain tile list by pairwise exchange, and places the indicator's picture over the wall
 * tile that WallBack names. The two are independent; each hands a run-time error to
 * EndAfterTableError.
 */
#include "play/sorting.h"

#include <utility>

#include "client/client.h"
#include "platform/core/runtime_error.h"
#include "table/layout.h"
#include "table/pictures.h"
#include "table/tiles.h"
#include "table/wall.h"

namespace qm {

void SortTiles(Client& c, std::span<Integer> tiles, Byte count) {
    try {
        if (count > tiles.size()) plat::Raise(plat::ErrNo::SubscriptOutOfRange, "SortTiles: count past the list");
        for (int i = 0; i <= count - 2; ++i)
            for (int j = i + 1; j <= count - 1; ++j) {
                const Integer si = TileSuit(tiles[i]), sj = TileSuit(tiles[j]);
                // The higher TileSuit goes first, and within a suit the lower rank, so ranks 7, 2,
                // 5 of one suit end as 2, 5, 7.
                if (si < sj || (si == sj && TileRank(tiles[i]) > TileRank(tiles[j]))) std::swap(tiles[i], tiles[j]);
            }
    } catch (const plat::RuntimeError&) {
        EndAfterTableError(c);
    }
}

void DrawIndicatorTile(Client& c, Integer& picture) {
    try {
        MainForm& f = MainFormOf(c);
        const TableState& t = c.table;
        // Each side holds 34 wall tiles: 70 / 34 = 2, so tiles 68 to 101 belong to side 2. A
        // pointer of -1 also divides to 0, hence the separate >= 0 test below.
        const int side = t.WallBack / 34;
        plat::Image& p = f.MJ_Image[picture];
        // The size of a tile lying in that side's pool, raised over the tile the back pointer names.
        constexpr float w[4] = {36, 48, 30, 48}, h[4] = {50, 35, 36, 35}, raise[4] = {22, 20, 16, 20};
        if (t.WallBack >= 0 && side <= 3) {
            const plat::Image& b = f.MJ_Image[t.WallBack];
            p.SetWidth(w[side] * c.window.ScaleX);
            p.SetHeight(h[side] * c.window.ScaleY);
            p.SetTop(b.Top() - raise[side]);
            p.SetLeft(b.Left());
        }
        ShowTileFace(c, picture, IndicatorFace(static_cast<Integer>(side), t.IndicatorTile));
        p.ZOrder(0);
        p.SetVisible(true);
    } catch (const plat::RuntimeError&) {
        EndAfterTableError(c);
    }
}

} // namespace qm
