/*
 * Brings the table back to a clean start in separate parts: ClearTable empties the screen,
 * ResetHand clears the hand's data, and ResetTableView lays the 136 hidden tile pictures out as a
 * wall. The parts share the tile sizes in TableState, which the layout uses as its step widths.
 * Each part advances TableEpoch once, at its end, after its other changes are made.
 */
#include "table/resets.h"

#include "client/client.h"
#include "platform/core/vb.h"
#include "table/bubbles.h"
#include "table/layout.h"
#include "window/popups.h"

namespace qm {

namespace {

// Unscaled sizes by view position; the side views 1 and 3 share one size.
constexpr int kTileW[4] = {36, 48, 30, 48};
constexpr int kTileH[4] = {50, 35, 36, 35};

void SetDiscardSizes(Client& c) {
    for (int v = 0; v <= 3; ++v) {
        c.table.TileWidth[v] = static_cast<Integer>(DiscardTileWidth(c, v));
        c.table.TileHeight[v] = static_cast<Integer>(DiscardTileHeight(c, v));
    }
}

// Shared body of the two public hand resets; `game` decides only whether InGame is cleared too.
// The slots' TileCode values are left alone here and are zeroed by ResetTableView.
void ResetHand(Client& c, bool game) {
    TableState& t = c.table;
    LinkState& L = c.link;
    for (int v = 0; v <= 3; ++v) {
        L.Subtotal[v] = 0;
        SeatViewRec& sv = t.SeatView[v];
        sv.ScoreTotal = 0;
        sv.Dealer = 0;
        for (int s = 0; s <= 17; ++s) {
            sv.Slot[s].SlotState = SlotEmpty;
            // -1 rather than 0, because 0 is a real wall position.
            sv.Slot[s].ImageIndex = -1;
        }
        sv.FirstConcealed = 4;
        sv.ConcealedCount = 0;
        sv.WildCount = 0;
        sv.RedKongsAside = 0;
        sv.WildKongsAside = 0;
        sv.MeldEnd = v == 0 ? 3 : 4;
        L.SeatScore(v, 16) = 0;
        L.RoundScore[v] = 0;
        L.SeatNames[v] = "";
    }
    t.WildTile = -1;
    t.DrawFromFront = -1;
    t.MayDiscard = 0;
    L.MsgSeqCount = 0;
    c.restore.RestoreSeqCount = 0;
    // Views start at 1 because RevealedTiles has no row for the local seat.
    for (int s = 0; s <= 17; ++s)
        for (int v = 1; v <= 3; ++v)
            t.RevealedTiles(v, s) = 0;
    for (int k = 0; k <= 23; ++k)
        t.RightPoolImages[k] = 0;
    t.RightPoolCount = 0;
    for (int v = 0; v <= 3; ++v)
        for (int k = 0; k <= 7; ++k)
            t.AsideImages(v, k) = 0;
    t.Winner = -1;
    L.ResultCount = 0;
    if (game) L.InGame = 0;
    L.HallInGame = 0;
    ++t.TableEpoch;
}

} // namespace

// The factor is applied before rounding, so at ScaleX 0.5 the widths 36 and 48 become 18 and 24.
int DiscardTileWidth(const Client& c, int view) {
    return plat::CInt(double(kTileW[view] * c.window.ScaleX));
}
int DiscardTileHeight(const Client& c, int view) {
    return plat::CInt(double(kTileH[view] * c.window.ScaleY));
}

void ClearTable(Client& c) {
    MainForm& f = MainFormOf(c);
    c.table.LastTileImage = -1;
    c.link.BlinkImage = -1;
    SetDiscardSizes(c);
    for (int i = 0; i <= 135; ++i)
        f.MJ_Image[i].SetVisible(false);
    for (int i = 0; i <= 4; ++i) {
        f.Operation[i].SetEnabled(false);
        f.Operation[i].SetVisible(false);
    }
    for (int i = 0; i <= 3; ++i)
        c.link.SeatNames[i] = "";
    f.QV_Image[0].SetVisible(false);
    f.QV_Image[1].SetVisible(false);
    f.QVP_Image.SetVisible(false);
    f.imgTol.SetVisible(false);
    // While watching, the caption survives the clearing.
    if (c.link.Watching == 0) f.Zhuang.SetCaption("");
    ++c.table.TableEpoch;
}

void ResetHandState(Client& c) {
    ResetHand(c, false);
}

void ResetGameState(Client& c) {
    ResetHand(c, true);
}

// The order matters: sizes are set before positions, since each stack is placed from its
// neighbour's width, and the stacking order is settled only after all tiles are placed. Everything
// is computed from the current window scale, so a later change of scale needs another call.
void ResetTableView(Client& c) {
    MainForm& f = MainFormOf(c);
    TableState& t = c.table;
    const float sx = c.window.ScaleX;
    const float sy = c.window.ScaleY;
    auto& mj = f.MJ_Image;

    for (int i = 0; i <= 135; ++i)
        mj[i].SetVisible(false);

    f.Time_Img.SetVisible(false);
    f.Number.SetVisible(false);
    for (int i = 0; i <= 4; ++i)
        f.Operation[i].SetVisible(false);
    f.ZhiNan.SetVisible(false);
    f.Host.SetVisible(false);
    f.Zhuang.SetVisible(false);

    for (int i = 0; i <= 2; ++i) {
        f.Speak[i].SetVisible(false);
        f.Words.SetVisible(false);
    }
    f.Speak[0].SetTop(310 * sy);
    f.Speak[0].SetLeft(8 * sx);
    // Placed directly under the picture Tou[2], so it follows wherever that picture currently
    // stands.
    f.Speak[1].SetTop(f.Tou[2].Top() + f.Tou[2].Height());
    f.Speak[1].SetLeft(f.Tou[2].Left());
    f.Speak[2].SetTop(280 * sy);
    f.Speak[2].SetLeft(936 * sx);

    for (int i = 0; i <= 5; ++i)
        f.Chi[i].SetVisible(false);
    for (int i = 0; i <= 4; ++i)
        f.Gang[i].SetVisible(false);
    // A window not made yet is made and loaded hidden, its load processing included.
    HidePopup(c, Popup::Talk);

    // Refreshed here as well, so the layout does not depend on ClearTable having run first.
    SetDiscardSizes(c);
    for (int v = 0; v <= 3; ++v)
        for (int j = 0; j <= 33; ++j) {
            // Each side owns 34 consecutive pictures, 17 stacks of two: view 2 has 68 to 101. Even
            // indexes are upper tiles, odd ones lower.
            mj[34 * v + j].SetWidth(t.TileWidth[v]);
            mj[34 * v + j].SetHeight(t.TileHeight[v]);
        }

    // First stacks; a lower tile shows below its upper tile.
    auto placeLower = [&](int lower, int upper, float drop) {
        mj[lower].SetTop(mj[upper].Top() + drop * sy);
        mj[lower].SetLeft(mj[upper].Left());
    };
    // At scale 1 tile 0 stands at top 476 and tile 1 at 498. These four stacks are the anchors
    // from which the loop below derives all others.
    mj[0].SetTop(476 * sy);
    mj[0].SetLeft(809 * sx);
    placeLower(1, 0, 22);
    mj[34].SetTop(476 * sy);
    mj[34].SetLeft(164 * sx);
    placeLower(35, 34, 20);
    mj[68].SetTop(192 * sy);
    mj[68].SetLeft(236 * sx);
    placeLower(69, 68, 16);
    mj[102].SetTop(192 * sy);
    mj[102].SetLeft(748 * sx);
    mj[102].ZOrder(0);
    placeLower(103, 102, 20);

    // One stack per side per pass, each from the stack placed in the pass before.
    for (int k = 1; k <= 16; ++k) {
        // The bottom wall grows leftwards by one tile width: at scale 1, tile 2 is at 809 - 36 =
        // 773 and tile 32 at 233.
        int u = 2 * k, l = 2 * k + 1;
        mj[u].SetTop(mj[u - 2].Top());
        mj[u].SetLeft(mj[u - 2].Left() - mj[u - 2].Width());
        placeLower(l, u, 22);
        // ZOrder 0 brings to the front and 1 sends to the back, so the upper tile covers its lower
        // one.
        mj[u].ZOrder(0);
        mj[l].ZOrder(1);

        // The left wall climbs the screen, 15 up and 4 to the right per stack; its stacking order
        // is settled after the loop.
        u = 34 + 2 * k, l = 35 + 2 * k;
        mj[u].SetTop(mj[u - 2].Top() - 15 * sy);
        mj[u].SetLeft(mj[u - 2].Left() + 4 * sx);
        placeLower(l, u, 20);

        u = 68 + 2 * k, l = 69 + 2 * k;
        mj[u].SetTop(mj[u - 2].Top());
        mj[u].SetLeft(mj[u - 2].Left() + mj[u - 2].Width());
        placeLower(l, u, 16);
        mj[u].ZOrder(0);
        mj[l].ZOrder(1);

        u = 102 + 2 * k, l = 103 + 2 * k;
        mj[u].SetTop(mj[u - 2].Top() + 15 * sy);
        mj[u].SetLeft(mj[u - 2].Left() + 4 * sx);
        placeLower(l, u, 20);
        // Lower first, then upper, so the upper ends in front; since this wall runs downwards,
        // each new stack also covers the one before.
        mj[l].ZOrder(0);
        mj[u].ZOrder(0);
    }

    // On the side walls a stack nearer the bottom of the screen covers the one above it.
    mj[0].ZOrder(0);
    mj[2].ZOrder(0);
    // Goes from the topmost left stack (66, 67) down to the bottom one (34, 35), raising the odd
    // tile before the even one. The last raised ends in front, so reversing the loop would reverse
    // the overlap.
    for (int i = 0; i <= 16; ++i) {
        mj[67 - 2 * i].ZOrder(0);
        mj[66 - 2 * i].ZOrder(0);
    }
    mj[69].ZOrder(1);
    mj[71].ZOrder(1);

    struct Origin {
        float handLeft, handTop, poolLeft, poolTop;
    };
    constexpr Origin origins[4] = {
        {19, 564, 358, 438}, {163, 192, 287, 238}, {842, 122, 635, 238}, {942, 560, 758, 438}};
    // Origins are stored as rounded whole numbers; at ScaleX 0.5 the own pool's left edge 358
    // becomes 179.
    for (int v = 0; v <= 3; ++v) {
        t.SeatView[v].HandLeft = plat::CInt(double(origins[v].handLeft * sx));
        t.SeatView[v].HandTop = plat::CInt(double(origins[v].handTop * sy));
    }
    for (int v = 0; v <= 3; ++v) {
        SeatViewRec& sv = t.SeatView[v];
        sv.PoolLeft = plat::CInt(double(origins[v].poolLeft * sx));
        sv.PoolTop = plat::CInt(double(origins[v].poolTop * sy));
        // The running row and column starts of the pool go back to its origin, so the next
        // discards begin at the first place.
        sv.PoolRowLeft = sv.PoolLeft;
        sv.PoolColTop = sv.PoolTop;
    }

    for (int v = 0; v <= 3; ++v)
        for (int s = 0; s <= 17; ++s)
            t.SeatView[v].Slot[s].TileCode = 0;

    HidePopup(c, Popup::huifu);
    UnloadSpeakBoxes(c);

    f.lblDifen.SetCaption("1");
    f.lblDifen.SetVisible(false);
    f.imgsezi[0].SetVisible(false);
    f.imgsezi[1].SetVisible(false);
    f.imgBeishu.SetVisible(false);
    f.LbProp.SetVisible(false);
    for (int i = 0; i <= 2; ++i)
        f.lbfont[i].SetVisible(false);

    // With a nonzero factor the caption and both widgets stay as they are.
    if (c.link.WealthFactor == 0) {
        f.lbwealth.SetCaption("1");
        f.lbwealth.SetVisible(false);
        f.Imgwealth.SetVisible(false);
    }

    c.link.ClosePropAfterSettle = 0;
    c.link.PropSettlePhase = 0;
    c.link.UsePropSettlement = 0;
    c.link.PropShowCleared = 0;

    // Raised after the wall tiles, which were themselves brought to the front and could otherwise
    // cover it.
    f.Bank.SetVisible(true);
    f.Bank.ZOrder(0);
    ++t.TableEpoch;
}

} // namespace qm
