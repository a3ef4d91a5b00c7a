/*
 * Turns five server commands into table state and pictures, each with a check that lets its
 * handler use seats and dice as indexes without testing them again. The commands build on each
 * other: SeatName spreads the accounts over the views, NewHand looks for the dealer among those
 * views, builds the wall and stores WallFront and WallBack, and WildTilesCmd counts back from that
 * WallBack to the indicator. Positions run 0..135 on a ring, 34 to a side.
 */
#include "link/hand_commands.h"

#include "client/client.h"
#include "link/command_util.h"
#include "link/countdown.h"
#include "link/dispatcher.h"
#include "link/receive.h"
#include "link/scheduler.h"
#include "platform/core/process.h"
#include "platform/core/text.h"
#include "platform/ui/message_box.h"
#include "play/calls.h"
#include "play/deal.h"
#include "play/discard.h"
#include "play/reveal.h"
#include "play/timeout_move.h"
#include "settle/prop_bridge.h"
#include "settle/prop_chest.h"
#include "settle/settlement.h"
#include "table/dice.h"
#include "table/pictures.h"
#include "table/resets.h"
#include "table/sound.h"
#include "table/tile_flight.h"
#include "table/wall.h"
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

constexpr int DiceDoubleByte = 16;

// The indicator may name an honour of rank 0: the server's way of saying "the four winds are wild".
bool IsIndicator(long code) {
    return IsTileCode(code) || code == 0x10;
}

bool CheckSeat(const Client&, const CommandRecord& cmd, const Packet&) {
    return IsSeatBit(cmd.Seat);
}

bool CheckNewHand(const Client&, const CommandRecord& cmd, const Packet&) {
    if (!IsSeatBit(cmd.Seat)) return false;
    for (int j = 0; j <= 3; ++j)
        if (!IsDie(cmd.Arg[j])) return false;
    return true;
}

// The three tile words are checked whole: a code with a high byte set is no tile, whatever its low byte says.
bool CheckWildTiles(const Client& c, const CommandRecord& cmd, const Packet&) {
    for (int j = 1; j <= 3; ++j)
        if (cmd.Arg[j] < 0 || cmd.Arg[j] > 0xFF) return false;
    // The first word packs two dice: 0x0304 is a 3 and a 4.
    const Integer a0 = cmd.Arg[0];
    if (!IsDie((a0 >> 8) & 0xFF) || !IsDie(a0 & 0xFF)) return false;
    if (!IsIndicator(cmd.Arg[3])) return false;
    // WildTilesCmd counts back from WallBack, so that position must already lie on the wall.
    if (!InRange(c.table.WallBack, 0, WallPositions - 1)) return false;
    // For an indicator of 0x10 to 0x14 the handler fills in the four winds itself and does not
    // read Arg[1] and Arg[2], so these need not be tile codes then.
    const bool winds = cmd.Arg[3] >= 0x10 && cmd.Arg[3] <= 0x14;
    return winds || (IsTileOrNone(cmd.Arg[1]) && IsTileOrNone(cmd.Arg[2]));
}

bool CheckReveal(const Client&, const CommandRecord& cmd, const Packet&) {
    if (!IsSeatBit(cmd.Seat)) return false;
    for (int j = 0; j <= 3; ++j)
        if (!IsTileOrNone(cmd.Arg[j])) return false;
    return true;
}

bool CheckTableInfo(const Client&, const CommandRecord& cmd, const Packet&) {
    return IsSeatBit(cmd.Seat) && IsDie(cmd.Arg[0]) && IsDie(cmd.Arg[1]) && IsTileOrNone(cmd.Arg[2]) &&
           (cmd.Arg[3] == 0 || IsIndicator(cmd.Arg[3]));
}

void HideReadyMarks(MainForm* f) {
    for (int i = 0; i <= 3; ++i)
        f->OK[i].SetVisible(false);
}

// Only the fourth of these messages assigns seats; the first three reset the waiting state and
// return. MsgSeqCount then starts again from 0, so the next round needs four messages as well.
void SeatName(Client& c, CommandRecord&) {
    LinkState& L = c.link;
    TableState& t = c.table;
    MainForm* f = &MainFormOf(c);
    L.ShuffleMode = 0;
    if (L.Watching == 0) {
        L.ClockTaskOn = false;
        TimerKeepAlive(c).SetEnabled(false);
    }
    HideReadyMarks(f);
    ++L.MsgSeqCount;
    L.DecisionKind = 0;
    // 4 matches no view 0..3, so while it stays 4 NewHand clears LaZhuang and ZuoZhuang for every
    // view.
    L.SitDealerView = 4;
    L.SeatDrawPending = -1;
    if (L.MsgSeqCount < 4) return;
    L.MsgSeqCount = 0;
    LoadGifResource(c.pictures.ButtonPictures[6], "GIF", f->AnNiu[2]);
    c.window.AnNiuLocked[2] = true;
    // The own account is the anchor. If none of the four names matches it, own stays -1 and the
    // seats are left as they were.
    int own = -1;
    for (int i = 3; i >= 0; --i)
        if (L.SeatNames[i] == t.SeatView[0].Account) {
            own = i;
            break;
        }
    if (own >= 0)
        for (int v = 0; v <= 3; ++v) {
            // Counts down from the own index as the view goes up: own = 1 gives views 0 to 3 the
            // indexes 1, 0, 3 and 2. Adding 4 keeps the remainder from going negative.
            t.SeatView[v].SeatFlag = SeatBit(static_cast<Byte>((own + 4 - v) % 4));
            t.SeatView[v].Account = L.SeatNames[SeatIndex(t.SeatView[v].SeatFlag)];
        }
    if (PropActive(c))
        for (Integer j = 1; j <= 3; ++j)
            ClearUser(c, j);
}

// Sends a packet that was put aside, once its flag is 0. Byte 3 doubles as the mark of a filled
// buffer, so writing 0 there prevents a second send. The seat byte is filled in now, because
// SeatName may have changed the own seat since.
void ReleaseHeld(Client& c, Packet& held, Integer flag) {
    if (held[3] == 0 || flag != 0) return;
    held[6] = c.table.SeatView[0].SeatFlag;
    SendRawPacket(c, std::span<Byte>(held.data(), held.size()));
    held[3] = 0;
}

void ShowDiceDoubling(Client& c, const CommandRecord& cmd) {
    MainForm* f = &MainFormOf(c);
    c.link.DiceDouble = c.link.RecvPacket[DiceDoubleByte];
    if (c.link.DiceDouble != 0) {
        for (int i = 0; i <= 2; ++i)
            f->lbfont[i].SetVisible(false);
        f->lblDifen.SetCaption(std::to_string(cmd.Arg[0] + cmd.Arg[1]));
        f->lblDifen.SetVisible(true);
        f->imgBeishu.SetVisible(true);
        // Dice are 1 to 6 and the pictures start at 0: a 3 and a 4 show pictures 2 and 3.
        LoadGifResource(c.pictures.DiceResultPictures[cmd.Arg[0] - 1], "GIF", f->imgsezi[0]);
        LoadGifResource(c.pictures.DiceResultPictures[cmd.Arg[1] - 1], "GIF", f->imgsezi[1]);
        f->imgsezi[0].SetVisible(true);
        f->imgsezi[1].SetVisible(true);
    } else {
        f->lblDifen.SetVisible(false);
        f->imgBeishu.SetVisible(false);
        f->imgsezi[0].SetVisible(false);
        f->imgsezi[1].SetVisible(false);
        for (int i = 0; i <= 2; ++i) {
            f->lbfont[i].SetVisible(false);
            f->lbfont[i].ZOrder(0);
        }
    }
    const bool wealth = c.link.WealthFactor != 0;
    if (wealth) c.link.WealthRate = f->lbwealth.Caption();
    f->Imgwealth.SetVisible(wealth);
    f->lbwealth.SetVisible(wealth);
}

void NewHand(Client& c, CommandRecord& cmd) {
    LinkState& L = c.link;
    TableState& t = c.table;
    MainForm* f = &MainFormOf(c);
    // The dealer must sit at the table before anything of the hand starts (the hall is told at the wall).
    int dealer = -1;
    for (int v = 0; v <= 3; ++v)
        if (t.SeatView[v].SeatFlag == cmd.Seat) {
            dealer = v;
            break;
        }
    if (dealer < 0) {
        plat::MsgBox(*c.platform.desktop, std::string(DealerGoneText));
        RestoreHallWindow(c);
        c.platform.process->End(0);
    }

    ReleaseHeld(c, L.HeldPacket1, L.HoldPacket1);
    ReleaseHeld(c, L.HeldPacket2, L.HoldPacket2);
    L.HoldPacket1 = 0;
    L.HoldDispatch = 0;
    L.InGame = 1;
    L.ShuffleMode = 0;
    L.PropSeatReset = -1;
    UnloadVisibleExitWindow(c);
    L.PlayerLeft = 0;
    L.ReconnectAttempts = 0;
    L.ReconnectCountdown = 0;
    if (L.Watching != 0) {
        ClearTable(c);
        ResetTableView(c);
        ResetGameState(c);
        L.TableReset = -1;
    }
    L.BlinkTaskOn = true;
    L.BlinkTaskTicks = 0;
    L.HallInGame = -1;
    L.InGame = 1;
    HideReadyMarks(f);
    ++L.JuNum;
    L.HandInProgress = -1;
    ResetTableView(c);
    // Taken after the resets, so the comparison below reacts only to what happens during
    // BuildWall.
    const std::uint64_t epoch = t.TableEpoch;
    BuildWall(c);
    // A leave or a new connection ran inside the wall's waits: this table has no hand to start any more.
    if (t.TableEpoch != epoch) {
        L.HandInProgress = 0;
        return;
    }

    t.SeatView[dealer].Dealer = -1;
    for (int j = 0; j <= 3; ++j)
        L.Dice[j] = cmd.Arg[j];
    RollDice(c, L.Dice, 2);
    t.WallFront = DealStartPosition(static_cast<Integer>(dealer), L.Dice);
    // Adding 134 steps back 2 positions on the ring of 136: a front of 96 gives 94, and 0 gives
    // 134.
    t.WallBack = static_cast<Integer>((t.WallFront + 134) % 136);

    ShowDiceDoubling(c, cmd);

    L.DecisionRound = 0;
    for (int v = 0; v <= 3; ++v) {
        // The view in SitDealerView keeps its values while it is the dealer again; the others
        // start from 0.
        if (v == L.SitDealerView && t.SeatView[v].Dealer != 0) continue;
        L.LaZhuang[v] = 0;
        L.ZuoZhuang[v] = 0;
    }
    f->ZhiNan.SetVisible(true);
    f->Host.SetVisible(true);
    f->Zhuang.SetVisible(true);
    f->Zhuang.ZOrder(0);
    for (int i = 0; i <= 4; ++i) {
        f->Operation[i].SetVisible(false);
        f->Operation[i].SetEnabled(false);
        LoadGifResource(c.pictures.OperationPictures[3 * i], "GIF", f->Operation[i]);
    }
}

void ShowWildPanel(Client& c) {
    MainForm* f = &MainFormOf(c);
    const TableState& t = c.table;
    auto face = [](Integer code) {
        // Each suit takes nine pictures from 144 on: suit index 1 and rank 3 give 144 + 9 + 3 - 1
        // = 155.
        return static_cast<Integer>(144 + 9 * SeatIndex(static_cast<Byte>(code / 16)) + (code & 15) - 1);
    };
    // SortWildTiles moves zeros to the end, so a 0 in the last place tells the three-tile case
    // from the four winds.
    if (t.WildTiles[3] == 0) {
        ShowTileFaceOn(c.pictures, f->QVP_Image, face(t.WildTiles[0]));
        ShowTileFaceOn(c.pictures, f->QV_Image[0], face(t.WildTiles[1]));
        ShowTileFaceOn(c.pictures, f->QV_Image[1], face(t.WildTiles[2]));
    } else {
        f->imgTol.SetVisible(true);
    }
}

void WildTilesCmd(Client& c, CommandRecord& cmd) {
    LinkState& L = c.link;
    TableState& t = c.table;
    L.Dice[0] = static_cast<Integer>((cmd.Arg[0] >> 8) & 0xFF);
    L.Dice[1] = static_cast<Integer>(cmd.Arg[0] & 0xFF);
    const Integer diceSum = static_cast<Integer>(L.Dice[0] + L.Dice[1]);
    // Steps back 2 * diceSum - 2 positions: WallBack 94 with dice 3 and 4 gives 94 - 14 + 2 = 82.
    // Adding 136 keeps a start near 0 from going negative.
    t.IndicatorPos = static_cast<Integer>((t.WallBack - 2 * diceSum + 2 + 136) % 136);
    RollDice(c, L.Dice, 1);
    if (cmd.Arg[3] >= 0x10 && cmd.Arg[3] <= 0x14) {
        for (int j = 0; j <= 3; ++j)
            t.WildTiles[j] = static_cast<Integer>(0x11 + j);
    } else {
        t.WildTiles[0] = cmd.Arg[1];
        t.WildTiles[1] = cmd.Arg[2];
        t.WildTiles[2] = cmd.Arg[3];
        t.WildTiles[3] = 0;
    }
    t.IndicatorTile = cmd.Arg[3];
    SortWildTiles(t.WildTiles);
    ShowIndicatorFace(c, t.IndicatorPos);
    ShowWildPanel(c);
    // One position before the indicator on the ring: 82 gives 81, and 0 gives 135.
    t.WallTail = static_cast<Integer>((t.IndicatorPos - 1 + 136) % 136);
    for (const WallGapCall& g : WallGapCalls(t.WallBack, t.IndicatorPos, diceSum))
        OpenWallGap(c, g.Side, g.Count, g.Position);
}

void RevealHandCmd(Client& c, CommandRecord& cmd) {
    cmd.Seat = static_cast<Byte>(cmd.Seat & 15);
    TileArgs tiles;
    for (int j = 0; j <= 3; ++j)
        tiles[j] = cmd.Arg[j];
    RevealHand(c, cmd.Seat, tiles);
}

void TableInfo(Client& c, CommandRecord& cmd) {
    LinkState& L = c.link;
    MainForm* f = &MainFormOf(c);
    for (int i = 0; i <= 2; ++i)
        c.window.AnNiuLocked[i] = true;
    ClearTable(c);
    ResetTableView(c);
    ResetGameState(c);
    L.TableReset = -1;
    cmd.Seat = static_cast<Byte>(cmd.Seat & 15);
    for (int i = 0; i <= 2; ++i) {
        f->AnNiu[i].SetEnabled(false);
        LoadGifResource(c.pictures.ButtonPictures[2 * i + 1], "GIF", f->AnNiu[i]);
    }
    f->Zhuang.SetCaption(plat::Mid("南西北东南西北", SeatIndex(cmd.Seat) + 1u, 1));
    f->Host.SetVisible(true);
    f->Zhuang.SetVisible(true);
    f->Zhuang.ZOrder(0);
    L.DealerSeat = cmd.Seat;
    c.table.WildTile = cmd.Arg[2];
    c.table.IndicatorTile = cmd.Arg[3];
    L.JoinDice[0] = cmd.Arg[0];
    L.JoinDice[1] = cmd.Arg[1];
}

CommandEntry Entry(CommandHandler h, CommandCheck check, std::uint8_t tileArgs) {
    return CommandEntry{CommandKind::Handled, h, check, tileArgs};
}

} // namespace

// Picks a side from the dealer's view and the first two dice, then goes in by the sum of all four,
// two positions per step. View 0 with dice 3, 4, 2, 5 gives side (13 - 7) % 4 = 2, then (34 + 14)
// * 2 = 96. Side 3 with four sixes gives 150, which the last remainder wraps to 14.
Integer DealStartPosition(Integer v, const plat::VbArray<Integer, 0, 3>& d) {
    const long side = ((v + 13 - d[0] - d[1]) % 4 + 4) % 4;
    return static_cast<Integer>(((side * 17 + d[0] + d[1] + d[2] + d[3]) * 2) % 136);
}

// Sorts ascending with zeros last: 0x25, 0, 0x13, 0 becomes 0x13, 0x25, 0, 0. A plain comparison
// would put the zeros first and break the test in ShowWildPanel.
void SortWildTiles(plat::VbArray<Integer, 0, 3>& w) {
    for (int i = 0; i <= 2; ++i)
        for (int j = i + 1; j <= 3; ++j) {
            const bool swap = w[i] == 0 ? w[j] != 0 : (w[j] != 0 && w[j] < w[i]);
            if (swap) std::swap(w[i], w[j]);
        }
}

// Splits the run of 2 * diceSum positions where it crosses from one side to the next. With a sum
// of 7, WallBack 94 and indicator 82 share side 2, so one call covers 14 positions from 95.
// WallBack 40 and indicator 28 need two: 8 positions on side 1 from 41, then the other 6 on side 0
// from 33, its last position.
std::vector<WallGapCall> WallGapCalls(Integer wallBack, Integer indicatorPos, Integer diceSum) {
    const Integer run = static_cast<Integer>(2 * diceSum);
    if (wallBack / 34 == indicatorPos / 34)
        return {{static_cast<Integer>(wallBack / 34), run, static_cast<Integer>(wallBack + 1)}};
    const Integer k = static_cast<Integer>((wallBack + 1) % 34 + 1);
    return {{static_cast<Integer>(wallBack / 34), k, static_cast<Integer>(wallBack + 1)},
            {static_cast<Integer>(indicatorPos / 34), static_cast<Integer>(run - k),
             static_cast<Integer>(34 * (indicatorPos / 34 + 1) - 1)}};
}

void InstallHandCommands(CommandTable& t) {
    t[CmdSeatName] = Entry(SeatName, CheckSeat, 0);
    t[CmdNewHand] = Entry(NewHand, CheckNewHand, 0);
    // No mask here, since CheckWildTiles has to see the whole words. The masks below cover just
    // the tile codes: all four arguments of the reveal, but only the last two of the table info,
    // whose first two are dice.
    t[CmdWildTiles] = Entry(WildTilesCmd, CheckWildTiles, 0);
    t[CmdRevealHand] = Entry(RevealHandCmd, CheckReveal, 0b1111);
    t[CmdTableInfo] = Entry(TableInfo, CheckTableInfo, 0b1100);
}

} // namespace qm
