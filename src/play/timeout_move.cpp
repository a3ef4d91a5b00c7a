/*
 * Plays the timed-out move in a fixed order: clear the claim controls, note a waiting own kong,
 * answer an open prompt with a pass, then discard. The discard needs a hand of 3k + 2 tiles, no
 * waiting kong and a last slot that HeldLastTile accepts; otherwise the function stops after the
 * pass.
 */
#include "play/timeout_move.h"

#include "client/client.h"
#include "link/dispatcher.h"
#include "link/play_commands.h"
#include "platform/core/runtime_error.h"
#include "play/claims.h"
#include "table/layout.h"
#include "table/packet.h"
#include "table/pictures.h"
#include "table/wall.h"

namespace qm {

namespace {

void ClearClaimControls(Client& c) {
    MainForm& f = MainFormOf(c);
    for (int i = 0; i <= 4; ++i) {
        f.Operation[i].SetEnabled(false);
        f.Operation[i].SetVisible(false);
        // Three pictures are stored per button and the first is loaded: button 2 takes entry 6.
        LoadGifResource(c.pictures.OperationPictures[3 * i], "GIF", f.Operation[i]);
        f.Gang[i].SetEnabled(false);
        f.Gang[i].SetVisible(false);
    }
    for (int i = 0; i <= 5; ++i) {
        f.Chi[i].SetEnabled(false);
        f.Chi[i].SetVisible(false);
    }
}

// The last tile of the own concealed run, when the hand really holds one there: a new hand or a reset that came
// in the middle of the turn leaves counts that no longer match the slots.
const HandSlot* HeldLastTile(const Client& c) {
    const SeatViewRec& sv = c.table.SeatView[0];
    // FirstConcealed 3 with 11 concealed tiles gives slot 13.
    const int s = sv.FirstConcealed + sv.ConcealedCount - 1;
    if (sv.ConcealedCount < 1 || sv.FirstConcealed < 0 || s > 17) return nullptr;
    const HandSlot& slot = sv.Slot[s];
    if (slot.SlotState != SlotConcealed || !IsTileCode(slot.TileCode)) return nullptr;
    if (slot.ImageIndex < 0 || slot.ImageIndex > 135) return nullptr;
    return &slot;
}

} // namespace

bool OwnKongClaimWaiting(const Client& c) {
    if (c.link.OpSent == 0) return false;
    // The claim left a copy of its first tile in the next meld triple; until the confirmation the same picture
    // still stands in the concealed run.
    const SeatViewRec& sv = c.table.SeatView[0];
    // The triple ends at MeldEnd, so with m = 5 its first tile is in slot 3; the range test keeps
    // m - 2 inside the slots.
    const int m = sv.MeldEnd;
    if (m < 2 || m > 17) return false;
    const HandSlot& copy = sv.Slot[m - 2];
    if (copy.SlotState != SlotConcealedKong && copy.SlotState != SlotAddedKong) return false;
    for (int s = sv.FirstConcealed; s < sv.FirstConcealed + sv.ConcealedCount && s <= 17; ++s)
        if (s >= 0 && sv.Slot[s].ImageIndex == copy.ImageIndex && sv.Slot[s].TileCode == copy.TileCode) return true;
    return false;
}

void TimeoutDefaultAction(Client& c) {
    TableState& t = c.table;
    LinkState& L = c.link;
    try {
        ClearClaimControls(c);
        // Asked before OpSent changes: the pass below sets it to -1, and the check would then no
        // longer stop at its first line.
        const bool kongWaiting = OwnKongClaimWaiting(c);
        if (L.OpSent == 0) {
            SendCommand(c, OperationCommand(c, OpPass, 0, 0, 0));
            L.OpSent = -1;
        }
        SeatViewRec& sv = t.SeatView[0];
        // On the own turn the hand is 3k + 2: 14 tiles leave 12 % 3 = 0 and go on, 13 leave 2 and
        // stop.
        if ((sv.ConcealedCount - 2) % 3 != 0) return;
        if (kongWaiting) return;
        const HandSlot* held = HeldLastTile(c);
        if (!held) return;
        t.MayDiscard = 0;
        t.TileWidth[0] = plat::CInt(36.0 * c.window.ScaleX);
        t.TileHeight[0] = plat::CInt(50.0 * c.window.ScaleY);
        const Integer tile = held->TileCode;
        CommandRecord discard;
        discard.Cmd = CmdDiscard;
        discard.Seat = sv.SeatFlag;
        // The low twelve bits of the slot's code are kept and the discard flag is added to them.
        discard.Arg[3] = static_cast<Integer>((tile & 0xFFF) | DiscardTileFlag);
        SendCommand(c, discard);
        t.LastTileImage = held->ImageIndex;
        t.LastDiscarderView = 0;
        ShowTileFace(c, t.LastTileImage, PictureIndex(0, tile));
        MainForm& f = MainFormOf(c);
        plat::Image& p = f.MJ_Image[t.LastTileImage];
        p.SetHeight(t.TileHeight[0]);
        p.SetWidth(t.TileWidth[0]);
        // Pic1 is measured in twips and the tile in pixels, so the window is converted first. The
        // tile's size must be set before this, because centring reads it: 600 high and a 50 high
        // tile give a top of 275.
        p.SetTop((f.Pic1.Height() / plat::kTwipsPerPixel - p.Height()) / 2);
        p.SetLeft((f.Pic1.Width() / plat::kTwipsPerPixel - p.Width()) / 2);
        p.ZOrder(1);
        // Lowering the count takes the tile out of the concealed run. A second call then finds 3k
        // + 1 tiles and discards nothing.
        sv.ConcealedCount = static_cast<Integer>(sv.ConcealedCount - 1);
    } catch (const plat::RuntimeError&) {
        EndAfterTableError(c);
    }
}

} // namespace qm
