/*
 * Carries out the commands that change who sits at the table: table state, user information, a
 * user leaving, the table closing and a player getting ready. RegisterTableCommands pairs the
 * handlers with checks that turn away packets whose seat could not be mapped to a view. Server
 * seats are bits 1, 2, 4 and 8, while records and widgets are indexed by view, with the own player
 * or the watched one at view 0. The handlers share flags in c.link: JoinPending opens the one-time
 * join step, and TableReset keeps a full table from being cleared twice. Several paths end the
 * process and do not return.
 */
#include "link/table_commands.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "client/client.h"
#include "link/command_util.h"
#include "link/countdown.h"
#include "link/dispatcher.h"
#include "link/hall_link.h"
#include "link/receive.h"
#include "link/scheduler.h"
#include "platform/core/process.h"
#include "platform/core/random.h"
#include "platform/core/runtime_error.h"
#include "platform/core/text.h"
#include "platform/ui/message_box.h"
#include "settle/prop_bridge.h"
#include "settle/prop_chest.h"
#include "settle/settlement.h"
#include "table/layout.h"
#include "table/pictures.h"
#include "table/resets.h"
#include "table/sound.h"
#include "table/tile_flight.h"
#include "table/wall.h"
#include "window/exit_windows.h"
#include "window/keys.h"
#include "window/main_window.h"
#include "window/reconnect.h"
#include "window/toolbar.h"
#include "window/web_panels.h"

namespace qm {

namespace {

// ---- packet fields ----

// Text of two-byte characters only: each pair is one character; a zero first byte ends it.
std::string PairText(const Packet& p, int first, int chars) {
    std::string gbk;
    for (int k = 0; k < chars; ++k) {
        const Byte b1 = p[first + 2 * k];
        const Byte b2 = p[first + 2 * k + 1];
        if (b1 == 0) break;
        gbk += static_cast<char>(b1);
        // A pair with a zero second byte adds one single-byte character, and reading goes on with
        // the next pair.
        if (b2 != 0) gbk += static_cast<char>(b2);
    }
    return plat::GbkToUtf8(gbk);
}

// Unsigned little-endian 64-bit value accumulated most significant byte first, as a double.
double Unsigned64(const Packet& p, int first) {
    double v = 0;
    // Bytes 1, 2 and six zeros give 2 * 256 + 1 = 513. A double holds whole numbers exactly up to
    // 2^53; larger values are rounded.
    for (int i = first + 7; i >= first; --i)
        v = v * 256 + p[i];
    return v;
}

// Little-endian 32-bit value in two's complement.
Long Signed32(const Packet& p, int first) {
    // Each byte is widened to unsigned before the shift, so a top byte of 128 or more does not run
    // into the sign bit of an int. Four bytes of 255 give -1.
    const std::uint32_t u = std::uint32_t(p[first]) | std::uint32_t(p[first + 1]) << 8 |
                            std::uint32_t(p[first + 2]) << 16 | std::uint32_t(p[first + 3]) << 24;
    return static_cast<Long>(static_cast<std::int32_t>(u));
}

// A number as the client writes it into a caption: whole numbers without a fraction.
std::string NumberText(double v) {
    // The 1e15 bound keeps the cast within long long. 1200.0 becomes "1200" and 12.5 stays "12.5".
    if (std::floor(v) == v && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

// A caption read back as a number (VB Val): the leading number, 0 when there is none.
double Val(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

// The time of day as "h:m:s" without leading zeros.
std::string TimeOfDay(Client& c) {
    const long s = static_cast<long>(c.platform.clock->SecondsSinceMidnight());
    // 3725 s gives "1:2:5": 3725 / 3600 is 1, the remaining 125 s hold 2 minutes, and 5 s are
    // left.
    return std::to_string(s / 3600) + ":" + std::to_string(s % 3600 / 60) + ":" + std::to_string(s % 60);
}

// ---- shared steps ----

Integer SeatViewOf(const Client& c, Byte seatBit) {
    return ViewOfSeat(c.table.SeatView[0].SeatFlag, seatBit);
}

// The table made ready for the next hand.
void ResetForNextHand(Client& c) {
    ClearTable(c);
    ResetTableView(c);
    ResetGameState(c);
    // OnUserInfo reads this flag and clears a full table while it is 0; a player leaving sets it
    // back to 0.
    c.link.TableReset = plat::VbTrue;
}

void CloseSocket(Client& c) {
    // Winsock1 may be asked for after CreateLinkControls has run, so without controls there is
    // nothing to close.
    if (c.link.Controls) Winsock1(c).Close();
}

void StopTimerBong(Client& c) {
    // A handler can run inside a tick, so the stop goes through StopScheduler; merely disabling
    // the timer would let that tick start it again at its end.
    if (c.link.Controls) StopScheduler(c);
}

// The ends these commands bring: the hall window back first, as on every other way out.
[[noreturn]] void EndProgram(Client& c) {
    RestoreHallWindow(c);
    c.platform.process->End(0);
}

// Does not return once the box is answered, so callers put it last, after their own state changes
// and messages.
[[noreturn]] void EndWatching(Client& c) {
    plat::MsgBox(*c.platform.desktop, "有用户退出，旁观结束！", plat::vbOKOnly);
    EndProgram(c);
}

// The seat's marker, avatar and labels emptied.
void ClearSeatWidgets(Client& c, int v) {
    MainForm& f = MainFormOf(c);
    f.OK[v].SetVisible(false);
    f.Tou[v].SetPicture(plat::Picture());
    f.Nid[v].SetCaption("");
    f.Cash[v].SetCaption("");
    f.Level[v].SetCaption("");
}

void ShowWealth(Client& c, bool on) {
    MainForm& f = MainFormOf(c);
    f.Imgwealth.SetVisible(on);
    f.lbwealth.SetVisible(on);
}

// Font and place depend on the number in the caption, which is read back from the label. The
// caption must therefore be set before this call.
void PlaceWealthLabel(Client& c) {
    MainForm& f = MainFormOf(c);
    const WealthLabelPlace w = WealthLabelLayout(c.window.ScaleX, Val(f.lbwealth.Caption()));
    f.lbwealth.SetFontSize(w.FontSize);
    f.lbwealth.Move(static_cast<float>(plat::RoundHalfEven(w.Left * c.window.ScaleX)),
                    static_cast<float>(plat::RoundHalfEven(w.Top * c.window.ScaleY)));
}

// A seat given up: its wealth factor no longer counts towards the table's.
void DropSeatWealth(Client& c, int v, bool layout) {
    if (c.link.WealthFactor == 0) {
        ShowWealth(c, false);
        return;
    }
    MainForm& f = MainFormOf(c);
    // The seat's factor has to be zero before the smallest is taken. With 50, 20, 0 and 100,
    // dropping view 1 raises the label from 20 to 50.
    c.link.SeatWealthFactor[v] = 0;
    f.lbwealth.SetCaption(std::to_string(MinWealthRate(c)));
    // With layout the label is also moved; without it the font size alone changes and the label
    // stays where it was.
    if (layout)
        PlaceWealthLabel(c);
    else
        f.lbwealth.SetFontSize(WealthLabelNoCoinsFont(c.window.ScaleX, Val(f.lbwealth.Caption())));
    ShowWealth(c, true);
}

void StopShuffle(Client& c) {
    HideSeatShuffle(c);
    c.link.ShufflePending = 0;
    MainFormOf(c).WebBrowser2.SetVisible(false);
}

void LoadAvatar(Client& c, plat::Image& target, Integer n) {
    LoadGifResource(c.pictures.AvatarPictures[n], "GIF", target);
}

bool OthersAllReady(Client& c) {
    MainForm& f = MainFormOf(c);
    // The ready markers are not enough by themselves: InGame is set to 0 at login, and while it is
    // 0 the table is not cleared from here.
    return f.OK[1].Visible() && f.OK[2].Visible() && f.OK[3].Visible() && c.link.InGame >= 1;
}

// All three others ready after a hand: the table is cleared for the next one. The ready button stays as it is:
// the own ready may not have gone out yet, and a lock here would leave the player only the countdown to send it.
void PrepareNextHandWhenAllReady(Client& c) {
    if (!OthersAllReady(c)) return;
    LoadGifResource(c.pictures.ButtonPictures[6], "GIF", MainFormOf(c).AnNiu[2]);
    ResetForNextHand(c);
}

// Tells the plug-in about a player; a refusal closes the plug-in for this table.
void TellPlugin(Client& c, const SetUserinfoArgs& args) {
    if (!PropSetUserinfo(c, args)) {
        CloseProp(c, 0);
        // The value is -1 and not 0 because OnUserInfo starts the plug-in from state 0; a plug-in
        // that refused a player is thus not started again by the next user packet.
        c.prop.PropState = -1;
    }
}

// ---- table state ----

void TableWait(Client& c, const CommandRecord& cmd) {
    LinkState& L = c.link;
    const Packet& p = L.RecvPacket;
    // TableSeated and OnUserLeft set JoinPending, and the first wait command after them consumes
    // it. Later wait commands skip the set-up and merely refresh the wealth factor.
    if (L.JoinPending != 0) {
        L.JoinPending = 0;
        L.HallInGame = 0;
        if (L.Watching == 0) {
            if (p[11] == 1) L.ShuffleMode = plat::VbTrue;
            MainForm& f = MainFormOf(c);
            f.Time_Img.Move(f.Imgwealth.Left(),
                            f.Imgwealth.Top() + static_cast<float>(plat::RoundHalfEven(200 * c.window.ScaleY)));
            // The number is placed relative to the clock picture, so the clock has to be moved
            // first. Offsets are scaled and a half goes to the even number: 5 at scale 0.5 is 2.5
            // and becomes 2.
            f.Number.Move(f.Time_Img.Left() + static_cast<float>(plat::RoundHalfEven(48 * c.window.ScaleX)),
                          f.Time_Img.Top() + static_cast<float>(plat::RoundHalfEven(5 * c.window.ScaleY)));
            PlaceSeatShuffle(c);
            // Set even if the animation is not started below; the next user information packet
            // that is processed takes it back.
            L.ShufflePending = plat::VbTrue;
            if (cmd.Arg[2] == 1) {
                L.ShuffleStep = 0;
                StartSeatShuffle(c);
            }
        }
    }
    // A table without a wealth factor never takes one from this command.
    if (L.WealthFactor == 0) {
        ShowWealth(c, false);
        return;
    }
    // The factor is never negative: a value past the signed range is not taken, the rest of the packet is.
    const Long factor = Signed32(p, 16);
    if (factor >= 0) L.WealthFactor = factor;
    MainFormOf(c).lbwealth.SetCaption(std::to_string(L.WealthFactor));
    PlaceWealthLabel(c);
    ShowWealth(c, true);
}

void TableLeft(Client& c, CommandRecord& cmd) {
    LinkState& L = c.link;
    TableState& t = c.table;
    // The seat field is a mask of the seats still taken, so 15 means nobody has gone. A mask of 11
    // leaves 15 - 11 = 4, the one bit of the player who left.
    if (cmd.Seat == 15) return;
    const Byte missing = static_cast<Byte>(15 - cmd.Seat);
    const Byte own = t.SeatView[0].SeatFlag;
    L.ReadyTimerOn = false;
    L.HallInGame = 0;
    L.PlayerLeft = plat::VbTrue;
    // The own seat gone: nothing is left to show at this table, even when a higher seat went with it. Only a known
    // own seat can be gone (a user-left clears every seat bit, the own one too).
    const bool ownGone = own != 0 && (missing & own) != 0;
    // Ends the program before any names are collected or notices shown. The plug-in and the socket
    // are closed while the form still exists, and nothing after EndProgram runs.
    if (ownGone) {
        if (PropActive(c)) CloseProp(c, 0);
        CloseSocket(c);
        MainFormOf(c).Unload();
        EndProgram(c);
    }
    MainForm& f = MainFormOf(c);
    L.TableReset = 0;
    std::string names;
    // Nicknames are gathered here because the loop after this one empties the player records.
    for (int i = 0; i <= 3; ++i) {
        const Byte b = SeatBit(static_cast<Byte>(i));
        if ((missing & b) == 0) continue;
        // Without the own seat bit a seat bit names no view.
        if (own != 0) names += t.Player[SeatViewOf(c, b)].Nickname + ",";
        if (L.OthersSeated > 0) --L.OthersSeated;
    }
    // All three other views are emptied, not just those that left: the game is over for the whole
    // table.
    for (int v = 1; v <= 3; ++v) {
        ClearSeatWidgets(c, v);
        f.Sysmsg[0].Clear();
        t.SeatView[v].Account.clear();
        ClearPlayer(t.Player[v]);
    }
    f.Sysmsg[0].Clear();
    f.Sysmsg[1].Clear();
    f.Sysmsg[0].AddItem(names + "退出了游戏！ " + TimeOfDay(c));
    f.Sysmsg[1].AddItem(names + "请退出重新开始游戏.");
    ShowHeroBoard(c);
    ShowOtherExit(c, "玩家" + names + "退出了游戏！游戏结束！");
    CloseSocket(c);
    SendLeaveTable(c);
    if (L.Watching != 0) EndWatching(c);
}

void TableSeated(Client& c, CommandRecord& cmd) {
    LinkState& L = c.link;
    TableState& t = c.table;
    cmd.Seat = static_cast<Byte>(cmd.Seat & 15);
    static const char* const kWinds[] = {"南", "西", "北", "东"};
    // The dealer's seat index picks the caption. CheckTableState lets a single seat bit through
    // for this state, which keeps the index within the four texts.
    MainFormOf(c).Zhuang.SetCaption(kWinds[SeatIndex(cmd.Seat)]);
    for (int v = 0; v <= 3; ++v)
        if (t.SeatView[v].SeatFlag == cmd.Seat) {
            t.SeatView[v].Dealer = plat::VbTrue;
            break;
        }
    // A window that is minimized or maximized is brought back to normal size, unless BossKeyed is
    // set; then it is left as it is.
    if (MainFormOf(c).WindowState() != plat::vbNormal && L.BossKeyed == 0) {
        MainFormOf(c).SetWindowState(plat::vbNormal);
        MinimizeHallWindow(c);
        MainFormOf(c).Show();
    }
    // An opaque 32-bit token, sent back as it came (its top bit is no sign).
    L.ReconnectId = Signed32(L.RecvPacket, 268);
    HideSeatShuffle(c);
    MainFormOf(c).WebBrowser2.SetVisible(false);
    // Arms the join step, so the next wait command places the clock and prepares the shuffle.
    L.JoinPending = plat::VbTrue;
}

// Handles the removal of players who lack coins. If the own seat is among them, the connection,
// timers, plug-in and other seats are all wound up; if not, the notice is shown and the flags are
// reset.
void TableNoCoins(Client& c, const CommandRecord& cmd) {
    LinkState& L = c.link;
    TableState& t = c.table;
    MainForm& f = MainFormOf(c);
    L.HallInGame = 0;
    StopShuffle(c);
    // The seat field masks those who stay: 11 gives ~11 & 15 = 4, one removed seat.
    const Byte removed = static_cast<Byte>(~cmd.Seat & 15);
    const Byte own = t.SeatView[0].SeatFlag;
    std::string names;
    std::string ownText;
    for (int i = 0; i <= 3 && removed != 0; ++i) {
        const Byte b = SeatBit(static_cast<Byte>(i));
        // Seats map to views in descending order around the own one. With own index 1, seat index
        // 2 gives (1 - 2 + 4) & 3 = 3 and seat index 3 gives 2, the same order ApplySeatInfo uses.
        // The own name is left out here and added separately.
        if ((removed & b) != 0 && b != own) names += t.Player[(SeatIndex(own) - i + 4) & 3].Nickname + "，";
    }
    // Takes off the separator behind the last name; the own account brings its own separator on
    // the next line when other names precede it.
    if (!names.empty()) names = "玩家" + plat::Left(names, plat::Len(names) - 1);
    if (removed != 0 && (removed & own) != 0) ownText = (names.empty() ? "" : "，") + t.SeatView[0].Account;
    f.Sysmsg[0].Clear();
    f.Sysmsg[0].AddItem(names + ownText + "金币不够，退出游戏！");
    L.ReadyTimerOn = false;
    if (MainFormOf(c).WindowState() != plat::vbMinimized) ShowScoreSheet(c);
    if (!ownText.empty()) {
        L.PlayerLeft = plat::VbTrue;
        // Byte 11 is a second seat mask. With the own bit set the player is told to change rooms
        // or top up, otherwise to claim the allowance or top up.
        ShowOtherExit(c, (L.RecvPacket[11] & own) != 0 ? "您的金币不够，请更换房间或充值后继续游戏！"
                                                       : "您的金币不够，请领取低保或充值后继续游戏！");
        // During settlement phase 1 the plug-in is not closed at once; the flag leaves that until
        // the settlement is done. It can therefore still be active in the loop below, which is why
        // ClearUser is called there.
        if (L.PropSettlePhase == 1)
            L.ClosePropAfterSettle = plat::VbTrue;
        else if (PropActive(c))
            CloseProp(c, 0);
        // The login step, reconnecting and the link check are switched off before the socket
        // closes, so that this deliberate close is not handled as a lost connection.
        L.LoginTaskOn = false;
        L.ReconnectAllowed = 0;
        L.LinkCheckOn = false;
        StopTimerBong(c);
        CloseSocket(c);
        L.ReadyTimerOn = false;
        for (int v = 1; v <= 3; ++v) {
            if (L.OthersSeated > 0) --L.OthersSeated;
            L.TableReset = 0;
            ClearSeatWidgets(c, v);
            t.SeatView[v].Account.clear();
            ClearPlayer(t.Player[v]);
            if (PropActive(c)) ClearUser(c, v);
            DropSeatWealth(c, v, false);
        }
        // With the socket closed there is no connection to keep alive. OnUserLeft turns the timer
        // on again if it finds it stopped.
        if (c.link.Controls && TimerKeepAlive(c).Enabled()) TimerKeepAlive(c).SetEnabled(false);
        SendLeaveTable(c);
    }
    // These also cover the case where only others were removed: the ready countdown stops, and
    // TableReset at 0 lets the table be cleared when it fills up again.
    L.ReadyTimerOn = false;
    L.HallInGame = 0;
    L.TableReset = 0;
    if (L.Watching != 0) EndWatching(c);
}

// ---- user information ----

void ApplyWealth(Client& c, int v) {
    LinkState& L = c.link;
    MainForm& f = MainFormOf(c);
    L.WealthFactor = Signed32(L.RecvPacket, 234);
    f.lbfont[0].SetVisible(L.RecvPacket[238] != 0);
    if (L.WealthFactor == 0) {
        ShowWealth(c, false);
        return;
    }
    f.lbfont[1].SetVisible(true);
    f.lbfont[2].SetVisible(true);
    // WealthFactor is overwritten by each player's packet, so the value is also kept per view. The
    // label shows the smallest of them: after packets with 100 and 20 it reads 20.
    L.SeatWealthFactor[v] = L.WealthFactor;
    f.lbwealth.SetCaption(std::to_string(MinWealthRate(c)));
    PlaceWealthLabel(c);
    ShowWealth(c, true);
}

void OwnSeatInfo(Client& c) {
    LinkState& L = c.link;
    TableState& t = c.table;
    // This packet is not parsed: the record used here is the one stored for view 0 earlier, when
    // the own player's information came with seat 15.
    const PlayerRec& me = t.Player[0];
    if (me.Coins > 0 && (c.prop.PropPlugin != nullptr)) {
        TellPlugin(c, {me.Nickname, t.SeatView[0].Account, t.SeatView[0].SeatFlag, 0, me.Credit != 0, me.Sex, me.Title,
                       me.Avatar});
        MainFormOf(c).Tou[0].SetVisible(false);
        MainFormOf(c).Tou[0].SetEnabled(false);
    }
    L.WealthFactor = Signed32(L.RecvPacket, 234);
    if (L.WealthFactor != 0) {
        L.SeatWealthFactor[0] = L.WealthFactor;
        MainFormOf(c).lbwealth.SetCaption(std::to_string(MinWealthRate(c)));
        ShowWealth(c, true);
    } else {
        ShowWealth(c, false);
    }
}

void SeatDraw(Client& c) {
    LinkState& L = c.link;
    // OnUserInfo raises MsgSeqCount for each packet it processes while the draw is pending. At 4
    // the draw runs, and clearing the flag and moving the count to 5 keep it from running again on
    // later packets.
    if (!(L.SeatDrawPending == -1 && L.MsgSeqCount == 4)) return;
    L.SeatDrawPending = 0;
    L.MsgSeqCount = 5;
    ShowSeatDraw(c, SeatIndex(c.table.SeatView[0].SeatFlag));
    ShowCompass(c);
    c.window.AnNiuLocked[5] = false;
    c.window.AnNiuLocked[6] = false;
    // Follows the four user packets because it needs the sex of every player.
    AssignVoices(c);
}

// The view of a seat-0 player: the first other view still without a name.
Integer FreeView(const Client& c) {
    // With nobody else seated, view 1 is taken without looking at the labels, so the caller must
    // ask before it raises OthersSeated. Otherwise the name labels decide: view 1 named and view 2
    // empty gives 2.
    if (c.link.OthersSeated < 1) return 1;
    const MainForm& f = MainFormOf(c);
    for (int v = 1; v <= 3; ++v)
        if (f.Nid[v].Caption().empty()) return static_cast<Integer>(v);
    return -1;
}

// Places the four stored packets of a watcher: the watched player (found by user id) at view 0, the others
// around it.
void ApplySeatInfo(Client& c) {
    TableState& t = c.table;
    SeatCommandState& s = c.seats;
    // Copies row k of the packet store into a Packet, so that ParseUserInfo can read it like one
    // that just arrived.
    auto stored = [&s](int k) {
        Packet p;
        for (int i = 0; i < PacketSize; ++i)
            p[i] = s.SeatInfoPackets(k, i);
        return p;
    };
    plat::VbArray<PlayerRec, 0, 3> recs;
    for (int k = 0; k <= 3; ++k)
        ParseUserInfo(recs[k], stored(k));
    int watched = -1;
    for (int k = 0; k <= 3 && watched < 0; ++k)
        if (recs[k].UserId == t.Player[0].UserId) watched = k;
    if (watched >= 0) {
        t.SeatView[0].SeatFlag = static_cast<Byte>(s.SeatInfoPackets(watched, 6) & 15);
        t.SeatView[0].Account = recs[watched].Account;
        ShowCompass(c);
        t.Player[0] = recs[watched];
        const int own = t.SeatView[0].SeatFlag;
        for (int k = 0; k <= 3; ++k) {
            s.SeatInfoPackets(k, 6) = static_cast<Byte>(s.SeatInfoPackets(k, 6) & 15);
            const int bit = s.SeatInfoPackets(k, 6);
            // With own bit 2, bit 4 goes to view 3, bit 8 to view 2 and bit 1 to view 1. The extra
            // tests close the circle between 8 and 1. The watched seat itself matches none of
            // them, stays at -1 and is skipped, as view 0 is already filled.
            int v = -1;
            if (bit == own * 2 || (bit == 1 && own == 8)) v = 3;
            if (own * 4 == bit || bit * 4 == own) v = 2;
            if (own == bit * 2 || (bit == 8 && own == 1)) v = 1;
            if (v < 0) continue;
            t.SeatView[v].SeatFlag = static_cast<Byte>(bit);
            t.SeatView[v].Account = recs[k].Account;
            t.Player[v] = recs[k];
        }
    }
    // Needs the seat bits assigned above, since the dealer's view is found by comparing them with
    // DealerSeat.
    for (int v = 0; v <= 3; ++v) {
        if (t.SeatView[v].SeatFlag != c.link.DealerSeat) continue;
        t.SeatView[v].Dealer = plat::VbTrue;
        const int d0 = c.link.JoinDice[0];
        const int d1 = c.link.JoinDice[1];
        // For view 1 with dice 3 and 4: (1 + 13 - 3) mod 4 is 3, 3 * 17 + 7 is 58, and doubled
        // that is 116, before the wrap at WallPositions. The sign test on the next line brings a
        // negative result back into the wall.
        const long long front = (plat::Mod(v + 13 - d0, 4) * 17 + d0 + d1) * 2 % WallPositions;
        t.WallFront = static_cast<Integer>(front < 0 ? front + WallPositions : front);
        t.WallBack = static_cast<Integer>((t.WallFront + 134) % WallPositions);
        break;
    }
    MainForm& f = MainFormOf(c);
    for (int v = 0; v <= 3; ++v) {
        const PlayerRec& p = t.Player[v];
        // The same avatar rule as a seated player's: the second set of ten for "w" codes.
        const Integer n = AvatarIndex(p.Avatar);
        LoadAvatar(c, f.Tou[v], n);
        SetBoardSeat(c, v, n, p.Nickname, true, true);
        f.Nid[v].SetCaption("[" + p.Title + "] " + p.Nickname);
        f.Cash[v].SetCaption(NumberText(p.Coins) + "金币");
        f.Level[v].SetCaption(p.LevelText);
    }
}

// A free slot for a watcher's packet, -1 when all four hold one.
int FreeInfoSlot(const SeatCommandState& s) {
    // Byte 3 marks a slot as taken, so a stored packet needs a non-zero value there to count as
    // present.
    for (int k = 0; k <= 3; ++k)
        if (s.SeatInfoPackets(k, 3) == 0) return k;
    return -1;
}

} // namespace

// ---- the player records ----

void ParseUserInfo(PlayerRec& rec, const Packet& p) {
    // Reads a user information packet at fixed offsets. The texts come in three encodings: GBK
    // fields, two-byte pairs and one byte per character. VoiceDigit is not part of the packet;
    // AssignVoices sets it later.
    rec.Account = GbkFieldText(p, 168, 16);
    rec.Nickname = GbkFieldText(p, 16, 32);
    rec.Avatar = OneBytePerCharText(p, 48, 16);
    // AvatarIndex turns "m1" into picture 0, so a player without an avatar code gets the first
    // picture.
    if (rec.Avatar.empty()) rec.Avatar = "m1";
    rec.Sex = p[64];
    rec.LocationText = PairText(p, 72, 4);
    rec.Points = Unsigned64(p, 80);
    rec.Credit = Unsigned64(p, 88);
    rec.Coins = Unsigned64(p, 96);
    rec.LevelText = PairText(p, 112, 8);
    rec.Logins = Signed32(p, 152);
    rec.Drops = Signed32(p, 156);
    rec.Wins = Signed32(p, 160);
    rec.Losses = Signed32(p, 164);
    rec.Title = PairText(p, 184, 12);
    // The voice texts become parts of file names only through VoicePath, which refuses anything but letters
    // and digits.
    rec.VoicePack = OneBytePerCharText(p, 210, 8);
    rec.VoiceId = OneBytePerCharText(p, 218, 8);
    rec.UserId = Unsigned64(p, 226);
}

// Account, Title, UserId and the voice fields keep their old values. A view counts as free through
// its empty name label and its emptied SeatView account, which the callers see to.
void ClearPlayer(PlayerRec& rec) {
    rec.Nickname.clear();
    rec.Avatar.clear();
    rec.LocationText.clear();
    rec.LevelText.clear();
    rec.Sex = 0;
    rec.Points = rec.Credit = rec.Coins = 0;
    rec.Logins = rec.Drops = rec.Wins = rec.Losses = 0;
}

// Maps a letter plus one or two digits to a picture from 0 to 19: "m1" is 0, "m10" is 9, "w3" is
// 12 and "w10" is 19. Numbers above 10 fall back to the first picture of their set, and a code of
// another shape gives 0.
Integer AvatarIndex(const std::string& avatar) {
    auto digit = [&avatar](std::size_t i) { return avatar[i] >= '0' && avatar[i] <= '9' ? avatar[i] - '0' : -1; };
    int n;
    if (avatar.size() == 2 && digit(1) >= 0)
        n = digit(1) - 1;
    else if (avatar.size() == 3 && digit(1) >= 0 && digit(2) >= 0)
        n = digit(1) * 10 + digit(2) - 1;
    else
        return 0;
    // "m0" would name picture -1.
    if (n >= 10 || n < 0) n = 0;
    if (avatar[0] == 'w') n += 10;
    return static_cast<Integer>(n);
}

// Zero stands for no factor and is passed over. The first loop finds a positive start value, the
// second lowers it: 0, 50, 20, 0 starts at 50 and ends at 20. Starting from 0 directly would hide
// every factor. Returns 0 when no view has one.
Long MinWealthRate(const Client& c) {
    const auto& f = c.link.SeatWealthFactor;
    Long best = 0;
    for (int v = 0; v <= 3 && best == 0; ++v)
        if (f[v] > 0) best = f[v];
    for (int v = 1; v <= 3; ++v)
        if (f[v] > 0 && f[v] < best) best = f[v];
    return best;
}

// The places are unscaled; PlaceWealthLabel multiplies them by the window scale. From 100 on the
// number has a third digit, so it gets the smaller font and starts further left.
WealthLabelPlace WealthLabelLayout(Single scaleX, double value) {
    const bool big = scaleX >= 1;
    if (value < 100) return big ? WealthLabelPlace{18, 62, 282} : WealthLabelPlace{18, 74, 332};
    return big ? WealthLabelPlace{13, 58, 284} : WealthLabelPlace{13, 72, 336};
}

float WealthLabelNoCoinsFont(Single scaleX, double value) {
    if (scaleX >= 1) return value < 100 ? 16 : 12;
    return value < 100 ? 15 : 11;
}

// Gives players of the same sex different voices out of four, replacing the voice fields read from
// the packet. It must run after the packets are parsed, or ParseUserInfo would overwrite the
// choice.
void AssignVoices(Client& c) {
    SeatCommandState& s = c.seats;
    s.MaleVoiceUsed.Fill(0);
    s.FemaleVoiceUsed.Fill(0);
    c.platform.random->Randomize();
    static const char* const kIds[] = {"10", "20", "30", "40"};
    for (int i = 0; i <= 3; ++i) {
        PlayerRec& p = c.table.Player[i];
        auto* used = p.Sex == 1 ? &s.MaleVoiceUsed : p.Sex == 0 ? &s.FemaleVoiceUsed : nullptr;
        if (used) {
            int r = static_cast<int>(c.platform.random->Rnd() * 4);
            // A voice already taken is replaced by the first free one: if two players of one sex
            // both draw 2, the second gets 0 and thus "10". Four players cannot use up more than
            // four voices, so a free one exists.
            if ((*used)[r] != 0)
                for (int k = 0; k <= 3; ++k)
                    if ((*used)[k] == 0) {
                        r = k;
                        break;
                    }
            (*used)[r] = plat::VbTrue;
            p.VoicePack = "27";
            p.VoiceId = kIds[r];
        }
        // Also set for a sex other than 0 or 1; such a player keeps the voice fields of the
        // packet.
        p.VoiceDigit = p.Sex != 0 ? 3 : 2;
    }
}

// ---- the commands ----

void OnTableState(Client& c, CommandRecord& cmd) {
    MainFormOf(c);
    switch (cmd.Arg[3]) {
    case TableStateWait:
        TableWait(c, cmd);
        break;
    case TableStateLeft:
        TableLeft(c, cmd);
        break;
    case TableStateSeated:
        TableSeated(c, cmd);
        break;
    // Each value other than the three above is treated as the coin shortage notice, and
    // CheckTableState lets it through with any mask.
    default:
        TableNoCoins(c, cmd);
        break;
    }
}

// Stores one player's information and shows it. The seat field decides the view: 15 is the own
// player, the own seat bit a repeat about the own seat, another bit a seated player, and 0 a
// newcomer for the first free view. Ready marker, record, labels, wealth and seat draw follow in
// that order.
void OnUserInfo(Client& c, CommandRecord& cmd) {
    LinkState& L = c.link;
    TableState& t = c.table;
    SeatCommandState& s = c.seats;
    MainForm& f = MainFormOf(c);
    const Packet& p = L.RecvPacket;

    // InitProp runs from state 0 alone, so -1 keeps the plug-in off for later packets as well.
    if (p[255] != 0 || !(c.window.PropAllowed == 1))
        c.prop.PropState = -1;
    else if (c.prop.PropState == 0)
        InitProp(c);
    cmd.Seat = static_cast<Byte>(cmd.Seat & 15);
    L.PlayerLeft = 0;

    // A watcher's packets are only stored until the fourth arrives. That one places all four
    // players and then goes on below like an ordinary packet. CheckUserInfo turns away a packet
    // that finds no slot, so the slot is not -1 here.
    if (L.Watching != 0) {
        const int slot = FreeInfoSlot(s);
        for (int i = 0; i < PacketSize; ++i)
            s.SeatInfoPackets(slot, i) = p[i];
        if (slot != 3) return;
        ApplySeatInfo(c);
    }

    if (SeatShuffleRunning(c) || L.ShufflePending != 0) {
        StopSeatShuffleTimer(c);
        HideSeatShuffle(c);
        L.ShufflePending = 0;
    }
    f.WebBrowser2.SetVisible(false);
    const std::string account = GbkFieldText(p, 168, 16);
    if (L.SeatDrawPending == -1) ++L.MsgSeqCount;

    Integer v;
    const Byte seat = cmd.Seat;
    if (seat == 15) {
        c.window.AnNiuLocked[2] = false;
        v = 0;
    } else if (seat != 0 && seat == t.SeatView[0].SeatFlag) {
        OwnSeatInfo(c);
        SeatDraw(c);
        return;
    } else if (seat != 0) {
        v = SeatViewOf(c, seat);
    } else {
        v = FreeView(c);
        // Only newcomers without a seat are counted; information about a seat already known leaves
        // the number alone.
        ++L.OthersSeated;
        if (L.OthersSeated == 3 && L.InGame == 0) {
            MainFormOf(c).SetWindowState(plat::vbNormal);
            MinimizeHallWindow(c);
            MainFormOf(c).Show();
        }
    }

    // OnUserLeft and OnPlayerReady find a player by this account, not by seat.
    t.SeatView[v].Account = account;
    if (p[208] == 1) {
        f.OK[v].SetVisible(true);
        f.OK[v].ZOrder(0);
    }
    PlayerRec& player = t.Player[v];
    ParseUserInfo(player, p);
    if (player.Coins > 0 && (c.prop.PropPlugin != nullptr)) {
        // Before seats are drawn the view has no seat bit, so the plug-in gets the bit with the
        // view's number instead.
        const Byte bit = t.SeatView[v].SeatFlag != 0 ? t.SeatView[v].SeatFlag : SeatBit(static_cast<Byte>(v));
        TellPlugin(c, {player.Nickname, t.SeatView[v].Account, bit, v, player.Credit != 0, player.Sex, player.Title,
                       player.Avatar});
        f.Tou[v].SetVisible(false);
        f.Tou[v].SetEnabled(false);
        PropRecState(c, 2, true, v);
    }
    // Comes after this packet's own ready marker, so that the marker counts towards all three
    // being ready.
    PrepareNextHandWhenAllReady(c);

    const Integer n = AvatarIndex(player.Avatar);
    LoadAvatar(c, f.Tou[v], n);
    f.Nid[v].SetCaption("[" + player.Title + "] " + player.Nickname);
    f.Cash[v].SetCaption(NumberText(player.Coins) + "金币");
    f.Level[v].SetCaption(player.LevelText);
    SetBoardSeat(c, v, n, player.Nickname, false, false);
    s.PlayerInfo[v].PicIndex = std::to_string(n);
    s.PlayerInfo[v].Name = player.Nickname;

    // Three others seated means the table is full. ResetForNextHand sets TableReset, so further
    // packets do not clear the table or repeat the notice.
    if (L.OthersSeated == 3 && L.TableReset == 0) {
        ResetForNextHand(c);
        f.Sysmsg[0].Clear();
        f.Sysmsg[0].AddItem("游戏将在15秒内开始");
    }
    // ApplyWealth takes its values from the packet in c.link, not from the parsed record.
    ApplyWealth(c, v);
    SeatDraw(c);
}

void OnUserLeft(Client& c, CommandRecord&) {
    LinkState& L = c.link;
    TableState& t = c.table;
    const Packet& p = L.RecvPacket;
    MainForm& f = MainFormOf(c);
    StopShuffle(c);

    // The first character is always taken; the server may send it one higher.
    Packet name = p;
    // With byte 8 set to 1 the first character was sent one higher: 'b' (98) is read as 'a' (97).
    name[16] = static_cast<Byte>(p[8] == 1 ? p[16] - 1 : p[16]);
    // A zero first character stays in the text, so such a name never matches an account.
    const std::string account =
        name[16] == 0 ? std::string(1, '\0') + GbkFieldText(p, 17, 15) : GbkFieldText(name, 16, 16);
    // The own account among those leaving ends the program at once; nothing below runs.
    if (account == t.SeatView[0].Account) EndProgram(c);

    for (int v = 1; v <= 3; ++v) {
        // Emptied views have an empty account, so without the first test an empty name would match
        // every one of them.
        if (account.empty() || t.SeatView[v].Account != account) continue;
        if (L.OthersSeated > 0) --L.OthersSeated;
        L.TableReset = 0;
        ClearSeatWidgets(c, v);
        f.Sysmsg[0].Clear();
        f.Sysmsg[0].AddItem(t.Player[v].Nickname + "退出了游戏 " + TimeOfDay(c));
        f.Sysmsg[1].Clear();
        t.SeatView[v].Account.clear();
        ClearPlayer(t.Player[v]);
        if (PropActive(c)) ClearUser(c, v);
        DropSeatWealth(c, v, true);
    }
    // Clearing PropSeatReset first makes this a single step per request: the three other views are
    // reset in the plug-in, their avatars shown again, and the plug-in set up anew.
    if (PropActive(c) && L.InGame != 0 && L.PropSeatReset != 0) {
        L.PropSeatReset = 0;
        for (int v = 1; v <= 3; ++v) {
            PropRecState(c, 2, false, v);
            f.Tou[v].SetVisible(true);
        }
        PropAinit(c, std::string("newqvp") + ".xml");
    }
    // Seats are given out afresh after someone leaves, so the own bit goes too. Until then a
    // comparison with an own seat bit of 0 says nothing, which TableLeft allows for.
    for (int v = 0; v <= 3; ++v)
        t.SeatView[v].SeatFlag = 0;
    if (L.JoinPending != 0) {
        L.JoinPending = 0;
        c.window.AnNiuLocked[2] = false;
        L.HallInGame = 0;
        c.seats.ReadyClicked = 0;
        L.TableReset = 0;
        if (L.Watching == 0) {
            L.ReadyTimerOn = true;
            L.ReadyTimerTicks = 0;
            // The ready countdown starts at 15, or at 10 when byte 11 is 1. With BossKeyed set it
            // starts at 1 and so runs out almost at once.
            L.Countdown = L.BossKeyed != 0 ? 1 : (p[11] == 1 ? 10 : 15);
            f.Number.SetCaption(std::to_string(L.Countdown));
            f.Number.SetVisible(true);
            f.Number.ZOrder(0);
            f.Time_Img.SetVisible(true);
            f.Time_Img.ZOrder(0);
        }
    }
    // Armed again whichever way the block above went, so the next wait command goes through the
    // join step.
    L.JoinPending = plat::VbTrue;
    if (c.link.Controls && !TimerKeepAlive(c).Enabled()) TimerKeepAlive(c).SetEnabled(true);
    if (L.Watching != 0) EndWatching(c);
}

void OnTableClosed(Client& c, CommandRecord&) {
    LinkState& L = c.link;
    MainForm& f = MainFormOf(c);
    std::string notice = GbkFieldText(L.RecvPacket, 16, 200);
    if (notice.empty()) notice = "有用户退出，请退出重新开始游戏!";
    for (int v = 0; v <= 3; ++v)
        f.Tou[v].SetPicture(plat::Picture());
    ShowOtherExit(c, notice);
    SendLeaveTable(c);
    // With the scheduler and the link check off, no countdown or connection check goes on behind
    // the exit notice.
    StopTimerBong(c);
    L.ReadyTimerOn = false;
    L.LinkCheckOn = false;
    L.LinkCheckTicks = 0;
    L.HallInGame = 0;
    L.PlayerLeft = plat::VbTrue;
    L.TableReset = 0;
}

void OnPlayerReady(Client& c, CommandRecord& cmd) {
    MainForm& f = MainFormOf(c);
    const std::string account = GbkFieldText(c.link.RecvPacket, 16, 16);
    // Any other value marks nobody, but the test for all three being ready still runs. The name
    // label must be filled, so an emptied view whose account happens to match is not marked.
    if (cmd.Arg[3] == 1)
        for (int v = 0; v <= 3; ++v)
            if (c.table.SeatView[v].Account == account && !f.Nid[v].Caption().empty()) {
                f.OK[v].SetVisible(true);
                f.OK[v].ZOrder(0);
            }
    PrepareNextHandWhenAllReady(c);
}

bool CheckUserInfo(const Client& c, const CommandRecord& cmd, const Packet&) {
    const int seat = cmd.Seat & 15;
    if (c.link.Watching != 0) {
        // A fifth packet while watching has no slot to go to.
        if (FreeInfoSlot(c.seats) < 0) return false;
    }
    // A player without a seat takes the first other view still without a name; with none left there is no place.
    if (seat == 0 && (c.link.Watching == 0 || FreeInfoSlot(c.seats) == 3)) return FreeView(c) >= 0;
    return seat == 15 || IsSeatBit(seat);
}

bool CheckTableState(const Client&, const CommandRecord& cmd, const Packet&) {
    switch (cmd.Arg[3]) {
    case TableStateSeated:
        // The dealer is one seat (the high nibble is not part of it).
        return IsSeatBit(cmd.Seat & 15);
    default:
        // Masks of seat bits: every low nibble is one.
        return true;
    }
}

// OnUserLeft takes one off that character, and 0 - 1 stored in a byte would wrap to 255.
bool CheckUserLeft(const Client&, const CommandRecord&, const Packet& packet) {
    // A first character sent one higher cannot be 0.
    return !(packet[8] == 1 && packet[16] == 0);
}

namespace {

CommandEntry Entry(CommandHandler handler, CommandCheck check) {
    return CommandEntry{CommandKind::Handled, handler, check, 0};
}
} // namespace

// The last two commands have no check: they take no seat from the packet and use its text as a
// notice or to compare accounts.
void RegisterTableCommands(CommandTable& t) {
    t[CmdTableState] = Entry(OnTableState, CheckTableState);
    t[CmdUserInfo] = Entry(OnUserInfo, CheckUserInfo);
    t[CmdUserLeft] = Entry(OnUserLeft, CheckUserLeft);
    t[CmdTableClosed] = Entry(OnTableClosed, nullptr);
    t[CmdPlayerReady] = Entry(OnPlayerReady, nullptr);
}

} // namespace qm
