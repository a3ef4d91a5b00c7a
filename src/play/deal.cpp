/*
 * Carries one delivery of wall tiles into a hand, after moving the waiting discard from the table
 * centre to its pool. OnTilesReceived checks the message, calls LayDiscardIntoPool, then places
 * tiles from the front of the wall or, for a replacement draw, from its back. Own tiles get a code
 * and a face, those of other seats a back picture. Kong handling steers it through TableState:
 * DrawFromFront at 0 asks for a tile from the back, and a nonzero DiscardClaimed keeps the discard
 * out of the pool. Both hold for one delivery and are then reset.
 */
#include "play/deal.h"

#include "client/client.h"
#include "link/dispatcher.h"
#include "platform/core/runtime_error.h"
#include "play/sorting.h"
#include "table/arrange.h"
#include "table/general.h"
#include "table/layout.h"
#include "table/pictures.h"
#include "table/wall.h"

namespace qm {

namespace {

// Sizes before scaling, indexed by view: 0 is the own seat at the bottom, 1 the left, 2 the top, 3
// the right.
constexpr int kPoolW[4] = {36, 48, 30, 48};
constexpr int kPoolH[4] = {50, 35, 36, 35};
constexpr int kStandW[4] = {48, 35, 36, 35};
constexpr int kStandH[4] = {78, 66, 50, 66};
constexpr Integer kRightPoolSize = 24;

Integer Round(double v) {
    return plat::CInt(v);
}

// A claimed discard belongs to a meld and must stay out of the pool. A negative image or a view
// above 3 would index outside MJ_Image and SeatView.
bool PoolStepDue(const TableState& t) {
    return t.DiscardClaimed == 0 && t.LastTileImage >= 0 && t.LastDiscarderView <= 3;
}

// The own standing faces (picture set 4) of a tile code.
Integer OwnFace(Integer code) {
    return PictureIndex(4, code);
}

void RestackRightPool(Client& c) {
    TableState& t = c.table;
    auto& mj = MainFormOf(c).MJ_Image;
    const int n = t.RightPoolCount;
    auto front = [&](int from, int to) {
        for (int i = from; i >= to; --i)
            mj[t.RightPoolImages[i]].ZOrder(0);
    };
    // The oldest tile of a column ends in front: the columns overlap downwards.
    if (n <= 8) {
        front(n - 1, 0);
    } else if (n <= 16) {
        front(n - 1, 8);
    } else {
        // The third column must be raised after the second to cover it. With n = 18, pictures 15
        // down to 8 come forward, then 17 and 16, so 16 ends on top.
        front(15, 8);
        front(n - 1, 16);
    }
}

} // namespace

bool LayDiscardIntoPool(Client& c) {
    TableState& t = c.table;
    if (!PoolStepDue(t)) return false;
    const int v = t.LastDiscarderView;
    const float sx = c.window.ScaleX, sy = c.window.ScaleY;
    SeatViewRec& sv = t.SeatView[v];
    plat::Image& p = MainFormOf(c).MJ_Image[t.LastTileImage];
    const Integer w = Round(kPoolW[v] * sx), h = Round(kPoolH[v] * sy);
    t.TileWidth[v] = w;
    t.TileHeight[v] = h;
    p.Move(sv.PoolLeft, sv.PoolTop, w, h);
    // The left and top pools grow downwards, so a newer tile covers the older ones; the other two
    // grow upwards, so it goes behind them.
    p.ZOrder(v == 1 || v == 2 ? 0 : 1);
    // Kept before the cursor moves on, so these name the place of this tile and not of the next
    // one.
    t.LastDiscardLeft = sv.PoolLeft;
    t.LastDiscardTop = sv.PoolTop;

    // Eight tiles to a row (bottom, top) or a column (sides); the pools grow towards the table centre.
    switch (v) {
    case 0:
        sv.PoolLeft = static_cast<Integer>(sv.PoolLeft + w);
        // At scale 1 a tile is 36 wide: after the eighth the cursor is 288 past the row start, 288
        // / 36 = 8, and the next row starts 50 - 18 = 32 higher.
        if ((sv.PoolLeft - sv.PoolRowLeft) / w == 8) {
            sv.PoolLeft = sv.PoolRowLeft;
            sv.PoolTop = Round((sv.PoolTop - h) + 18 * sy);
        }
        break;
    case 1:
        sv.PoolTop = Round((sv.PoolTop + h) - 17 * sy);
        sv.PoolLeft = static_cast<Integer>(sv.PoolLeft - 5);
        // At scale 1 each tile steps 35 - 17 = 18 down and 5 left, so eight give 144 / 18 = 8.
        // Adding 40 undoes the eight shifts of 5, and the next column starts 48 - 5 = 43 further
        // right.
        if ((sv.PoolTop - sv.PoolColTop) / Round(h - 17 * sy) == 8) {
            sv.PoolTop = sv.PoolColTop;
            sv.PoolLeft = Round((sv.PoolLeft + 40 + w) - 5 * sx);
        }
        break;
    case 2:
        sv.PoolLeft = static_cast<Integer>(sv.PoolLeft - w);
        if ((sv.PoolRowLeft - sv.PoolLeft) / w == 8) {
            sv.PoolLeft = sv.PoolRowLeft;
            sv.PoolTop = Round((sv.PoolTop + h) - 14 * sy);
        }
        break;
    default:
        sv.PoolTop = Round((sv.PoolTop - h) + 17 * sy);
        sv.PoolLeft = static_cast<Integer>(sv.PoolLeft - 5);
        if ((sv.PoolColTop - sv.PoolTop) / Round(h - 17 * sy) == 8) {
            sv.PoolTop = sv.PoolColTop;
            sv.PoolLeft = Round((sv.PoolLeft + 40 - w) + 5 * sx);
        }
        break;
    }
    t.BlinkCount = 3;

    // Past three full columns a tile lies in a fourth one, outside the restacked list.
    if (v == 3 && t.RightPoolCount < kRightPoolSize) {
        t.RightPoolImages[t.RightPoolCount] = t.LastTileImage;
        ++t.RightPoolCount;
        RestackRightPool(c);
    }
    return true;
}

void StepWallBack(Client& c) {
    TableState& t = c.table;
    AdvanceWallBack(t);
    // Once the back end has reached the indicator it rides there, over the tile the back pointer names.
    if (t.IndicatorShown != 0) DrawIndicatorTile(c, t.IndicatorPos);
}

Integer DrawnTile(const TileArgs& tiles) {
    // The fallback to tiles[0] is returned unchecked; OnTilesReceived tests the result before it
    // uses it for the own hand.
    const Integer first = static_cast<Integer>(tiles[3] & 0xFF);
    if (IsTileCode(first)) return first;
    return static_cast<Integer>(tiles[0] & 0xFF);
}

void OnTilesReceived(Client& c, Byte seat, Byte count, TileArgs& tiles) {
    TableState& t = c.table;
    // Turns a seat into a view relative to the own seat; adding 4 keeps the difference from going
    // negative. Own index 1 and seat index 3 give (1 + 4 - 3) & 3 = 2, the top.
    const int v = (SeatIndex(t.SeatView[0].SeatFlag) + 4 - SeatIndex(seat)) & 3;

    // Server data that would overflow the fixed tables is refused whole, before anything moves. The flags of a
    // replacement draw are for this delivery only: left set, the next normal draw would come from the back.
    auto refuse = [&] {
        t.DiscardClaimed = 0;
        t.DrawFromFront = -1;
    };
    {
        const SeatViewRec& sv = t.SeatView[v];
        // The sum is one past the last slot to be filled, so exactly HandSlots still fits.
        if (sv.FirstConcealed + sv.ConcealedCount + count > HandSlots) return refuse();
    }
    // The own tiles become faces and later travel back in a discard: each one named must be a tile.
    if (v == 0) {
        if (count != 1 && count != 4) return refuse();
        if (count == 1 && !IsTileCode(DrawnTile(tiles))) return refuse();
        if (count == 4)
            for (int i = 0; i <= 3; ++i)
                if (!IsTileCode(tiles[i] & 0xFF)) return refuse();
    }

    // Must run before DiscardClaimed is cleared, which it reads, and before the standing sizes are
    // set, because it leaves the pool size in the discarder's TileWidth and TileHeight.
    LayDiscardIntoPool(c);
    t.DiscardClaimed = 0;

    const float sx = c.window.ScaleX, sy = c.window.ScaleY;
    for (int i = 0; i <= 3; ++i) {
        t.TileWidth[i] = Round(kStandW[i] * sx);
        t.TileHeight[i] = Round(kStandH[i] * sy);
    }
    try {
        MainForm& f = MainFormOf(c);
        auto& mj = f.MJ_Image;
        SeatViewRec& sv = t.SeatView[v];
        const float tw = t.TileWidth[v], th = t.TileHeight[v];
        // The first free slot, taken before the count grows; the tests further down rely on a
        // count that already includes the new tiles.
        int k = sv.FirstConcealed + sv.ConcealedCount;
        sv.ConcealedCount = static_cast<Integer>(sv.ConcealedCount + count);
        auto takeFront = [&] {
            const Integer p = t.WallFront;
            t.WallFront = static_cast<Integer>((t.WallFront + 1) % 136);
            return p;
        };

        if (v == 0) {
            const float left0 = sv.HandLeft, top0 = sv.HandTop;
            if (count == 4) {
                for (int i = 0; i <= 3; ++i) {
                    const Integer code = static_cast<Integer>(tiles[i] & 0xFF);
                    sv.Slot[k] = {SlotConcealed, code, t.WallFront};
                    ShowTileFace(c, t.WallFront, OwnFace(code));
                    mj[t.WallFront].Move(left0 + tw * k, top0, tw, th);
                    takeFront();
                    ++k;
                }
            } else if (count == 1) {
                if (t.WildTile > 0) {
                    // Back on the hand line: a tile the pointer raised drops again.
                    for (int j = sv.FirstConcealed; j <= sv.FirstConcealed + sv.ConcealedCount - 2; ++j)
                        mj[sv.Slot[j].ImageIndex].Move(left0 + tw * j, top0);
                    // The new tile is left out of the count because slot k is not filled yet.
                    if (t.DrawFromFront == 0) SortHand(c, 0, static_cast<Integer>(sv.ConcealedCount - 1));
                }
                const Integer code = DrawnTile(tiles);
                if (t.DrawFromFront != 0) {
                    const Integer p = t.WallFront;
                    sv.Slot[k] = {SlotConcealed, code, p};
                    ShowTileFace(c, p, OwnFace(code));
                    mj[p].Move(left0 + tw * k, top0, tw, th);
                    // In play the drawn tile stands half a tile apart from the hand; during the
                    // deal it closes up.
                    if (t.WildTile > 0) mj[p].SetLeft(mj[p].Left() + tw / 2);
                    takeFront();
                } else {
                    const Integer p = t.WallBack;
                    sv.Slot[k] = {SlotConcealed, code, p};
                    ShowTileFace(c, p, OwnFace(code));
                    mj[p].Move(left0 + tw * k + tw / 2, top0, tw, th);
                    StepWallBack(c);
                }
                // A hand with Dealer at 0 is complete with 13 tiles, otherwise with 14. This must
                // see WildTile still negative, so the switch to 1 waits until the end of the
                // delivery.
                if (t.WildTile < 0 && (sv.ConcealedCount == 14 || (sv.ConcealedCount == 13 && sv.Dealer == 0))) {
                    // The own deal is complete: face down for a moment, then sorted face up.
                    for (int j = sv.FirstConcealed; j <= sv.FirstConcealed + sv.ConcealedCount - 1; ++j)
                        ShowTileFace(c, sv.Slot[j].ImageIndex, 7);
                    SleepSeconds(c, 1.0f);
                    SortHand(c, 0, sv.ConcealedCount);
                }
            }
        } else {
            // Each view has a block of 36 pictures, so the backs of views 1, 2 and 3 are 43, 79
            // and 115.
            const Integer back = static_cast<Integer>(36 * v + 7);
            auto place = [&](Integer p, int slot, bool offset) {
                plat::Image& im = mj[p];
                switch (v) {
                case 1:
                    im.Move(sv.HandLeft - 5 * sx * slot, sv.HandTop + 0.5f * tw * slot, tw, th);
                    break;
                case 2:
                    im.Move(sv.HandLeft - tw * slot, sv.HandTop, tw, th);
                    break;
                default:
                    im.Move(sv.HandLeft - 5 * sx * (slot + 1), sv.HandTop - 0.5f * tw * (slot + 1), tw, th);
                    break;
                }
                // A freshly drawn tile stands apart from the hand.
                if (offset) {
                    switch (v) {
                    case 1:
                        im.SetTop(im.Top() + 10 * sy);
                        break;
                    case 2:
                        im.SetLeft(im.Left() - 10 * sx);
                        break;
                    default:
                        im.SetTop(im.Top() - 10 * sy);
                        break;
                    }
                }
                ShowTileFace(c, p, back);
                // The left hand runs towards the player and the right hand away, so a later tile
                // goes in front on the left and behind on the right.
                if (v == 1) im.ZOrder(0);
                if (v == 3) im.ZOrder(1);
                // TileCode is left as it was: for another seat the delivery supplies no code that
                // is used here.
                sv.Slot[slot].SlotState = SlotConcealed;
                sv.Slot[slot].ImageIndex = p;
            };
            if (count == 1 && t.DrawFromFront == 0) {
                place(t.WallBack, k, true);
                StepWallBack(c);
            } else {
                // The count of 14 covers the tile that completes a deal, which arrives while
                // WildTile is not yet positive.
                const bool offset = count == 1 && (t.WildTile > 0 || sv.ConcealedCount == 14);
                for (int i = 0; i < count; ++i) {
                    place(t.WallFront, k, offset);
                    takeFront();
                    ++k;
                }
            }
        }

        if (count == 1) {
            ++t.SingleDealCount;
            // An exact match, so that later single draws do not overwrite WildTile.
            if (t.SingleDealCount == 5) t.WildTile = 1;
        }
        t.DrawFromFront = -1;
    } catch (const plat::RuntimeError&) {
        // A table half applied no longer matches the server.
        EndAfterTableError(c);
    }
}

} // namespace qm
