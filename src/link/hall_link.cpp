/*
 * Answers the hall's messages by starting a connection, reporting the state or leaving the table.
 * A leave runs SendLeaveTable while the socket is still up, then ResetTableForHall, then posts the
 * answer to the hall. Both steps wait, so new hall messages can arrive meanwhile; the Leaving
 * count keeps those from starting a second leave, and ConnectSeq makes older socket waits give up.
 * TableReset carries over to the next ConnectDirect, which clears the table when it is 0.
 */
#include "link/hall_link.h"

#include "client/client.h"
#include "link/command_util.h"
#include "link/countdown.h"
#include "link/proxy.h"
#include "link/scheduler.h"
#include "platform/core/files.h"
#include "platform/core/process.h"
#include "platform/core/runtime_error.h"
#include "platform/core/text.h"
#include "platform/ui/message_box.h"
#include "settle/prop_bridge.h"
#include "settle/prop_chest.h"
#include "settle/settlement.h"
#include "table/general.h"
#include "table/packet.h"
#include "table/pictures.h"
#include "table/resets.h"
#include "table/sound.h"
#include "table/tile_flight.h"
#include "window/exit_windows.h"
#include "window/keys.h"
#include "window/main_window.h"
#include "window/reconnect.h"
#include "window/toolbar.h"
#include "window/web_panels.h"

namespace qm {

namespace {

bool Connected(Client& c) {
    return Winsock1(c).State() == plat::WinsockControl::sckConnected;
}

void LeaveIfConnected(Client& c) {
    if (!Connected(c)) return;
    c.link.LinkCheckOn = false;
    c.link.LinkCheckTicks = 0;
    SendLeaveTable(c);
}

// Clears the task flags so that no task of the old session is still due when the scheduler starts
// again. Of these flags, ConnectDirect sets only LoginTaskOn.
void StopTasks(LinkState& L) {
    L.SendTaskOn = false;
    L.ReceiveTaskOn = false;
    L.LoginTaskOn = false;
    L.BlinkTaskOn = false;
    L.LinkCheckOn = false;
    L.LinkCheckTicks = 0;
    L.TurnTimerOn = false;
    L.ReadyTimerOn = false;
    L.CallWordOn = false;
}

// Marks a leave in progress for as long as it runs.
class LeaveScope {
public:
    // A count rather than a flag, so an inner scope that ends does not clear the mark of an outer
    // one. Copying is barred because a copy would lower the count without having raised it.
    explicit LeaveScope(LinkState& L) : L_(L) { ++L_.Leaving; }
    ~LeaveScope() { --L_.Leaving; }
    LeaveScope(const LeaveScope&) = delete;
    LeaveScope& operator=(const LeaveScope&) = delete;

private:
    LinkState& L_;
};

// The hall's leave requests. One that arrives while a leave waits is answered, and the running leave finishes.
void LeaveForHall(Client& c) {
    if (c.link.Leaving == 0) {
        LeaveIfConnected(c);
        ResetTableForHall(c);
    }
    PostToHall(c, GameMsgLeft);
}

// The hall's connect message: a new connection and login.
void HallConnect(Client& c) {
    LinkState& L = c.link;
    // A new session logs in with the start-up login, whatever reconnections made of the packet since.
    if (L.StartupLoginKept) L.LoginPacket = L.StartupLoginPacket;
    L.LinkUp = true;
    // While this is non-zero, HallMsgLeaveIfIdle is answered with GameMsgConnecting instead of a
    // leave.
    L.Connecting = -1;
    if (L.ProxyType == 0) {
        ConnectDirect(c);
    } else if (L.ProxyType == 5) {
        L.LoginTaskOn = false;
        ProxyConnect(c);
    }
    c.window.AnNiuLocked[2] = false;
    SetButtonPicture(c, 2, 4);
    ShowCountdown(c, false);
}

} // namespace

plat::Hwnd FindHallWindow(Client& c) {
    // The caption exactly as the hall gave it; one of blanks only names no hall.
    const std::string& title = c.window.HallTitle;
    if (plat::Trim(title).empty() || c.link.Windows == nullptr) return 0;
    return c.link.Windows->FindWindow(title);
}

void PostToHall(Client& c, std::uint32_t msg) {
    // Looked up for each post, so no stale handle is kept; a handle other than 0 also means that
    // Windows is set.
    const plat::Hwnd hall = FindHallWindow(c);
    if (hall != 0) c.link.Windows->PostMessage(hall, msg, 0, 0);
}

long HallWndProc(Client& c, unsigned msg, long wParam, long lParam) {
    LinkState& L = c.link;
    switch (msg) {
    case HallMsgQueryState:
        if (FindHallWindow(c) == 0) return 0;
        PostToHall(c, L.HallInGame != 0 ? GameMsgInHand : GameMsgLeft);
        return 0;
    case HallMsgLeaveIfIdle:
        if (FindHallWindow(c) == 0) return 0;
        // A connection attempt outranks the hand state, and only when both are 0 does the request
        // lead to a leave. HallMsgLeave below asks neither.
        if (L.Connecting != 0) {
            PostToHall(c, GameMsgConnecting);
        } else if (L.HallInGame != 0) {
            PostToHall(c, GameMsgInHand);
        } else {
            LeaveForHall(c);
        }
        return 0;
    case HallMsgLeave:
        LeaveForHall(c);
        return 0;
    case HallMsgConnect:
        HallConnect(c);
        return 0;
    default:
        return plat::CallWindowProc(L.OldWndProc, msg, wParam, lParam);
    }
}

bool InstallHallWndProc(Client& c) {
    LinkState& L = c.link;
    // The lambda holds a reference to c, so RemoveHallWndProc must run before c goes away.
    // OldWndProc is where HallWndProc sends the messages it does not answer itself.
    L.OldWndProc = MainFormOf(c).SetWindowProc(
        [&c](unsigned msg, long wParam, long lParam) { return HallWndProc(c, msg, wParam, lParam); });
    if (L.Windows != nullptr && !L.FindableMain)
        L.FindableMain = std::make_unique<plat::FindableForm>(*L.Windows, MainFormOf(c));
    return true;
}

void RemoveHallWndProc(Client& c) {
    MainFormOf(c).SetWindowProc(c.link.OldWndProc);
    c.link.OldWndProc = nullptr;
}

void SendLeaveTable(Client& c) {
    LinkState& L = c.link;
    const LeaveScope leaving(L);
    Packet leave;
    leave[3] = static_cast<Byte>(CmdTableState);
    // Read here because ResetTableForHall sets the seat flags to 0 afterwards.
    leave[6] = c.table.SeatView[0].SeatFlag;
    StopTasks(L);
    StopScheduler(c);
    TimerKeepAlive(c).SetEnabled(false);
    if (Connected(c)) SendStraight(c, leave.data(), leave.size());
    // Gives the packet time to go out before a following reset closes the socket.
    WaitSeconds(c, L.Reconnected != 0 ? 0.8f : 0.4f);
    L.ReconnectAllowed = 0;
    StopSeatShuffle(c);
    L.ShufflePending = 0;
}

void ResetTableForHall(Client& c) {
    LinkState& L = c.link;
    const LeaveScope leaving(L);
    // Cleared before the waits, so a state query that comes in meanwhile is answered with
    // GameMsgLeft; it is cleared again at the end in case code run by the loop has set it.
    L.HallInGame = 0;
    c.window.AnNiuLocked[2] = true;

    StopTasks(L);
    L.DecisionKind = 0;
    L.DecisionTicks = 0;
    StopScheduler(c);
    TimerKeepAlive(c).SetEnabled(false);

    MainFormOf(c).Sysmsg[0].Clear();
    MainFormOf(c).Sysmsg[1].Clear();
    L.HoldDispatch = 0;
    L.DeferredUserLeft.clear();

    // A wait for the socket that runs meanwhile (a login or proxy connect) gives up.
    ++L.ConnectSeq;
    L.AnswerDueMs = 0;
    plat::WinsockControl& sock = Winsock1(c);
    sock.Close();
    L.Connecting = 0;
    // Goes on after kCloseLimitMs even if the socket has not reported closed.
    c.platform.loop->RunUntil([&] { return sock.State() == plat::WinsockControl::sckClosed; },
                              plat::WinsockControl::kCloseLimitMs);

    for (int i = 0; i <= 3; ++i) {
        c.table.SeatView[i].Account.clear();
        // 0 is no seat bit, so NewHand finds no dealer until seats are given out again.
        c.table.SeatView[i].SeatFlag = 0;
        c.table.Player[i] = PlayerRec{};
        L.SeatWealthFactor[i] = 0;
    }
    if (c.platform.process != nullptr) {
        const auto history = c.platform.process->ProgramFolder() / "info.qv";
        if (plat::FileExists(history)) plat::DeleteFile(history);
    }
    ClearMainWindowForHall(c);

    // Makes the next ConnectDirect clear the table; TableInfo, and NewHand while watching, set it
    // to -1 after clearing the table themselves.
    L.TableReset = 0;
    if (PropActive(c)) CloseProp(c, 0);

    MainFormOf(c).SetWindowState(plat::vbMinimized);
    L.TimeoutCount = 0;
    L.BossKeyed = 0;
    L.JuNum = 0;
    L.NotYetStarted = -1;
    L.OthersSeated = 0;
    L.HallInGame = 0;
}

void ConnectFailed(Client& c) {
    ResetTableForHall(c);
    // After the reset, which empties the ticker, so that the player sees why nothing happened.
    MainFormOf(c).Sysmsg[0].Clear();
    MainFormOf(c).Sysmsg[0].AddItem(std::string(DisconnectedLine));
    RestoreHallWindow(c);
    PostToHall(c, GameMsgLeft);
}

void ConnectDirect(Client& c) {
    LinkState& L = c.link;
    plat::WinsockControl& sock = Winsock1(c);
    sock.SetRemoteHost(L.ServerHost);
    sock.SetRemotePort(static_cast<std::int32_t>(L.ServerPort));
    // The old socket is closed and the rings are reset before Connect, so the new connection
    // starts without leftovers of the previous one.
    if (sock.State() != plat::WinsockControl::sckClosed) sock.Close();
    ResetRings(c);
    ++L.ConnectSeq;
    try {
        sock.Connect();
    } catch (const plat::RuntimeError&) {
        // The login task's wait sees a socket that is not connecting and gives up.
    }
    if (L.TableReset == 0) {
        ClearTable(c);
        ResetTableView(c);
        ResetGameState(c);
        L.TableReset = -1;
    }
    TimerBong(c).SetEnabled(true);
    // Set even when Connect threw, because the login task is what notices the failed attempt.
    L.LoginTaskOn = true;
    L.LoginTaskTicks = 0;
}

} // namespace qm
