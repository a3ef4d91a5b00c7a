/*
 * Carries out the five play commands of a running hand, each entered in the command table as a
 * handler with the check that vets its record first. Tiles and calls go to the own-table
 * procedures, or to the watcher's when Watching is set. A prompt opens the claim buttons and
 * starts the turn countdown, while discards and wins leave flags in LinkState that the next deal
 * resets in part or whole.
 */
#include "link/play_commands.h"

#include "client/client.h"
#include "link/command_util.h"
#include "link/countdown.h"
#include "link/dispatcher.h"
#include "platform/core/vb.h"
#include "platform/ui/message_box.h"
#include "play/calls.h"
#include "play/deal.h"
#include "play/discard.h"
#include "play/reveal.h"
#include "play/timeout_move.h"
#include "settle/prop_bridge.h"
#include "settle/prop_chest.h"
#include "settle/settlement.h"
#include "table/pictures.h"
#include "table/resets.h"
#include "table/sound.h"
#include "table/tile_flight.h"
#include "watch/watch_call.h"
#include "watch/watch_deal.h"
#include "watch/watch_discard.h"
#include "window/exit_windows.h"
#include "window/keys.h"
#include "window/main_window.h"
#include "window/reconnect.h"
#include "window/toolbar.h"
#include "window/web_panels.h"

namespace qm {

namespace {

// Twelve codes of two bytes each fill packet bytes 16 to 39.
constexpr int DealTilesFirst = 16;
constexpr int CountdownByte = 100;

// The deal's tile codes, 16-bit little-endian.
Integer DealTile(const Packet& p, int k) {
    // The shift binds tighter than the OR, so bytes 5 and 0 give 5, while 5 and 1 give 261.
    return static_cast<Integer>(p[DealTilesFirst + 2 * k] | p[DealTilesFirst + 2 * k + 1] << 8);
}

bool CheckDeal(const Client&, const CommandRecord& cmd, const Packet& p) {
    // Tiles per seat, dealt in groups of four. The limit of 12 matches the array in Deal; 0 passes
    // and deals nothing.
    const Integer n = cmd.Arg[1];
    if (n != 0 && n != 4 && n != 8 && n != 12) return false;
    // A code with a high byte is no tile (128 or more would not even fit the Integer).
    for (int k = 0; k < n; ++k)
        if (!IsTileCode(DealTile(p, k))) return false;
    return true;
}

// The discarded tile must be a real code; unlike in a draw, an empty slot is refused.
bool CheckDiscard(const Client&, const CommandRecord& cmd, const Packet&) {
    return IsSeatBit(cmd.Seat) && IsTileCode(cmd.Arg[3]);
}

bool CheckDraw(const Client&, const CommandRecord& cmd, const Packet&) {
    if (!IsSeatBit(cmd.Seat)) return false;
    for (int j = 0; j <= 3; ++j)
        if (!IsTileOrNone(cmd.Arg[j])) return false;
    return true;
}

// The operation bits need no check here: Prompt masks them to one byte and skips bits that have no
// button.
bool CheckPrompt(const Client&, const CommandRecord& cmd, const Packet&) {
    return IsSeatBit(cmd.Seat);
}

bool CheckOperation(const Client&, const CommandRecord& cmd, const Packet&) {
    if (!IsSeatBit(cmd.Seat) || !IsOperation(cmd.Arg[0])) return false;
    for (int j = 1; j <= 3; ++j)
        if (!IsTileOrNone(cmd.Arg[j])) return false;
    return true;
}

void Deal(Client& c, CommandRecord& cmd) {
    LinkState& L = c.link;
    const Packet& p = L.RecvPacket;
    // Tested before any tile is handed out, so a deal that finds tiles already in view 0 leaves
    // the plug-in display alone.
    if (c.table.SeatView[0].ConcealedCount == 0 && PropActive(c)) ClearPropShow(c);
    MainForm* f = &MainFormOf(c);
    for (int i = 0; i <= 2; ++i) {
        f->operZ[i].SetVisible(false);
        f->operZ[i].SetEnabled(false);
    }
    plat::VbArray<Integer, 0, 11> tiles;
    for (int k = 0; k < 12; ++k)
        tiles[k] = DealTile(p, k);
    c.table.DiscardClaimed = 0;
    const Byte own = SeatIndex(c.table.SeatView[0].SeatFlag);
    // Worked out before the loop, which overwrites Arg[1] with a tile. A count of 12 gives 3
    // rounds, taking tiles 0-3, 4-7 and 8-11.
    const int rounds = cmd.Arg[1] / 4;
    for (int g = 0; g < rounds; ++g) {
        for (int j = 0; j <= 3; ++j)
            cmd.Arg[j] = tiles[4 * g + j];
        // Starts at the own seat and wraps: own seat 2 gives the order 2, 3, 0, 1. Each seat is
        // passed the same four codes.
        for (int k = 0; k <= 3; ++k) {
            cmd.Seat = SeatBit(static_cast<Byte>((own + k) % 4));
            PlayEffect(c, SoundTake);
            // Each seat gets its own copy: the procedure may write into the array.
            TileArgs given;
            for (int j = 0; j <= 3; ++j)
                given[j] = cmd.Arg[j];
            if (L.Watching != 0)
                WatchGiveTiles(c, cmd.Seat, 4, given);
            else
                OnTilesReceived(c, cmd.Seat, 4, given);
        }
    }
    f->imgword1.ZOrder(0);
    f->imgword2.ZOrder(0);
    // Win bytes and discard flags of the previous hand must not carry over into this one.
    L.HuKind[0] = 0;
    L.HuKind[1] = 0;
    L.ChanFlag = 0;
    L.SpecialDiscardVoice = 0;
}

void Discard(Client& c, CommandRecord& cmd) {
    LinkState& L = c.link;
    PlayEffect(c, SoundDiscard);
    cmd.Seat = static_cast<Byte>(cmd.Seat & 15);
    if (L.Watching != 0) {
        WatchShowDiscard(c, cmd.Seat, cmd.Arg[3], c.table.LastTileImage);
        return;
    }
    // Both flags are set before OnTileDiscarded runs. Byte 9 is then zeroed in the stored packet,
    // so a later read of it does not find the mark again.
    if (L.RecvPacket[9] == 3) {
        L.ChanFlag = -1;
        L.SpecialDiscardVoice = -1;
        L.RecvPacket[9] = 0;
    }
    L.AnimateDiscards = L.RecvPacket[11] == 1 ? -1 : 0;
    OnTileDiscarded(c, cmd.Seat, cmd.Arg[3]);
}

void Draw(Client& c, CommandRecord& cmd) {
    // All four slots are passed on, though the count says one tile.
    TileArgs tiles;
    for (int j = 0; j <= 3; ++j)
        tiles[j] = cmd.Arg[j];
    if (c.link.Watching != 0)
        WatchGiveTiles(c, cmd.Seat, 1, tiles);
    else
        OnTilesReceived(c, cmd.Seat, 1, tiles);
}

void OfferOwnOperations(Client& c, Integer ops) {
    LinkState& L = c.link;
    MainForm* f = &MainFormOf(c);
    for (int bit = 1; bit <= 128; bit <<= 1) {
        if ((ops & bit) == 0) continue;
        const int button = ClaimButtonOf(bit);
        if (button < 0) continue;
        // The three kong bits share button 2, so the button alone cannot tell which kong is meant;
        // the full mask in AllowedOps still can.
        if (bit == OpKong || bit == OpConcealedKong || bit == OpAddedKong) L.AllowedOps = ops;
        L.OfferedOps[button] = 2;
        f->Operation[button].SetEnabled(true);
        // Each button has three consecutive pictures and this takes the middle one, so button 2
        // loads entry 7.
        LoadGifResource(c.pictures.OperationPictures[3 * button + 1], "GIF", f->Operation[button]);
    }
    // The whole row appears, including buttons that were not offered; the loop above enables only
    // the offered ones.
    for (int i = 0; i <= 4; ++i) {
        f->Operation[i].SetVisible(true);
        f->Operation[i].ZOrder(0);
    }
}

void Prompt(Client& c, CommandRecord& cmd) {
    LinkState& L = c.link;
    TableState& t = c.table;
    MainForm* f = &MainFormOf(c);
    const float sx = c.window.ScaleX;
    const float sy = c.window.ScaleY;
    const Byte own = t.SeatView[0].SeatFlag;
    const Integer seconds = L.RecvPacket[CountdownByte];
    // A watcher's view 0 is the watched player: that seat's prompt runs as another seat's, or the watcher would be
    // offered claims and its time-out move would play for the watched player.
    if ((cmd.Seat & 15) == (own & 15) && L.Watching == 0) {
        // Answer state and old offers are cleared first, since OfferOwnOperations then writes the
        // new offers into the same array.
        L.OpSent = 0;
        L.InputState = 0;
        for (int i = 0; i <= 4; ++i)
            L.OfferedOps[i] = 0;
        OfferOwnOperations(c, static_cast<Integer>(cmd.Arg[0] & 0xFF));
        // True for 2, 5, 8, 11 or 14 concealed tiles, a hand holding its extra tile: 14 - 2 = 12
        // divides by 3, 13 - 2 = 11 does not.
        if (plat::Mod(t.SeatView[0].ConcealedCount - 2, 3) == 0) t.MayDiscard = -1;
        // Under 3 seconds becomes 8, so 2 gives 8 but 3 stays 3. The boss key cuts the wait to 1
        // second.
        L.Countdown = L.BossKeyed != 0 ? 1 : (seconds < 3 ? 8 : seconds);
        L.OwnCountdown = -1;
        f->Time_Img.Move(f->Imgwealth.Left(), f->Imgwealth.Top() + static_cast<float>(plat::RoundHalfEven(200 * sy)));
    } else {
        const Integer view = ViewOfPacketSeat(c, cmd.Seat);
        // From here the record's Seat holds a view number, no longer a seat bit.
        cmd.Seat = static_cast<Byte>(view);
        L.Countdown = L.BossKeyed != 0 ? 1 : seconds;
        L.OwnCountdown = 0;
        plat::Image& clock = f->Time_Img;
        // View 0, which gets here only when watching, matches no branch, so the clock stays where
        // it was.
        if (view == 1) {
            clock.Move(f->Host.Left(),
                       f->Host.Top() + f->Host.Height() + static_cast<float>(plat::RoundHalfEven(20 * sy)));
        } else if (view == 2) {
            clock.Move(f->Tou[2].Left() - static_cast<float>(plat::RoundHalfEven(20 * sx)),
                       f->Host.Top() - static_cast<float>(plat::RoundHalfEven(40 * sy)));
        } else if (view == 3) {
            clock.Move(f->Ombrel.Left(), f->Ombrel.Top() + f->Ombrel.Height());
        }
    }
    // Placed relative to the clock, so it must follow the move above. At scale 0.5 the offsets are
    // 24 and 2, as 2.5 rounds to the even number.
    f->Number.Move(f->Time_Img.Left() + static_cast<float>(plat::RoundHalfEven(48 * sx)),
                   f->Time_Img.Top() + static_cast<float>(plat::RoundHalfEven(5 * sy)));
    f->Number.SetCaption(std::to_string(L.Countdown));
    f->Number.SetForeColor(NumberGreen);
    f->Number.SetVisible(true);
    f->Time_Img.SetVisible(true);
    f->Time_Img.ZOrder(0);
    f->Number.ZOrder(0);
    L.TurnTimerOn = true;
    // A fresh tick count keeps this countdown from inheriting ticks of the last one.
    L.TurnTimerTicks = 0;
}

void Operation(Client& c, CommandRecord& cmd) {
    LinkState& L = c.link;
    CallTiles tiles;
    for (int j = 0; j <= 2; ++j)
        tiles[j] = cmd.Arg[j + 1];
    if (L.Watching != 0) {
        WatchShowCall(c, cmd.Arg[0], cmd.Seat, tiles);
        return;
    }
    // Saved ahead of ShowCall, so the bytes describing the win are in place when it runs.
    if (cmd.Arg[0] == OpHu)
        for (int k = 0; k <= 3; ++k)
            L.HuKind[k] = L.RecvPacket[16 + k];
    ShowCall(c, cmd.Arg[0], cmd.Seat, tiles);
}

CommandEntry Entry(CommandHandler h, CommandCheck check, std::uint8_t tileArgs) {
    return CommandEntry{CommandKind::Handled, h, check, tileArgs};
}

} // namespace

// Pass has the last button, 4. The -1 for any other bit lets the offering loop skip it.
int ClaimButtonOf(int bit) {
    switch (bit) {
    case OpPass:
        return 4;
    case OpChi:
        return 0;
    case OpPeng:
        return 1;
    case OpKong:
    case OpConcealedKong:
    case OpAddedKong:
        return 2;
    case OpHu:
        return 3;
    default:
        return -1;
    }
}

// In the last argument bit j marks Arg[j] as a tile: 0b1000 is Arg[3], 0b1110 is Arg[1] to Arg[3].
// Deal passes 0 because its tiles come from the packet bytes. Keep these masks in step with the
// checks.
void InstallPlayCommands(CommandTable& t) {
    t[CmdDeal] = Entry(Deal, CheckDeal, 0);
    t[CmdDiscard] = Entry(Discard, CheckDiscard, 0b1000);
    t[CmdDraw] = Entry(Draw, CheckDraw, 0b1111);
    t[CmdPrompt] = Entry(Prompt, CheckPrompt, 0);
    t[CmdOperation] = Entry(Operation, CheckOperation, 0b1110);
}

} // namespace qm
