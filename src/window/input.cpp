/*
 * Turns clicks on the hand tiles and the claim buttons into commands for the server and keeps the
 * local hand, buttons and countdown in step with them. InputState and MayDiscard gate the clicks
 * and are changed before a command goes out, so that a second click finds the gate closed. Chi and
 * kong take two clicks: Operation_Click shows the choices, then Chi_Click or Gang_Click sends the
 * one picked from MyChiArg or MyKongArg. OpSent keeps a pass from being sent twice for one prompt.
 */
#include "window/input.h"

#include "client/client.h"
#include "link/play_commands.h"
#include "link/scheduler.h"
#include "link/session_commands.h"
#include "play/claim_options.h"
#include "play/claims.h"
#include "table/arrange.h"
#include "table/general.h"
#include "table/layout.h"
#include "table/packet.h"
#include "table/pictures.h"
#include "table/sound.h"
#include "window/popups.h"
#include "window/toolbar.h"

namespace qm {

namespace {

// Depends on SoundOn, whereas the voices of the quick phrases depend on VoiceOn.
void OwnVoice(Client& c, const char* clip) {
    if (c.sound.SoundOn == 0) return;
    PlayWave(c, VoicePath(c, 0, clip), false);
    SetWaveVolume(c, 3000);
}

// Each pair is an index into Arg and its value, so {{1, SitAnswer}, {3, 1}} fills Arg[1] and
// Arg[3] and leaves the others as CommandRecord made them. View 0 is the player's own seat.
void Send(Client& c, Integer cmdNo, std::initializer_list<std::pair<int, Integer>> args) {
    CommandRecord cmd;
    cmd.Cmd = cmdNo;
    cmd.Seat = c.table.SeatView[0].SeatFlag;
    for (auto [i, v] : args)
        cmd.Arg[i] = v;
    SendCommand(c, cmd);
}

void SendPass(Client& c) {
    Send(c, CmdOperation, {{0, OpPass}});
}

void ResetClaimButton(Client& c, int b) {
    plat::Image& im = MainFormOf(c).Operation[b];
    im.SetEnabled(false);
    im.SetVisible(false);
    // The picture table holds three entries per button, so button 2 starts at entry 6.
    LoadGifResource(c.pictures.OperationPictures[3 * b], "GIF", im);
}

void HideCountdown(Client& c) {
    MainForm& f = MainFormOf(c);
    f.Time_Img.SetVisible(false);
    f.Number.SetVisible(false);
}

void StopTurnCountdown(Client& c) {
    c.link.TurnTimerOn = false;
    c.link.Countdown = c.link.TurnLimit;
    HideCountdown(c);
}

// A hand that has to discard holds 14, 11, 8, 5 or 2 concealed tiles, since each exposed set takes
// three away, and these all leave 2 when divided by 3. A waiting hand of 13 or 10 leaves 1.
bool OwnTurnShape(const SeatViewRec& me) {
    return me.ConcealedCount % 3 == 2;
}

// Turns a size of the unscaled layout into whole units: 36 at scale 0.75 gives 27.
plat::Integer Scaled(double v, plat::Single s) {
    return plat::CInt(v * s);
}

} // namespace

void MJ_Image_MouseDown(Client& c, int index, int /*button*/) {
    HidePopup(c, Popup::huifu);
    HidePopup(c, Popup::Talk);
    LinkState& L = c.link;
    TableState& t = c.table;
    if (L.InputState == 3 || L.LoggedIn == 0 || t.MayDiscard == 0) return;
    // There is one image for each of the 136 tiles, hence 0 to 135.
    if (index < 0 || index > 135 || !IsHandImage(c, static_cast<Integer>(index))) return;

    L.TimeoutCount = 0;
    // Closing the gate here makes a second tile click stop at the tests above.
    L.InputState = 2;
    t.MayDiscard = 0;
    StopTurnCountdown(c);
    // A claim prompt that is still unanswered is passed before the discard is sent.
    if (L.OpSent == 0) {
        SendPass(c);
        L.OpSent = -1;
    }
    for (int b = 0; b <= 4; ++b)
        ResetClaimButton(c, b);

    SeatViewRec& me = t.SeatView[0];
    // A hand that is not of the discarding shape still counts every tile at the server: only the pass goes out
    // and the hand stays as it is.
    if (!OwnTurnShape(me)) return;

    MainForm& f = MainFormOf(c);
    const Integer slot = HandSlotOf(c, static_cast<Integer>(index));
    // The last slot of the concealed run: a run of 11 tiles starting at slot 3 ends at 3 + 11 - 1
    // = 13. It is taken before the count is lowered, because the closing of the gap below needs
    // the old end.
    const int last = me.FirstConcealed + me.ConcealedCount - 1;
    const Integer code = me.Slot[slot].TileCode;
    plat::Image& tile = f.MJ_Image[index];
    const plat::Single sx = c.window.ScaleX, sy = c.window.ScaleY;
    const Integer w = Scaled(36, sx), h = Scaled(50, sy);
    tile.Move(tile.Left(), tile.Top(), w, h);
    // Faces are numbered in blocks of nine per suit, with ranks counted from 1: suit index 1 and
    // rank 5 give 9 * 1 + 5 - 1 = 13.
    ShowTileFace(c, static_cast<Integer>(index),
                 static_cast<Integer>(9 * SeatIndex(static_cast<Byte>(TileSuit(code))) + TileRank(code) - 1));
    // Arg[1] is 0 when the discarded tile stood in the last slot and 1 when it came from further
    // inside the hand. Arg[3] carries the low 12 bits of the tile code together with the discard
    // flag.
    Send(
        c, CmdDiscard,
        {{1, static_cast<Integer>(slot != last ? 1 : 0)}, {3, static_cast<Integer>((code & 0xFFF) | DiscardTileFlag)}});

    t.LastTileImage = static_cast<Integer>(index);
    t.LastDiscarderView = 0;
    tile.Move((f.Pic1.ScaleWidth() - w) / 2, (f.Pic1.ScaleHeight() - h) / 2);
    tile.ZOrder(0);

    // Closes the gap: with the discard in slot 3 and the last tile in slot 5, slots 4 and 5 move
    // down to 3 and 4, and slot 5 is emptied. Without the emptying the last tile would stand in
    // two slots.
    for (int s = slot; s < last; ++s)
        me.Slot[s] = me.Slot[s + 1];
    me.Slot[last] = HandSlot{SlotEmpty, 0, -1};
    me.ConcealedCount = static_cast<Integer>(me.ConcealedCount - 1);
    t.TileWidth[0] = Scaled(48, sx);
    t.TileHeight[0] = Scaled(78, sy);
    // Only tiles from the gap onwards have changed slots, so those before it need no move.
    for (int s = slot; s < last; ++s) {
        const Integer im = me.Slot[s].ImageIndex;
        if (im >= 0 && im <= 135)
            f.MJ_Image[im].Move(float(me.HandLeft + t.TileWidth[0] * s), me.HandTop, t.TileWidth[0], t.TileHeight[0]);
    }
    SortHand(c, 0, me.ConcealedCount);
}

void MJ_Image_MouseMove(Client& c, int index) {
    MainForm& f = MainFormOf(c);
    TableState& t = c.table;
    // Done before the tests, so the decision buttons lose their hover picture even when the move
    // over the tile is otherwise ignored.
    RestoreDecisionPictures(c);
    if (t.MayDiscard == 0 || c.link.Watching != 0 || index < 0 || index > 135) return;
    if (!IsHandImage(c, static_cast<Integer>(index))) return;
    const SeatViewRec& me = t.SeatView[0];
    const int last = me.FirstConcealed + me.ConcealedCount - 1;
    for (int s = me.FirstConcealed; s <= last && s <= 17; ++s) {
        const Integer im = me.Slot[s].ImageIndex;
        if (im < 0 || im > 135) continue;
        plat::Image& tile = f.MJ_Image[im];
        // The tile under the mouse stands 10 higher and the others go back to the row; a tile
        // already at its height is not moved again.
        const float top = im == index ? float(me.HandTop - 10) : float(me.HandTop);
        if (tile.Top() != top) tile.Move(tile.Left(), top);
    }
}

// Buttons 0 to 4 are chi, peng, kong, hu and pass. An OfferedOps value of 2 marks a button that
// may be clicked. Peng, hu and pass are sent at once, while chi and kong first show their options.
void Operation_Click(Client& c, int index) {
    LinkState& L = c.link;
    TableState& t = c.table;
    if (index < 0 || index > 4) return;
    if (L.LoggedIn == 0 || L.OfferedOps[index] != 2 || L.InputState >= 1) return;
    MainForm& f = MainFormOf(c);
    L.InputState = 2;
    for (int b = 0; b <= 4; ++b)
        L.OfferedOps[b] = 0;
    LoadGifResource(c.pictures.OperationPictures[3 * index], "GIF", f.Operation[index]);
    f.Operation[index].SetEnabled(false);
    // Pass is left out because on the player's own turn the countdown has to run on for the
    // discard; case 4 decides that itself.
    if (index <= 3) StopTurnCountdown(c);
    t.TileWidth[0] = Scaled(48, c.window.ScaleX);
    t.TileHeight[0] = Scaled(78, c.window.ScaleY);
    L.TimeoutCount = 0;
    auto hide = [&](std::initializer_list<int> buttons) {
        for (int b : buttons)
            f.Operation[b].SetVisible(false);
    };
    switch (index) {
    case 0:
        t.MayDiscard = 0;
        hide({1, 2, 3, 4});
        OwnVoice(c, "01");
        ShowChiOptions(c, t.LastTile);
        break;
    case 1:
        t.MayDiscard = 0;
        hide({0, 1, 2, 3, 4});
        OwnVoice(c, "02");
        SendPeng(c, static_cast<Byte>(t.LastTile));
        break;
    case 2:
        t.MayDiscard = 0;
        hide({0, 1, 3, 4});
        // Sorting puts four equal tiles side by side, which Gang_Click relies on when it compares
        // slot k with slot k + 3.
        if (L.AllowedOps & OpConcealedKong) SortHand(c, 0, t.SeatView[0].ConcealedCount);
        ShowKongOptions(c);
        break;
    case 3:
        t.MayDiscard = 0;
        SendHu(c);
        hide({0, 1, 2, 3, 4});
        break;
    case 4:
        hide({0, 1, 2, 3, 4});
        // A claim on another seat's discard ends here; on the own turn the player still discards.
        if (!OwnTurnShape(t.SeatView[0])) StopTurnCountdown(c);
        if (L.OpSent == 0) {
            SendPass(c);
            L.OpSent = -1;
        }
        break;
    default:
        break;
    }
    // A chi or kong the hand could not make brought the pass button back: it stays clickable, and the prompt stays
    // open for it and for the time-out move.
    const bool passRestored = L.OfferedOps[4] == 2;
    for (int b = 0; b <= 4; ++b) {
        if (b == 4 && passRestored) continue;
        LoadGifResource(c.pictures.OperationPictures[3 * b], "GIF", f.Operation[b]);
        f.Operation[b].SetEnabled(false);
    }
    // State 1 refuses further claim clicks through the test at the top, but it does not stop a
    // tile click, which InputState blocks only at 3.
    L.InputState = passRestored ? 0 : 1;
}

// The option gives a slot, not the sort of kong, so the sort is worked out from the allowed
// operations and the neighbouring tiles, in the order added, concealed, exposed.
void Gang_Click(Client& c, int index) {
    LinkState& L = c.link;
    TableState& t = c.table;
    if (L.InputState == 3 || index < 0 || index > 4) return;
    MainForm& f = MainFormOf(c);
    for (int i = 0; i <= 4; ++i) {
        f.Gang[i].SetEnabled(false);
        f.Gang[i].SetVisible(false);
        f.Operation[i].SetEnabled(false);
        f.Operation[i].SetVisible(false);
    }
    const SeatViewRec& me = t.SeatView[0];
    const int k = t.MyKongArg[index];
    const int end = me.FirstConcealed + me.ConcealedCount; // one past the run
    if (k < 0 || k > 17) return;
    auto code = [&](int s) { return s >= 0 && s <= 17 ? me.Slot[s].TileCode : Integer(-1); };
    enum { None, Added, Concealed, Exposed } kind = None;
    if (L.AllowedOps & OpAddedKong) {
        // A tile to be added to an exposed set stands alone in the hand, so it must differ from a
        // neighbour. The right one is used except at the end of the run: with `end` 14, slot 13 is
        // compared with 12, and slot 5 with 6.
        const int other = k == end - 1 ? k - 1 : k + 1;
        if (code(k) != code(other)) kind = Added;
    }
    // `k` must be the first of the equal tiles. In a sorted hand comparing the two ends is enough,
    // and k + 3 < end keeps the run of four inside the hand: with `end` 14, `k` is at most 10.
    if (kind == None && (L.AllowedOps & OpConcealedKong) && k + 3 < end && code(k) == code(k + 3)) kind = Concealed;
    if (kind == None && (L.AllowedOps & OpKong) && k + 2 < end && code(k) == code(k + 2)) kind = Exposed;
    if (kind == None) return;
    OwnVoice(c, "03");
    t.MyKongArg[0] = t.MyKongArg[index];
    const Integer slot = t.MyKongArg[0];
    if (kind == Added)
        SendAddKong(c, slot);
    else if (kind == Concealed)
        SendConcealedKong(c, slot);
    else
        SendKong(c, slot);
}

void Chi_Click(Client& c, int index) {
    TableState& t = c.table;
    if (c.link.InputState == 3 || index < 0 || index > 5) return;
    MainForm& f = MainFormOf(c);
    // Two images belong to one option: a click on image 3 gives option 1, whose tiles are in
    // MyChiArg[2] and MyChiArg[3].
    const int option = index / 2;
    t.MyChiArg[0] = t.MyChiArg[2 * option];
    t.MyChiArg[1] = t.MyChiArg[2 * option + 1];
    SendChi(c, t.MyChiArg[0], t.MyChiArg[1]);
    for (int i = 0; i <= 5; ++i) {
        f.Chi[i].SetEnabled(false);
        f.Chi[i].SetVisible(false);
    }
    f.Operation[0].SetVisible(false);
}

void operZ_Click(Client& c, int index) {
    LinkState& L = c.link;
    if (L.LoggedIn == 0 || index < 0 || index > 2) return;
    // Kept before it is cleared, because a refusal has to name the question that was open.
    const Integer open = L.DecisionKind;
    L.DecisionKind = 0;
    switch (index) {
    case 0:
        if (L.DecisionRound == 1) OwnVoice(c, "34");
        if (L.DecisionRound == 2) OwnVoice(c, "35");
        Send(c, CmdDealerDecision, {{1, PullAnswer}, {3, 1}});
        break;
    case 1:
        OwnVoice(c, "36");
        Send(c, CmdDealerDecision, {{1, SitAnswer}, {3, 1}});
        break;
    default:
        // Arg[3] is 0 for a refusal and 1 for the two accepting buttons; Arg[1] tells which
        // question is answered.
        Send(c, CmdDealerDecision, {{1, static_cast<Integer>(open == 2 ? SitAnswer : PullAnswer)}, {3, 0}});
        break;
    }
    MainForm& f = MainFormOf(c);
    for (int i = 0; i <= 2; ++i)
        f.operZ[i].SetVisible(false);
}

void operZ_MouseMove(Client& c, int index) {
    LinkState& L = c.link;
    // DecisionHover holds the index plus one, so a repeated move over the same button loads no
    // picture again.
    if (index < 0 || index > 2 || L.DecisionHover == index + 1) return;
    int entry = 6; // operZ(1)
    if (index == 0) entry = L.DecisionRound == 2 ? 5 : 4;
    if (index == 2) entry = 7;
    LoadGifResource(c.pictures.DecisionPictures[entry], "GIF", MainFormOf(c).operZ[index]);
    L.DecisionHover = static_cast<Integer>(index + 1);
}

void Pic1_MouseDown(Client& c, int button) {
    HidePopup(c, Popup::Score);
    HidePopup(c, Popup::Hero);
    HidePopup(c, Popup::huifu);
    HidePopup(c, Popup::Talk);
    // A right click on the table stands for the pass button, under the same offer test and only
    // while no pass has been sent.
    if (button == 2 && c.link.OfferedOps[4] == 2 && c.link.OpSent == 0) Operation_Click(c, 4);
}

} // namespace qm
