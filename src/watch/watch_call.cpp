/*
 * Plays one seat's claim, kong or win onto the table as a watcher sees it. WatchShowCall turns the
 * seat into a view, and CallFits tests the slots and counts the meld code will use before anything
 * moves. After the announcement, ChiOrPeng, Kong or AddedTile moves picture indexes between slots,
 * adjusts the seat's counters and places the pictures; for a shown hand the WatchMeld procedures
 * take over the slot moves. The steps share SeatView, LastTileImage and the meld sizes in
 * TableState, so sizes are written before placing, and RestackTail comes last because it reads the
 * finished counters.
 */
#include "watch/watch_call.h"

#include <string>

#include "client/client.h"
#include "platform/core/process.h"
#include "platform/core/runtime_error.h"
#include "platform/ui/message_box.h"
#include "play/calls.h"
#include "settle/score_forms.h"
#include "settle/settlement.h"
#include "table/general.h"
#include "table/layout.h"
#include "table/pictures.h"
#include "table/sound.h"
#include "table/tile_flight.h"
#include "watch/watch_common.h"
#include "watch/watch_melds.h"

namespace qm {

using namespace watchview;

namespace {

constexpr Integer RedDragon = 0x15;
// Colours hold red in the low byte, so 0xFF00 is pure green and 0xFF pure red.
constexpr plat::Color NameGreen = 0xFF00;
constexpr plat::Color NameRed = 0xFF;

// The claim steps of one call: the seat, its view and what the tables below need of the scale.
struct Call {
    Client& c;
    Integer op;
    int view;
    CallTiles& tiles;
    bool shown; // the watched seat's hand open to the watcher: the meld procedures move its slots
    float sx, sy;

    TableState& t() { return c.table; }
    SeatViewRec& sv() { return c.table.SeatView[view]; }
    plat::Image& Pic(Integer image) { return MainFormOf(c).MJ_Image[image]; }
    // Resolves the slot at the moment of the call: a picture fetched before the slots shift
    // belongs to the old layout.
    plat::Image& SlotPic(int slot) { return Pic(sv().Slot[slot].ImageIndex); }
    Integer Face(int i) const { return FaceIn(view, tiles[i]); }
};

bool IsRed(Integer tile) {
    return TileSuit(tile) == SuitHonours && TileRank(tile) == 5;
}

void WriteMeldSizes(Client& c) {
    for (int v = 0; v <= 3; ++v) {
        // These sizes live in the shared table state, and PlaceTriple, PlaceFourth and Size read
        // them from there, so they must be written before a meld is laid.
        c.table.TileWidth[v] = Scaled(MeldW[v], c.window.ScaleX);
        c.table.TileHeight[v] = Scaled(MeldH[v], c.window.ScaleY);
    }
}

// ---- the check made before anything changes ----

bool TilesAreFaces(const CallTiles& tiles, int from, int to) {
    for (int i = from; i <= to; ++i)
        if (!IsTile(tiles[i])) return false;
    return true;
}

// A dry run that changes nothing itself: its limits mirror the slot indexes used by ChiOrPeng,
// Kong and AddedTile, so a change to their slot moves needs the matching change here.
bool CallFits(const Client& c, Integer op, int view, const CallTiles& tiles, bool shown) {
    const TableState& t = c.table;
    const SeatViewRec& sv = t.SeatView[view];
    // MeldEnd is the last slot of the meld to be laid next, which fills M - 2 to M; the concealed
    // run fills F to F + N - 1.
    const int f = sv.FirstConcealed, n = sv.ConcealedCount, m = sv.MeldEnd;
    // Both values serve as indexes later: the image picks the claimed picture, the view picks the
    // pool that PoolRollback winds back.
    const bool discardInPlay = t.LastTileImage >= 0 && t.LastTileImage < WallPositions && t.LastDiscarderView <= 3;
    // A pass or a win moves no slot, so there is nothing to fit.
    if (op != OpChi && op != OpPeng && op != OpKong && op != OpConcealedKong && op != OpAddedKong) return true;
    if (f < 0 || n < 0 || f + n > HandSlots || m - 2 < 0 || m > HandSlots - 1) return false;
    switch (op) {
    case OpChi:
    case OpPeng:
        if (!discardInPlay || !TilesAreFaces(tiles, 0, 2)) return false;
        // A chi or peng moves the run's third tile to slot F + N, one past its end, so that slot
        // has to exist too. A kong writes nothing there and needs no such test.
        if (n < 3 || f + n > HandSlots - 1) return false;
        break;
    case OpKong:
        if (!discardInPlay || !TilesAreFaces(tiles, 0, 2) || n < 3) return false;
        break;
    case OpConcealedKong:
        // Three tiles come from the front of the run and the fourth from its end.
        if (n < 4) return false;
        // The watched seat's fourth tile shows its face; the others' concealed kongs show backs only.
        if (view == 0 && !IsTile(tiles[2])) return false;
        if (shown && !IsTile(tiles[0])) return false;
        break;
    default: // OpAddedKong
        if (n < 1 || !IsTile(tiles[2])) return false;
        // Outside the top view, pictures laid aside are recorded in AsideImages, red ones at 0 to
        // 3 and wild ones at 4 to 7; a fifth of either kind would leave its range. The top view
        // records none and has no such limit.
        if (view != 2) {
            const bool red = IsRed(tiles[2]);
            // Red is decided first, so a red dragon that is also the wild tile counts as red, as
            // it does in CallWordOf and AddedTile.
            const bool wild = !red && tiles[2] == t.WildTile;
            if (red && sv.RedKongsAside >= 4) return false;
            if (wild && sv.WildKongsAside >= 4) return false;
        }
        break;
    }
    if (shown) {
        // The meld procedures take one-byte codes, so anything above the low byte is dropped:
        // 0x2015 becomes 0x15. An added kong names its tile in tiles[2], the other operations in
        // tiles[0].
        const Byte t0 = static_cast<Byte>(tiles[0] & 0xFF), t1 = static_cast<Byte>(tiles[1] & 0xFF);
        const Byte t2 = static_cast<Byte>(tiles[2] & 0xFF);
        return WatchMeldFits(c, op, op == OpAddedKong ? t2 : t0, t1);
    }
    return true;
}

// ---- announcement ----

// The bubble beside the seat with the call word in it, the seat's voice, two seconds of standing still.
void Announce(Client& c, const CallWord& word, int view) {
    MainForm& f = MainFormOf(c);
    const float sx = c.window.ScaleX, sy = c.window.ScaleY;
    // The bubbles cover views 1 to 3; view 0 would index -1, so the caller must not announce the
    // bottom seat.
    plat::Image& bubble = f.Speak[view - 1];
    switch (view) {
    case 1:
        bubble.Move(8 * sx, 310 * sy);
        break;
    case 2: {
        const plat::Image& tou = f.Tou[2];
        // Starts 80 percent across and down Tou[2], overlapping its lower right corner and
        // following that picture wherever it is: Left 400 and Width 50 put the bubble at 440.
        bubble.Move(tou.Left() + 0.8f * tou.Width(), tou.Top() + 0.8f * tou.Height());
        break;
    }
    default:
        bubble.Move(936 * sx, 280 * sy);
        break;
    }
    ShowWordInBubble(c, bubble);
    // A word that cannot be loaded (chi names no picture) leaves the one shown last.
    LoadGifResource(c.pictures.WordPictures[word.Entry], "GIF", f.Words);
    if (c.sound.SoundOn != 0) {
        PlayWave(c, VoicePath(c, static_cast<Integer>(view), word.Clip), false);
        SetWaveVolume(c, 3000);
    }
    SleepSeconds(c, 2);
    bubble.SetVisible(false);
    f.Words.SetVisible(false);
}

// ---- meld placement ----

void PlaceTriple(Call& k, int j, bool kong) {
    // The slot j counts from the start of the hand and not from the start of the meld, which is
    // what sets later melds further along. At scale 1 with a height of 40, slot 3 of the left view
    // lies 15 pixels left of and 69 below the hand's origin.
    const SeatViewRec& sv = k.sv();
    plat::Image& p = k.SlotPic(j);
    const float w = k.t().TileWidth[k.view], h = k.t().TileHeight[k.view];
    switch (k.view) {
    case 0:
        p.Move(sv.HandLeft + j * (w - 2 * k.sx), sv.HandTop);
        if (!kong) p.ZOrder(0);
        break;
    case 1:
        p.Move(sv.HandLeft - 5 * j * k.sx, sv.HandTop + j * (h - 17 * k.sy));
        p.ZOrder(0);
        break;
    case 2:
        p.Move(sv.HandLeft - j * w, sv.HandTop);
        break;
    default:
        p.Move(sv.HandLeft - 5 * j * k.sx - 10 * k.sx, sv.HandTop - j * (h - 17 * k.sy));
        // The right hand grows upwards, so a later tile goes behind the one before it; the left
        // hand grows downwards and brings a later tile to the front. Both rely on callers passing
        // slots in rising order.
        p.ZOrder(1);
        break;
    }
}

void PlaceFourth(Call& k) {
    const SeatViewRec& sv = k.sv();
    const int m = sv.MeldEnd;
    plat::Image& p = k.Pic(k.t().LastTileImage);
    // The fourth tile sits 18 scaled pixels above the middle one. Except in the top view its place
    // is read from that picture, so the triple must already be laid.
    const plat::Image& middle = k.SlotPic(m - 1);
    switch (k.view) {
    case 0:
        p.Move(middle.Left(), sv.HandTop - 18 * k.sy);
        break;
    case 2:
        p.Move(sv.HandLeft - (m - 1) * float(k.t().TileWidth[2]), sv.HandTop - 18 * k.sy);
        break;
    default:
        p.Move(middle.Left(), middle.Top() - 18 * k.sy);
        p.ZOrder(0);
        break;
    }
}

// The meld procedures take the standing width as their slot pitch and leave it in TileWidth(0); the meld that
// follows is laid at the meld size like every other seat's.
void RestoreMeldSize(Call& k) {
    k.t().TileWidth[0] = Scaled(MeldW[0], k.sx);
    k.t().TileHeight[0] = Scaled(MeldH[0], k.sy);
}

void Size(Call& k, plat::Image& p) {
    p.SetHeight(k.t().TileHeight[k.view]);
    p.SetWidth(k.t().TileWidth[k.view]);
}

// The claimed discard leaves its pool: the discarder's cursor goes back to where it was laid.
void PoolRollback(Client& c) {
    TableState& t = c.table;
    SeatViewRec& d = t.SeatView[t.LastDiscarderView];
    d.PoolLeft = plat::CInt(t.LastDiscardLeft);
    d.PoolTop = t.LastDiscardTop;
    // The right pool alone has a count to wind back here. Calling this twice for one discard would
    // take two off.
    if (t.LastDiscarderView == 3) t.RightPoolCount = plat::CheckedInteger(t.RightPoolCount - 1);
}

// A side or top seat's last concealed picture back to its standing place after a chi or peng.
void PlaceRunEnd(Call& k) {
    const SeatViewRec& sv = k.sv();
    // ChiOrPeng moved one picture index from the front of the run to this slot, but the picture
    // still stands at its old place; the rest of the run kept its slots and needs no move.
    const int last = sv.FirstConcealed + sv.ConcealedCount - 1;
    plat::Image& p = k.SlotPic(last);
    // The pitch is the standing width, since TileWidth holds the meld size by now.
    const float w = Scaled(StandW[k.view], k.sx);
    switch (k.view) {
    case 1:
        p.Move(sv.HandLeft - 5 * k.sx * last, sv.HandTop + 0.5f * w * last);
        break;
    case 2:
        p.Move(sv.HandLeft - w * last, sv.HandTop);
        break;
    default:
        p.Move(sv.HandLeft - 5 * k.sx * (last + 1), sv.HandTop - 0.5f * w * (last + 1));
        break;
    }
}

void ChiOrPeng(Call& k) {
    TableState& t = k.t();
    SeatViewRec& sv = k.sv();
    const bool peng = k.op == OpPeng;
    PoolRollback(k.c);
    if (!k.shown) {
        const int m = sv.MeldEnd, f = sv.FirstConcealed, n = sv.ConcealedCount;
        // When MeldEnd equals FirstConcealed, slot F is also the meld's third slot, so its picture
        // has to be copied out before the claimed discard is written there. Any two concealed
        // pictures will do, because their faces are set further down.
        sv.Slot[m - 2] = sv.Slot[f];
        sv.Slot[m - 1] = sv.Slot[f + 1];
        sv.Slot[m].ImageIndex = t.LastTileImage;
        if (peng)
            for (int i = 0; i <= 2; ++i) {
                // AddedTile later finds the peng to join by this state and code; a chi needs no
                // such record.
                sv.Slot[m - 2 + i].SlotState = SlotPeng;
                sv.Slot[m - 2 + i].TileCode = k.tiles[i];
            }
        // The run's start moves on three slots but only two tiles leave, so the third goes to the
        // end. With F = 4 and N = 13, slots 4 and 5 join the meld and slot 6 moves to 17; the run
        // is then 7 to 17, eleven tiles.
        sv.Slot[f + n] = sv.Slot[f + 2];
    }
    sv.ConcealedCount = static_cast<Integer>(sv.ConcealedCount - 2);
    sv.FirstConcealed = static_cast<Integer>(sv.FirstConcealed + 3);
    if (k.shown) {
        if (peng)
            WatchMeldPeng(k.c, static_cast<Byte>(k.tiles[0] & 0xFF));
        else
            WatchMeldChi(k.c, static_cast<Byte>(k.tiles[0] & 0xFF), static_cast<Byte>(k.tiles[1] & 0xFF));
        RestoreMeldSize(k);
    }
    // Counting d down walks the slots upwards, M - 2 to M, while 2 - d walks the tile codes 0 to
    // 2. PlaceTriple's stacking depends on this order, and MeldEnd may move on only after the
    // loop.
    for (int d = 2; d >= 0; --d) {
        const int j = sv.MeldEnd - d;
        plat::Image& p = k.SlotPic(j);
        Size(k, p);
        PlaceTriple(k, j, false);
        ShowTileFace(k.c, sv.Slot[j].ImageIndex, k.Face(2 - d));
    }
    sv.MeldEnd = static_cast<Integer>(sv.MeldEnd + 3);
    if (k.view != 0) PlaceRunEnd(k);
}

void Kong(Call& k) {
    TableState& t = k.t();
    SeatViewRec& sv = k.sv();
    const bool concealed = k.op == OpConcealedKong;
    t.DrawFromFront = 0;
    // A concealed kong claims no discard, so no pool cursor may move.
    if (!concealed) PoolRollback(k.c);
    if (!k.shown) {
        const int m = sv.MeldEnd, f = sv.FirstConcealed, n = sv.ConcealedCount;
        sv.Slot[m] = sv.Slot[f];
        sv.Slot[m - 1] = sv.Slot[f + 1];
        sv.Slot[m - 2] = sv.Slot[f + 2];
        // Pointing LastTileImage at the run's last tile lets the code below treat it like a
        // claimed discard. With F = 4 and N = 14, slots 4 to 6 and 17 are used; the run becomes 7
        // to 16, ten tiles once the fourth is counted off below.
        if (concealed) t.LastTileImage = sv.Slot[f + n - 1].ImageIndex;
        k.Pic(t.LastTileImage).ZOrder(0);
    }
    sv.ConcealedCount = static_cast<Integer>(sv.ConcealedCount - 3);
    sv.FirstConcealed = static_cast<Integer>(sv.FirstConcealed + 3);
    if (!k.shown) {
        for (int j = sv.MeldEnd - 2; j <= sv.MeldEnd; ++j)
            Size(k, k.SlotPic(j));
    } else {
        // The shown hand's triple is known only once its slots have moved; it is sized after the move.
        if (concealed)
            WatchMeldConcealedKong(k.c, static_cast<Byte>(k.tiles[0] & 0xFF));
        else
            WatchMeldKong(k.c, static_cast<Byte>(k.tiles[0] & 0xFF));
        RestoreMeldSize(k);
        k.Pic(t.LastTileImage).ZOrder(0);
        for (int j = sv.MeldEnd - 2; j <= sv.MeldEnd; ++j)
            Size(k, k.SlotPic(j));
    }
    Size(k, k.Pic(t.LastTileImage));
    for (int d = 2; d >= 0; --d) {
        const int j = sv.MeldEnd - d;
        PlaceTriple(k, j, true);
        // A concealed kong's triple shows backs in every view; only its fourth tile can show a
        // face, and only in view 0.
        ShowTileFace(k.c, sv.Slot[j].ImageIndex, concealed ? WallBackFace(k.view) : k.Face(2 - d));
    }
    PlaceFourth(k);
    const bool fourthFace = k.view == 0 || !concealed;
    ShowTileFace(k.c, t.LastTileImage, fourthFace ? k.Face(2) : WallBackFace(k.view));
    if (concealed) sv.ConcealedCount = static_cast<Integer>(sv.ConcealedCount - 1);
    sv.MeldEnd = static_cast<Integer>(sv.MeldEnd + 3);
}

void AddedTile(Call& k) {
    TableState& t = k.t();
    SeatViewRec& sv = k.sv();
    const Integer tile = k.tiles[2];
    // MeldEnd does not advance here: slot M - 2 only carries the added tile, and the next meld
    // overwrites it. That is why the picture index is copied into carrier.
    const int m = sv.MeldEnd;
    t.DrawFromFront = 0;
    if (!k.shown) {
        sv.Slot[m - 2] = sv.Slot[sv.FirstConcealed + sv.ConcealedCount - 1];
        sv.ConcealedCount = static_cast<Integer>(sv.ConcealedCount - 1);
    } else {
        // The shown hand's carrier is the matching tile, which only the meld procedure moves into slot M - 2.
        sv.ConcealedCount = static_cast<Integer>(sv.ConcealedCount - 1);
        WatchMeldAddKong(k.c, static_cast<Byte>(tile & 0xFF));
        RestoreMeldSize(k);
    }
    const Integer carrier = sv.Slot[m - 2].ImageIndex;
    plat::Image& x = k.Pic(carrier);
    x.ZOrder(0);
    Size(k, x);
    // The first red dragon laid aside also stays in slot 0, whose image index RestackTail tests
    // before ordering the red pile.
    if (tile == RedDragon && sv.RedKongsAside == 0) sv.Slot[0] = sv.Slot[m - 2];

    // Both counts are taken before this tile is added, so they give its level in the pile: the
    // first lies at level 0, the third 36 scaled pixels higher.
    const int r = sv.RedKongsAside, w = sv.WildKongsAside;
    const float tw = t.TileWidth[k.view], th = t.TileHeight[k.view];
    const float sx = k.sx, sy = k.sy;
    if (IsRed(tile)) {
        switch (k.view) {
        case 0:
        case 1:
        case 2:
            x.Move(sv.HandLeft, sv.HandTop - 18 * r * sy);
            break;
        default:
            x.Move(sv.HandLeft - 10 * sx, sv.HandTop - 18 * r * sy);
            break;
        }
        if (k.view != 2) t.AsideImages(k.view, r) = carrier;
        sv.RedKongsAside = static_cast<Integer>(sv.RedKongsAside + 1);
    } else if (tile != t.WildTile) {
        // The peng it joins: the first slot of a finished triple holding the tile.
        const int first = k.view == 0 ? 1 : 2;
        int found = -1;
        // The next meld would begin at M - 2, so the last finished one begins at M - 5. In the
        // bottom view with M = 9, slots 1 and 4 are tried.
        for (int s = first; s <= m - 5; s += 3)
            if (sv.Slot[s].TileCode == tile && sv.Slot[s].SlotState == SlotPeng) {
                found = s;
                break;
            }
        if (found < 0) return;
        // The tile goes above the middle of its peng: a peng found at slot 4 puts it over slot 5,
        // using the same spacing as PlaceTriple.
        const int mid = found + 1;
        switch (k.view) {
        case 0:
            x.Move(sv.HandLeft + mid * (tw - 2 * sx), sv.HandTop - 18 * sy);
            break;
        case 1:
            x.Move(sv.HandLeft - 5 * mid * sx, sv.HandTop + mid * (th - 17 * sy) - 17 * sy);
            break;
        case 2:
            x.Move(sv.HandLeft - mid * tw, sv.HandTop - 18 * sy);
            break;
        default:
            x.Move(k.SlotPic(mid).Left(), sv.HandTop - mid * (th - 17 * sy) - 17 * sy);
            break;
        }
    } else {
        // The wild pile stands one tile along the hand from the red pile and rises by its own
        // count, so the two grow independently.
        switch (k.view) {
        case 0:
            x.Move(sv.HandLeft + tw - 2, sv.HandTop - 18 * w * sy);
            break;
        case 1:
            x.Move(sv.HandLeft - 5 * sx, sv.HandTop + th - 17 * sy - 18 * w * sy);
            break;
        case 2:
            x.Move(sv.HandLeft - tw, sv.HandTop - 18 * w * sy);
            break;
        default:
            x.Move(sv.HandLeft - 15 * sx, sv.HandTop - (th - 17) - 18 * w * sy);
            break;
        }
        if (k.view != 2) t.AsideImages(k.view, 4 + w) = carrier;
        sv.WildKongsAside = static_cast<Integer>(sv.WildKongsAside + 1);
    }
    ShowTileFace(k.c, carrier, k.Face(2));
}

// The side hands overlap: after every operation their concealed pictures are stacked again, and the tiles laid
// aside are put back over or under them.
void RestackTail(Client& c, Integer op, int view) {
    if (view != 1 && view != 3) return;
    TableState& t = c.table;
    SeatViewRec& sv = t.SeatView[view];
    auto& mj = MainFormOf(c).MJ_Image;
    const int first = sv.FirstConcealed, last = sv.FirstConcealed + sv.ConcealedCount - 1;
    for (int s = first; s <= last; ++s)
        mj[sv.Slot[s].ImageIndex].SetVisible(false);
    for (int s = first; s <= last; ++s) {
        plat::Image& p = mj[sv.Slot[s].ImageIndex];
        p.SetVisible(true);
        // Going through the slots in rising order, the left hand ends with its last tile in front
        // and the right hand with its last tile at the back, matching the directions in which they
        // grow.
        p.ZOrder(view == 1 ? 0 : 1);
    }
    if (op != OpAddedKong) return;
    // AddedTile has already raised the count, so the tile just laid aside is included.
    const int r = sv.RedKongsAside, w = sv.WildKongsAside;
    if (view == 1) {
        if (sv.Slot[1].ImageIndex >= 0) mj[sv.Slot[1].ImageIndex].ZOrder(1);
        if (w > 1)
            for (int i = 1; i <= w - 1; ++i)
                mj[t.AsideImages(1, 4 + i)].ZOrder(0);
        if (sv.Slot[0].ImageIndex >= 0)
            for (int i = 0; i <= r - 1; ++i)
                mj[t.AsideImages(1, i)].ZOrder(1);
        // Red tiles higher than the wild pile come back to the front. With three red and one wild,
        // red 0 stays behind while red 1 and red 2 are raised.
        if (w < r)
            for (int i = w; i <= r - 1; ++i)
                mj[t.AsideImages(1, i)].ZOrder(0);
    } else {
        // Wild tiles are raised first and red ones after them, so on the right side the red pile
        // ends in front.
        for (int i = 0; i <= w - 1; ++i)
            mj[t.AsideImages(3, 4 + i)].ZOrder(0);
        for (int i = 0; i <= r - 1; ++i)
            mj[t.AsideImages(3, i)].ZOrder(0);
    }
}

void MarkWinner(Client& c, int view) {
    TableState& t = c.table;
    // The first win of the hand keeps the mark; a later one changes neither Winner nor the
    // colours.
    if (t.Winner >= 0) return;
    ScoreForm* score = ScoreWindow(c);
    if (score != nullptr)
        for (int i = 0; i <= 3; ++i)
            score->ID[i].SetForeColor(NameGreen);
    // Recorded even when there is no score window, so a later win still finds the hand decided.
    t.Winner = static_cast<Integer>(view);
    if (score != nullptr) score->ID[view].SetForeColor(NameRed);
}

[[noreturn]] void EndAfterCallError(Client& c) {
    // Without a desktop the message is skipped, but the hall window is still restored and the
    // program still ends.
    if (c.platform.desktop != nullptr)
        plat::MsgBox(*c.platform.desktop, "操作错误，请退出后重新游戏！", plat::vbOKOnly);
    RestoreHallWindow(c);
    c.platform.process->End();
}

} // namespace

CallWord CallWordOf(Integer op, Integer tile, Integer wildTile) {
    switch (op) {
    case OpChi:
        return {0, "01"};
    case OpPeng:
        return {1, "02"};
    case OpKong:
        return {2, "03"};
    case OpConcealedKong:
        return {3, "06"};
    case OpAddedKong:
        if (IsRed(tile)) return {4, "04"};
        if (tile == wildTile) return {5, "05"};
        // An ordinary added kong speaks the same clip as a kong on a discard but has its own word
        // picture.
        return {6, "03"};
    case OpHu:
        return {7, "09"};
    default:
        // The default Entry of -1 is what makes WatchShowCall skip the announcement.
        return {};
    }
}

void WatchShowCall(Client& c, Integer op, Byte seat, CallTiles& tiles) {
    const int view = ViewOf(c, seat);
    // The open hand needs all three: the bottom view, watching, and a player who shows the hand.
    // Otherwise the meld code moves the slots itself and takes pictures without knowing their
    // tiles.
    const bool shown = view == 0 && c.link.Watching != 0 && c.table.Player[0].ShowHand != 0;
    if (!CallFits(c, op, view, tiles, shown)) return;
    WriteMeldSizes(c);
    try {
        // Only the six calls have a word and a voice; anything else (a pass) would freeze the table for nothing.
        const CallWord word = CallWordOf(op, tiles[2], c.table.WildTile);
        if (view != 0 && c.restore.WatchTableReady != 0 && word.Entry >= 0) Announce(c, word, view);
        // The scale is copied here, after the announcement, so one call places its pictures with a
        // single scale throughout.
        Call k{c, op, view, tiles, shown, c.window.ScaleX, c.window.ScaleY};
        switch (op) {
        case OpChi:
        case OpPeng:
            ChiOrPeng(k);
            break;
        case OpKong:
        case OpConcealedKong:
            Kong(k);
            break;
        case OpAddedKong:
            AddedTile(k);
            break;
        default:
            break;
        }
        if (op == OpHu) MarkWinner(c, view);
        // Has to follow the meld, because it walks the run from the start and count that the meld
        // has just changed.
        RestackTail(c, op, view);
    } catch (const plat::RuntimeError&) {
        EndAfterCallError(c);
    }
}

} // namespace qm
