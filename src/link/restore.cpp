/*
 * Rebuilds the hands and the wall of a running table from a sequence of four packets, one hand in
 * each. A packet's tile pairs are split into melds and concealed tiles, then laid in a fixed
 * order: red and wild tiles set aside, melds, concealed tiles. Every laid tile takes the next
 * picture of the 136-picture wall ring, counted by WallTaken across the whole sequence. The fourth
 * packet redraws the remaining wall and moves its ends. CheckTableRestore, registered beside the
 * handler, holds the limits that keep the slot and picture indexes in range.
 */
#include "link/restore.h"

#include <cmath>

#include "client/client.h"
#include "link/command_util.h"
#include "link/dispatcher.h"
#include "play/sorting.h"
#include "table/pictures.h"
#include "table/tiles.h"
#include "watch/watch_discard.h"

namespace qm {

namespace {

constexpr Integer RedDragon = 0x15;

// Halves go to the even number: at scale 0.5, 45 units give 22.5 and so 22, while 35 units give
// 17.5 and so 18.
Integer Scaled(Single scale, int units) {
    return static_cast<Integer>(plat::RoundHalfEven(static_cast<double>(scale * static_cast<Single>(units))));
}

// The face of a tile code in a picture set.
Integer FaceOf(Integer set, Integer tile) {
    // Each set holds 36 faces, nine for each suit, and the tile's high digit is the suit as a bit.
    // Code 0x15 in set 2 gives 72 + 0 + 5 - 1 = 76, the same face that RestoreLayAside writes as
    // 36 * view + 4.
    return static_cast<Integer>(36 * set + 9 * SeatIndex(static_cast<Byte>(tile / 16)) + (tile % 16) - 1);
}

Integer WallMod(long v) {
    // The remainder of a negative number is negative in C++, so 136 is added before the second
    // modulo: -1 becomes 135, and 137 becomes 1.
    return static_cast<Integer>(((v % 136) + 136) % 136);
}

// The next picture of the wall ring; taken once the tile is laid.
Integer NextImage(const Client& c) {
    // WallFront stands still during a sequence, so WallTaken alone moves this on. A caller that
    // lays a tile without raising WallTaken would get the same picture again. With WallFront 130
    // and 10 taken, the next picture is 4.
    return WallMod(static_cast<long>(c.table.WallFront) + c.restore.WallTaken);
}

enum class Stack { Front, Back, Unchanged };

// Sizes, places, shows a face on and stacks one tile picture.
void LayPicture(Client& c, Integer img, float left, float top, Integer w, Integer h, Integer face, Stack stack) {
    MainForm* f = &MainFormOf(c);
    plat::Image& im = f->MJ_Image[img];
    im.Move(left, top, w, h);
    ShowTileFace(c, img, face);
    // ZOrder 0 brings a picture before the others and 1 puts it behind them.
    if (stack == Stack::Front) im.ZOrder(0);
    if (stack == Stack::Back) im.ZOrder(1);
}

void ZOrderImage(Client& c, Integer img, int position) {
    MainForm* f = &MainFormOf(c);
    f->MJ_Image[img].ZOrder(position);
}

// Writes the sizes of lying tiles into the table's shared TileWidth and TileHeight, one entry for
// each view. RestoreLayAside and RestoreLayMelds read them from there.
void SetRestoreMeldSizes(Client& c) {
    static constexpr int W[4] = {45, 45, 34, 45};
    static constexpr int H[4] = {56, 35, 40, 35};
    for (int v = 0; v <= 3; ++v) {
        c.table.TileWidth[v] = Scaled(c.window.ScaleX, W[v]);
        c.table.TileHeight[v] = Scaled(c.window.ScaleY, H[v]);
    }
}

// Overwrites the same shared sizes with those of standing tiles, so the lying sizes must be set
// again before the next melds are laid.
void SetStandingSizes(Client& c) {
    static constexpr int W[4] = {48, 35, 36, 35};
    static constexpr int H[4] = {78, 66, 50, 66};
    for (int v = 0; v <= 3; ++v) {
        c.table.TileWidth[v] = Scaled(c.window.ScaleX, W[v]);
        c.table.TileHeight[v] = Scaled(c.window.ScaleY, H[v]);
    }
}

// Shows a wall picture as the back of its wall side.
void ShowWallBack(Client& c, Integer pos) {
    // A wall side has 34 pictures: position 40 lies on side 1 and gets face 36 + 8 = 44.
    ShowTileFace(c, pos, static_cast<Integer>(36 * (pos / 34) + 8));
}

void ShowPanelTile(Client& c, plat::Image& im, Integer code) {
    // The panel uses the fifth picture set, which starts at 144, so code 0x15 gives face 148.
    const Integer face = static_cast<Integer>(144 + 9 * SeatIndex(static_cast<Byte>(code / 16)) + (code % 16) - 1);
    im.SetVisible(true);
    // The range check protects the picture array. A code that leads outside it loads nothing,
    // though the control is already visible.
    if (face >= 0 && face <= 179) LoadGifResource(c.pictures.TilePictures[face], "GIF", im);
}

void ShowWildPanel(Client& c) {
    MainForm* f = &MainFormOf(c);
    const auto& wild = c.table.WildTiles;
    if (wild[3] == 0) {
        ShowPanelTile(c, f->QVP_Image, wild[0]);
        ShowPanelTile(c, f->QV_Image[0], wild[1]);
        ShowPanelTile(c, f->QV_Image[1], wild[2]);
    } else {
        f->imgTol.SetVisible(true);
    }
}

void CompleteSequence(Client& c) {
    TableState& t = c.table;
    RestoreState& r = c.restore;
    // Back to 0, so the next restore packet opens a new sequence and takes its limits afresh.
    r.RestoreSeqCount = 0;
    ShowWildPanel(c);

    // The parity tells whether the wall ends in a half stack. From WallBack 0, a minimum of 21
    // gives p = 0 and WallBack 22, with picture 23 shown as well; a minimum of 20 gives p = 1 and
    // WallBack 23, with picture 22 hidden.
    const long p = (135 - static_cast<long>(r.RestoreBackMin)) % 2;
    t.WallBack = WallMod(static_cast<long>(t.WallBack) + r.RestoreBackMin + (p == 0 ? 1 : 3));

    // Kept in a local until the end: WallFront must hold its old value while
    // WatchShowEarlierDiscards runs, so that positions counted from it with WallTaken still mean
    // the same pictures.
    const Integer front = WallMod(static_cast<long>(t.WallFront) + r.WallLimit);
    if (front < t.WallBack) {
        for (Integer pos = front; pos <= t.WallBack; ++pos)
            ShowWallBack(c, pos);
    } else {
        // The remaining wall runs over the end of the ring: from front 130 to back 20 it is 130 to
        // 135, then 0 to 20.
        for (Integer pos = front; pos <= 135; ++pos)
            ShowWallBack(c, pos);
        for (Integer pos = 0; pos <= t.WallBack; ++pos)
            ShowWallBack(c, pos);
    }
    if (p == 1) {
        // The half stack at the back; wraps to the end of the wall rather than indexing before the first picture.
        MainFormOf(c).MJ_Image[WallMod(static_cast<long>(t.WallBack) - 1)].SetVisible(false);
    } else {
        ShowWallBack(c, WallMod(static_cast<long>(t.WallBack) + 1));
    }
    ++r.WallTaken;
    WatchShowEarlierDiscards(c);
    r.WatchTableReady = -1;
    t.WallFront = front;
}

} // namespace

RestoreLists SplitRestorePairs(const Packet& packet) {
    RestoreLists out;
    for (int o = 0; o < RestorePairs; ++o) {
        // Only the high half of the kind byte decides; pairs of any other kind are skipped. Tile
        // codes are passed on unjudged, and CheckTableRestore tests them.
        const Byte kind = packet[RestorePairStart + 2 * o];
        const Integer tile = packet[RestorePairStart + 2 * o + 1];
        if ((kind & 0xF0) == RestoreKindMeld) {
            out.Melds[out.MeldCount++] = tile;
        } else if ((kind & 0xF0) == RestoreKindConcealed) {
            // More than the 24 pairs cannot arrive, so the list never overflows; the check limits it to 14.
            out.Concealed[out.ConcealedCount++] = tile;
        }
    }
    return out;
}

// Changes nothing, so a refused packet leaves the table as it was. It works out beforehand the
// slots that the laying functions will use and must be kept in step with them.
bool CheckTableRestore(const Client& c, const CommandRecord& cmd, const Packet& packet) {
    const Byte seat = cmd.Seat & 0x0F;
    if (!IsSeatBit(seat)) return false;
    const Integer view = ViewOfPacketSeat(c, seat);
    if (view < 0 || view > 3) return false;
    const RestoreLists lists = SplitRestorePairs(packet);
    if (lists.ConcealedCount > RestoreMaxConcealed) return false;
    const SeatViewRec& s = c.table.SeatView[view];
    int reds = 0;
    int wilds = 0;
    for (int i = 0; i < lists.MeldCount; ++i) {
        const Integer tile = lists.Melds[i];
        if (!IsTileCode(tile)) return false;
        // Red is tested before wild, as in RestoreLayAside, so a tile that is both counts as red
        // in both places.
        if (tile == RedDragon)
            ++reds;
        else if (tile == c.table.WildTile)
            ++wilds;
    }
    for (int i = 0; i < lists.ConcealedCount; ++i)
        if (!IsTileOrNone(lists.Concealed[i])) return false;
    // Each view has four places for red tiles and four for wild ones in AsideImages. With three
    // reds aside and two more in the packet, the sum of 5 is refused.
    if (s.RedKongsAside < 0 || s.WildKongsAside < 0 || s.RedKongsAside + reds > 4 || s.WildKongsAside + wilds > 4)
        return false;
    // Counts every meld tile as one slot. The fourth tile of a kong does not move MeldEnd on, so
    // this is an upper bound.
    const int melds = lists.MeldCount - reds - wilds;
    // Meld slots run from MeldEnd; concealed slots from FirstConcealed (moved on by the melds) past the ones held.
    if (s.MeldEnd < 0 || (melds > 0 && s.MeldEnd + melds - 1 > HandSlots - 1)) return false;
    // With FirstConcealed 2, three meld tiles, none held and ten concealed tiles arriving, the
    // slots are 5 to 14.
    const int firstConcealed = s.FirstConcealed + melds;
    const int lastConcealed = firstConcealed + s.ConcealedCount + lists.ConcealedCount - 1;
    if (firstConcealed < 0 || s.ConcealedCount < 0 || (lists.ConcealedCount > 0 && lastConcealed > HandSlots - 1))
        return false;
    return true;
}

// Takes the red and wild tiles out of the meld list while laying them, so RestoreLayMelds sees
// only real melds. Both kinds continue the counts already held in the seat's record.
void RestoreLayAside(Client& c, Integer view, RestoreLists& lists) {
    TableState& t = c.table;
    SeatViewRec& s = t.SeatView[view];
    int i = 0;
    while (i < lists.MeldCount) {
        const Integer tile = lists.Melds[i];
        const bool red = tile == RedDragon;
        if (!red && tile != t.WildTile) {
            ++i;
            continue;
        }
        const Integer img = NextImage(c);
        const Integer w = t.TileWidth[view];
        const Integer h = t.TileHeight[view];
        const Integer n = red ? s.RedKongsAside : s.WildKongsAside;
        const float hl = s.HandLeft;
        // n is the count before this tile, so the first lies at the hand's own height and each
        // further one 18 higher.
        const float ht = s.HandTop - 18.0f * n;
        float left = hl;
        float top = ht;
        Stack stack = Stack::Front;
        if (red) {
            if (view == 3) left = hl - 10;
            t.AsideImages(view, n) = img;
            ++s.RedKongsAside;
            if (view == 1) stack = Stack::Back;
        } else {
            switch (view) {
            case 0:
                left = hl + w - 2;
                break;
            case 1:
                left = hl - 5;
                top = s.HandTop + h - 17 - 18.0f * n;
                stack = Stack::Back;
                break;
            case 2:
                left = hl - w;
                break;
            default:
                left = hl - 15;
                top = s.HandTop - (h - 17) - 18.0f * n;
                break;
            }
            // Wild tiles use places 4 to 7 of the view's row, behind the red ones in 0 to 3.
            t.AsideImages(view, 4 + n) = img;
            ++s.WildKongsAside;
        }
        const Integer face = red ? static_cast<Integer>(36 * view + 4) : FaceOf(view, t.WildTile);
        LayPicture(c, img, left, top, w, h, face, stack);
        // The left seat's second and later red tiles stand in front of the first.
        if (red && view == 1 && s.RedKongsAside >= 2) ZOrderImage(c, img, 0);
        ++c.restore.WallTaken;
        // The rest of the list closes up over the laid tile. The index i stays, because the next
        // tile now stands at its place.
        for (int j = i; j + 1 < lists.MeldCount; ++j)
            lists.Melds[j] = lists.Melds[j + 1];
        lists.Melds[--lists.MeldCount] = 0;
    }
}

void RestoreLayMelds(Client& c, Integer view, RestoreLists& lists) {
    TableState& t = c.table;
    SeatViewRec& s = t.SeatView[view];
    const Integer count = lists.MeldCount;
    // Moves the start of the concealed tiles past the melds. RestoreLayConcealed relies on this,
    // so it has to run afterwards.
    s.FirstConcealed = static_cast<Integer>(s.FirstConcealed + count);
    if (count == 0) return;
    // Sorting brings equal tiles together; the tests for three and four of a kind below compare
    // neighbours only.
    SortTiles(c, std::span<Integer>(lists.Melds.data(), lists.Melds.size()), static_cast<Byte>(count));
    // Runs before the laying loop, while MeldEnd is still the slot of the first new tile.
    for (int i = 0; i + 2 < count; ++i) {
        if (lists.Melds[i] == lists.Melds[i + 1] && lists.Melds[i + 1] == lists.Melds[i + 2])
            for (int k = 0; k < 3; ++k)
                s.Slot[s.MeldEnd + i + k].SlotState = SlotPeng;
    }
    const Integer w = t.TileWidth[view];
    const Integer h = t.TileHeight[view];
    for (int i = 0; i < count; ++i) {
        const Integer tile = lists.Melds[i];
        const Integer m = s.MeldEnd;
        const Integer img = NextImage(c);
        s.Slot[m].ImageIndex = img;
        s.Slot[m].TileCode = tile;
        float left = 0;
        float top = s.HandTop;
        Stack stack = Stack::Front;
        switch (view) {
        case 0:
            // Slot 2 lies at HandLeft itself. With a width of 45, slot 4 lies 2 * 43 = 86 to the
            // right of it.
            left = s.HandLeft + (m - 2) * (w - 2.0f);
            break;
        case 1:
            left = s.HandLeft - 5.0f * m + 10;
            top = s.HandTop + (m - 2) * (h - 17.0f);
            break;
        case 2:
            left = s.HandLeft - (m - 2) * static_cast<float>(w);
            stack = Stack::Unchanged;
            break;
        default:
            left = s.HandLeft - 5.0f * m;
            top = s.HandTop - (m - 2) * (h - 17.0f);
            stack = Stack::Back;
            break;
        }
        LayPicture(c, img, left, top, w, h, FaceOf(view, tile), stack);
        // In a sorted list, a tile equal to the one three places before is the fourth of its kind.
        if (i >= 3 && tile == lists.Melds[i - 3]) {
            // The fourth tile of a kong lies on the middle one of its three.
            MainForm* f = &MainFormOf(c);
            // Adding 134 in a ring of 136 steps back two pictures: the kong's tiles took pictures
            // img - 3 to img, so img - 2 is the middle one. Picture 1 leads to 135.
            plat::Image& under = f->MJ_Image[WallMod(static_cast<long>(img) + 134)];
            plat::Image& im = f->MJ_Image[img];
            im.Move(under.Left(), under.Top() - 17);
            im.ZOrder(0);
        } else {
            // Skipped for a kong's fourth tile, so the next meld tile takes over its slot.
            s.MeldEnd = static_cast<Integer>(s.MeldEnd + 1);
        }
        ++c.restore.WallTaken;
    }
}

void RestoreLayConcealed(Client& c, Integer view, const RestoreLists& lists) {
    TableState& t = c.table;
    SeatViewRec& s = t.SeatView[view];
    static constexpr Integer Backs[4] = {7, 43, 79, 115};
    for (int i = 0; i < lists.ConcealedCount; ++i) {
        SetStandingSizes(c);
        // Raised before the slot is worked out, so the first tile of an empty hand lands in
        // FirstConcealed itself.
        s.ConcealedCount = static_cast<Integer>(s.ConcealedCount + 1);
        const Integer k = static_cast<Integer>(s.FirstConcealed + s.ConcealedCount - 1);
        const Integer img = NextImage(c);
        s.Slot[k].ImageIndex = img;
        s.Slot[k].TileCode = lists.Concealed[i];
        const Integer w = t.TileWidth[view];
        const Integer h = t.TileHeight[view];
        float left = s.HandLeft;
        float top = s.HandTop;
        Stack stack = Stack::Unchanged;
        switch (view) {
        case 0:
            left = s.HandLeft + static_cast<float>(k) * w;
            break;
        case 1:
            left = s.HandLeft - 5.0f * k;
            // Side hands overlap: each tile moves by half its width. View 1 grows downwards with
            // later tiles in front, while view 3 grows upwards with later tiles behind.
            top = s.HandTop + k * w * 0.5f;
            stack = Stack::Front;
            break;
        case 2:
            left = s.HandLeft - static_cast<float>(k) * w;
            break;
        default:
            left = s.HandLeft - 5.0f * (k + 1);
            top = s.HandTop - (k + 1) * w * 0.5f;
            stack = Stack::Back;
            break;
        }
        // Every view gets its back, 36 * view + 7, the own hand included; the real code is kept
        // only in the slot.
        LayPicture(c, img, left, top, w, h, Backs[view], stack);
        ++c.restore.WallTaken;
    }
}

void RestoreRestackSide(Client& c, Integer view) {
    TableState& t = c.table;
    SeatViewRec& s = t.SeatView[view];
    const int first = s.FirstConcealed;
    const int last = s.FirstConcealed + s.ConcealedCount - 1;
    if (view == 1) {
        // Bringing each tile to the front in turn leaves the last one on top. View 3 sends each to
        // the back instead, which leaves its first tile on top.
        for (int k = first; k <= last; ++k) {
            if (s.Slot[k].ImageIndex < 0) s.Slot[k].ImageIndex = 0;
            ZOrderImage(c, s.Slot[k].ImageIndex, 0);
        }
        if (s.Slot[1].ImageIndex >= 0) ZOrderImage(c, s.Slot[1].ImageIndex, 1);
        for (int n = 1; n <= s.WildKongsAside - 1; ++n)
            ZOrderImage(c, t.AsideImages(1, 4 + n), 0);
        if (s.Slot[0].ImageIndex >= 0) {
            for (int e = 0; e <= s.RedKongsAside - 1; ++e)
                ZOrderImage(c, t.AsideImages(1, e), 1);
            for (int n = s.WildKongsAside; n <= s.RedKongsAside - 1; ++n)
                ZOrderImage(c, t.AsideImages(1, n), 0);
        }
    } else if (view == 3) {
        for (int k = first; k <= last; ++k) {
            if (s.Slot[k].ImageIndex < 0) s.Slot[k].ImageIndex = 1;
            ZOrderImage(c, s.Slot[k].ImageIndex, 1);
        }
        for (int n = 0; n <= s.WildKongsAside - 1; ++n)
            ZOrderImage(c, t.AsideImages(3, 4 + n), 0);
        // Comes after the wild tiles, so the red ones end up in front of them.
        for (int n = 0; n <= s.RedKongsAside - 1; ++n)
            ZOrderImage(c, t.AsideImages(3, n), 0);
    }
}

void OnTableRestore(Client& c, CommandRecord& cmd) {
    LinkState& L = c.link;
    RestoreState& r = c.restore;
    const Integer view = ViewOfPacketSeat(c, cmd.Seat);
    // From here on the record carries the view instead of the seat bit.
    cmd.Seat = static_cast<Byte>(view);
    if (view == 0) c.table.Player[0].ShowHand = 0;
    r.EarlierDiscardCount[view] = cmd.Aux;
    // Packets are counted, not seats; the fourth one closes the sequence whichever seat it
    // describes.
    r.RestoreSeqCount = static_cast<Integer>(r.RestoreSeqCount + 1);
    if (r.RestoreSeqCount == 1) {
        r.WallLimit = cmd.Arg[1];
        r.RestoreBackMin = cmd.Arg[3];
        // Each sequence describes its hand from the current front of the wall; a count carried over from an
        // earlier table would take pictures past the ones WallLimit accounts for.
        r.WallTaken = 0;
    }
    // The packets may differ, so the largest front count and the smallest back value win: Arg(1)
    // of 52, 54, 53 and 53 gives 54.
    if (r.WallLimit < cmd.Arg[1]) r.WallLimit = cmd.Arg[1];
    if (cmd.Arg[3] < r.RestoreBackMin) r.RestoreBackMin = cmd.Arg[3];

    RestoreLists lists = SplitRestorePairs(L.RecvPacket);
    // Needed for every packet, because laying the previous hand's concealed tiles left the
    // standing sizes behind.
    SetRestoreMeldSizes(c);
    RestoreLayAside(c, view, lists);
    RestoreLayMelds(c, view, lists);
    RestoreLayConcealed(c, view, lists);
    // Only the side hands are stacked in depth, and only after all their tiles are laid, since
    // each LayPicture can change the order.
    if (view == 1 || view == 3) RestoreRestackSide(c, view);
    if (r.RestoreSeqCount == 4) CompleteSequence(c);
}

void RegisterRestoreCommands(CommandTable& t) {
    t[CmdTableRestore] = CommandEntry{CommandKind::Handled, OnTableRestore, CheckTableRestore, 0};
}

} // namespace qm
