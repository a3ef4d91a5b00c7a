#include "link/scheduler.h"

#include <cmath>
#include <string>

#include "client/client.h"
#include "link/command_util.h"
#include "link/countdown.h"
#include "link/dispatcher.h"
#include "link/hall_link.h"
#include "link/proxy.h"
#include "link/receive.h"
#include "platform/core/clock.h"
#include "platform/core/process.h"
#include "platform/core/random.h"
#include "platform/core/runtime_error.h"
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
#include "window/run_client.h"
#include "window/toolbar.h"
#include "window/web_panels.h"

namespace qm {

namespace {

constexpr Integer SendPeriod = 1;
constexpr Integer ReceivePeriod = 2;
constexpr Integer LoginPeriod = 4;
constexpr Integer BlinkPeriod = 8;
constexpr Integer SecondPeriod = 20;
constexpr Integer LinkCheckPeriod = 2;
constexpr Integer CallWordPeriod = 40;
constexpr long Red = 255;
constexpr long Green = 65280;
constexpr int BossKeyCode = 112; // F1
// The connect limit of the socket plus a margin: the wait never outlives the socket's own verdict.
constexpr long long ConnectWaitLimitMs = plat::WinsockControl::kConnectLimitMs + 1000;

Long ReceivedBytes(const LinkState& L) {
    return (L.ReceiveWrite - L.ReceiveRead + RingSize) % RingSize;
}

bool WholePacketWaits(const LinkState& L) {
    return ReceivedBytes(L) >= PacketSize;
}

// Every counted task: due when its counter reached the period and its condition holds; the counter starts again
// at 0 either way (before the task runs, so a task may set its own counter).
template <typename Task> void RunCounted(Integer& ticks, Integer period, bool condition, Task&& task) {
    if (ticks >= period && condition) {
        ticks = 0;
        task();
    }
    if (ticks >= period) ticks = 0;
}

void QueueCommand(Client& c, Integer cmd, Integer arg1, Integer arg3) {
    CommandRecord r;
    r.Cmd = cmd;
    r.Seat = c.table.SeatView[0].SeatFlag;
    r.Arg[1] = arg1;
    r.Arg[3] = arg3;
    SendCommand(c, r);
}

void SetCountdownNumber(Client& c, Integer value) {
    SetCountdown(c, std::to_string(value), value < 6 ? Red : Green);
}

// ---- the tasks, in the order the tick runs them ----

void SendTask(Client& c) {
    LinkState& L = c.link;
    if (PacketsWaiting(c) < 1) {
        L.SendTaskOn = false;
        return;
    }
    // Packets stay queued until the game link is up (not while the SOCKS5 handshake runs) and the login has gone
    // out on this connection: the server refuses anything that comes before it.
    if (Winsock1(c).State() != plat::WinsockControl::sckConnected || !L.LinkUp || L.LoginSentSeq != L.ConnectSeq) {
        L.SendTaskOn = false;
        return;
    }
    Packet p;
    TakeQueuedPacket(c, p);
    const long w = p[8] * 256 + p[9];
    if (p[3] == CmdItemPacket && L.HoldPacket1 != 0 && w / 8 == 0x81) {
        L.HeldPacket1 = p;
        L.HoldPacket1 = 0;
    } else if (p[3] == CmdItemPacket && L.HallInGame == 0 && L.HoldPacket2 != 0 && w / 8 == 0x182) {
        L.HeldPacket2 = p;
        L.HoldPacket2 = 0;
    } else {
        SendStraight(c, p.data(), p.size());
    }
    L.SendTaskTicks = 0;
}

// The no-data limit: a hand without any packet for 500 s is given up.
bool NoDataLimitReached(Client& c) {
    LinkState& L = c.link;
    if (L.HallInGame == 0) return false;
    ++L.NoDataTicks;
    if (L.NoDataTicks < NoDataLimit) return false;
    if (FindHallWindow(c) == 0) c.platform.process->End(0);
    if (PropActive(c)) CloseProp(c, 0);
    MainFormOf(c).SetWindowState(plat::vbMinimized);
    RestoreHallWindow(c);
    L.TableReset = 0;
    ResetTableForHall(c);
    ResetGameState(c);
    ResetTableView(c);
    // After the reset, which empties the ticker, so that the player sees why the table is gone.
    MainFormOf(c).Sysmsg[0].Clear();
    MainFormOf(c).Sysmsg[0].AddItem(std::string(DisconnectedLine));
    L.NoDataTicks = 0;
    return true;
}

void CountDispatched(Client& c) {
    if (c.link.HallInGame != 0) c.link.NoDataTicks = 0;
}

// User-left commands held during a settlement are applied, in order, once the hold is over.
void DispatchDeferred(Client& c) {
    LinkState& L = c.link;
    while (L.HoldDispatch == 0 && !L.DeferredUserLeft.empty()) {
        L.RecvPacket = L.DeferredUserLeft.front();
        L.DeferredUserLeft.pop_front();
        DecodeHeader(L.RecvPacket, L.RecvCommand);
        CountDispatched(c);
        DispatchWithoutSessionCode(c, L.RecvCommand);
    }
}

void ReceiveTask(Client& c) {
    LinkState& L = c.link;
    if (NoDataLimitReached(c)) return;
    DispatchDeferred(c);
    if (WholePacketWaits(L)) {
        const Long start = L.ReceiveRead;
        TakePacket(c);
        if (L.HoldDispatch != 0 && L.RecvCommand.Cmd == CmdUserLeft) {
            if (L.DeferredUserLeft.size() >= static_cast<std::size_t>(RingPackets)) {
                // Nothing is lost: the packet stays at the head of the ring until the hold is over.
                L.ReceiveRead = start;
            } else {
                KeepSessionCode(c);
                L.DeferredUserLeft.push_back(L.RecvPacket);
            }
            if (L.RecvCommand.Seat != c.table.SeatView[0].SeatFlag && !TimerKeepAlive(c).Enabled())
                TimerKeepAlive(c).SetEnabled(true);
        } else {
            CountDispatched(c);
            DispatchCommand(c, L.RecvCommand);
            DispatchDeferred(c);
        }
        // The packet made room: bytes the socket held back while the ring was full come in now.
        PullReceived(c);
    }
    L.ReceiveTaskTicks = WholePacketWaits(L) ? 1 : 0;
}

void LoginTask(Client& c) {
    LinkState& L = c.link;
    PostToHall(c, GameMsgNoSession);
    const ConnectWait result = WaitForConnected(c);
    if (result == ConnectWait::Superseded) return;
    L.LoginTaskOn = false;
    L.LoginTaskTicks = 0;
    if (result == ConnectWait::Failed) {
        // A reconnection attempt that did not come up is retried by the reconnect window.
        if (L.ReconnectAllowed == 0) ConnectFailed(c);
        return;
    }
    L.Connecting = -1;
    if (SendStraight(c, L.LoginPacket.data(), L.LoginPacket.size())) L.LoginSentSeq = L.ConnectSeq;
    AwaitAnswer(c);
    L.LinkCheckOn = true;
    L.LinkCheckTicks = 0;
    if (PropActive(c)) PropRecState(c, 3, true);
}

void BlinkTask(Client& c) {
    LinkState& L = c.link;
    TableState& t = c.table;
    if (t.BlinkCount >= 1) {
        --t.BlinkCount;
        if (t.LastTileImage >= 0)
            MainFormOf(c).MJ_Image[t.LastTileImage].SetVisible(!MainFormOf(c).MJ_Image[t.LastTileImage].Visible());
        if (L.BlinkImage >= 0 && L.BlinkImage != t.LastTileImage) MainFormOf(c).MJ_Image[L.BlinkImage].SetVisible(true);
        L.BlinkImage = t.LastTileImage;
    } else if (t.LastTileImage >= 0) {
        MainFormOf(c).MJ_Image[t.LastTileImage].SetVisible(true);
    }
    if (L.ChatBlinkCount >= 1) {
        --L.ChatBlinkCount;
        SetButtonPicture(c, 1, L.ChatBlinkCount % 2 == 0 ? 3 : 2);
    }
    if (L.ChatBlinkCount == 0) SetButtonPicture(c, 1, 2);
}

void TurnCountdown(Client& c) {
    LinkState& L = c.link;
    if (L.Countdown >= 1) {
        --L.Countdown;
        SetCountdownNumber(c, L.Countdown);
        if (L.Countdown < 6 && c.sound.SoundOn == -1) PlaySoundOnce(c, c.sound.SoundFiles[SoundWarning], false);
    } else if (L.OwnCountdown == 0) {
        ShowCountdown(c, false);
        L.Countdown = L.TurnLimit;
        L.TurnTimerOn = false;
    } else if (L.InputState < 2) {
        L.InputState = 3;
        if (L.BossKeyed == 0) {
            ++L.TimeoutCount;
            if (L.TimeoutLimit >= 1 && L.TimeoutCount >= L.TimeoutLimit) {
                if (PropActive(c)) PropSetKeyDown(c, BossKeyCode);
                Pic1_KeyDown(c, BossKeyCode, 0);
            }
        }
        ShowCountdown(c, false);
        L.Countdown = L.TurnLimit;
        L.TurnTimerOn = false;
        TimeoutDefaultAction(c);
    }
}

void ReadyCountdown(Client& c) {
    LinkState& L = c.link;
    if (L.Countdown >= 1) {
        --L.Countdown;
        SetCountdownNumber(c, L.Countdown);
        return;
    }
    ShowCountdown(c, false);
    // Locked whether or not the table was cleared already: the ready goes out once, by the countdown or the button.
    c.window.AnNiuLocked[2] = true;
    if (L.TableReset == 0) {
        SetButtonPicture(c, 2, 6);
        ClearTable(c);
        ResetTableView(c);
        ResetHandState(c);
        L.TableReset = -1;
    }
    QueueCommand(c, CmdTableState, 0, 1);
    if (L.ShufflePending != 0 && L.ShuffleMode != 0) {
        for (int i = 0; i <= 3; ++i)
            c.table.SeatView[i].SeatFlag = 0;
        StartSeatShuffle(c);
        L.ShuffleStep = 0;
        L.ShufflePending = 0;
    }
    L.ReadyTimerOn = false;
}

void BubbleTimeouts(Client& c) {
    LinkState& L = c.link;
    for (int view = 1; view <= 3; ++view) {
        if (L.BubbleState[view] == 0) continue;
        if (L.BubbleTicks[view] <= 0) {
            L.BubbleState[view] = 0;
            MainFormOf(c).Speak[view + 2].SetVisible(false);
        } else {
            --L.BubbleTicks[view];
        }
    }
}

void DecisionTimeout(Client& c) {
    LinkState& L = c.link;
    if (L.DecisionTicks < 1) {
        ShowCountdown(c, false);
        HideDecisionButtons(c);
        QueueCommand(c, CmdDealerDecision, L.DecisionKind == 1 ? 2 : 6, 0);
        L.DecisionKind = 0;
    } else {
        --L.DecisionTicks;
        MainFormOf(c).Number.SetCaption(std::to_string((L.DecisionTicks * 50) / 1000));
    }
}

void LinkCheck(Client& c) {
    LinkState& L = c.link;
    if (Winsock1(c).State() == plat::WinsockControl::sckConnected) {
        if (L.AnswerDueMs == 0 || c.platform.clock->NowMs() < L.AnswerDueMs) return;
        // A peer that took the connection and never answered is as lost as one that closed it.
        L.AnswerDueMs = 0;
        Winsock1(c).Close();
    }
    if (PropActive(c)) PropRecState(c, 3, false);
    if (FindHallWindow(c) == 0) c.platform.process->End(0);
    if (L.ReconnectAllowed != 0) {
        L.LoggedIn = 0;
        L.LinkCheckOn = false;
        L.LinkCheckTicks = 0;
        DropPartialPacket(c);
        LoadReconnectWindow(c);
        return;
    }
    // Before any login was accepted there is nothing to reconnect to: back to the hall, which may try again.
    ConnectFailed(c);
}

void CallWordHide(Client& c) {
    MainFormOf(c).Speak[c.link.CallWordIndex].SetVisible(false);
    MainFormOf(c).Words.SetVisible(false);
}

void ChestCountdown(Client& c) {
    LinkState& L = c.link;
    if (++L.ChestTicks < SecondPeriod) return;
    L.ChestTicks = 0;
    --L.ChestSeconds;
    if (L.ChestPicked != 0) {
        L.ChestActive = 0;
    } else if (!ChestOwnTakesPart(c)) {
        MainFormOf(c).LbProp.SetCaption("请等待玩家打开宝箱\r\n" + std::to_string(L.ChestSeconds));
        if (L.ChestSeconds <= 2) {
            L.ChestActive = 0;
            Integer others = -1;
            OpenChests(c, others);
        }
    } else {
        MainFormOf(c).LbProp.SetCaption("请选择一个宝箱打开\r\n" + std::to_string(L.ChestSeconds));
        if (L.ChestSeconds <= 0) {
            L.ChestActive = 0;
            Integer chest = static_cast<Integer>(plat::RoundHalfEven(c.platform.random->Rnd() * 4));
            OpenChests(c, chest);
        }
    }
}

// The blink task as it stands once nothing blinks: the last discard shown, the chat button on its resting picture.
// Running it then sets what is already set.
bool BlinkIsSteady(Client& c) {
    const TableState& t = c.table;
    if (t.BlinkCount >= 1 || c.link.ChatBlinkCount >= 1) return false;
    MainForm& f = MainFormOf(c);
    if (t.LastTileImage >= 0 && !f.MJ_Image[t.LastTileImage].Visible()) return false;
    return ButtonShows(c, 1, 2);
}

// The call word hidden already: hiding it again changes nothing.
bool CallWordIsHidden(Client& c) {
    MainForm& f = MainFormOf(c);
    return !f.Speak[c.link.CallWordIndex].Visible() && !f.Words.Visible();
}

// A tick that would only move the tasks' counters on: nothing to send, take, show, count down or check against
// the clock. The loop need not wake for it; it runs when anything else wakes the loop.
bool TickIsQuiet(Client& c) {
    const LinkState& L = c.link;
    if (!c.mainForm || !c.mainForm->Loaded()) return false;
    if (L.SendTaskOn || L.LoginTaskOn || c.prop.PropPolling != 0) return false;
    // The receive task counts towards the no-data limit during a hand.
    if (L.ReceiveTaskOn && (L.HallInGame != 0 || !L.DeferredUserLeft.empty() || WholePacketWaits(L))) return false;
    if (L.LoggedIn != 0) {
        if (L.TurnTimerOn || L.ReadyTimerOn || L.DecisionKind != 0) return false;
        for (int view = 1; view <= 3; ++view)
            if (L.BubbleState[view] != 0) return false;
    }
    if (L.LinkCheckOn && (Winsock1(c).State() != plat::WinsockControl::sckConnected || L.AnswerDueMs != 0))
        return false;
    try {
        return (!L.BlinkTaskOn || BlinkIsSteady(c)) && (!L.CallWordOn || CallWordIsHidden(c));
    } catch (const plat::RuntimeError&) {
        return false; // the tick itself meets the error, and reports it
    }
}

} // namespace

void CreateLinkControls(Client& c) {
    LinkState& L = c.link;
    L.Controls = std::make_unique<LinkControls>(*c.platform.loop);
    LinkControls& k = *L.Controls;
    k.TimerBong.SetInterval(TimerBongInterval);
    k.TimerKeepAlive.SetInterval(TimerKeepAliveInterval);
    k.TimerBong.OnTimer = [&c] { TimerBong_Timer(c); };
    k.TimerKeepAlive.OnTimer = [&c] { TimerKeepAlive_Timer(c); };
    k.TimerBong.Quiet = [&c] { return TickIsQuiet(c); };
    k.Winsock1.OnDataArrival = [&c](std::int32_t bytes) { Winsock1_DataArrival(c, bytes); };
    k.Winsock1.OnClose = [&c] { Winsock1_Close(c); };
}

plat::WinsockControl& Winsock1(Client& c) {
    return c.link.Controls->Winsock1;
}
plat::Timer& TimerBong(Client& c) {
    return c.link.Controls->TimerBong;
}
plat::Timer& TimerKeepAlive(Client& c) {
    return c.link.Controls->TimerKeepAlive;
}

void StopScheduler(Client& c) {
    TimerBong(c).SetEnabled(false);
    ++c.link.SchedulerStops;
}

namespace {

void SchedulerTick(Client& c) {
    LinkState& L = c.link;
    TimerBong(c).SetEnabled(false);
    const std::uint64_t stops = L.SchedulerStops;

    ++L.SendTaskTicks;
    ++L.ReceiveTaskTicks;
    ++L.LoginTaskTicks;
    ++L.BlinkTaskTicks;
    ++L.LinkCheckTicks;
    ++L.TurnTimerTicks;
    ++L.ReadyTimerTicks;
    ++L.CallWordTicks;

    RunCounted(L.SendTaskTicks, SendPeriod, L.SendTaskOn, [&] { SendTask(c); });
    RunCounted(L.ReceiveTaskTicks, ReceivePeriod, L.ReceiveTaskOn, [&] { ReceiveTask(c); });
    RunCounted(L.LoginTaskTicks, LoginPeriod, L.LoginTaskOn, [&] { LoginTask(c); });
    RunCounted(L.BlinkTaskTicks, BlinkPeriod, L.BlinkTaskOn, [&] { BlinkTask(c); });
    RunCounted(L.TurnTimerTicks, SecondPeriod, L.TurnTimerOn && L.LoggedIn != 0, [&] { TurnCountdown(c); });
    RunCounted(L.ReadyTimerTicks, SecondPeriod, L.ReadyTimerOn && L.LoggedIn != 0, [&] { ReadyCountdown(c); });
    if (L.LoggedIn != 0) BubbleTimeouts(c);
    if (L.DecisionKind != 0 && L.LoggedIn != 0) DecisionTimeout(c);
    RunCounted(L.LinkCheckTicks, LinkCheckPeriod, L.LinkCheckOn, [&] { LinkCheck(c); });
    RunCounted(L.CallWordTicks, CallWordPeriod, L.CallWordOn, [&] { CallWordHide(c); });

    // Leaving the table inside this tick stopped the scheduler for good.
    if (L.SchedulerStops != stops) return;
    TimerBong(c).SetEnabled(true);

    if (c.prop.PropPolling == 0) return;
    if (PropActive(c) && !PropQueueStep(c)) return;
    if (!SettlementStep(c)) return;
    if (L.ChestActive != 0) ChestCountdown(c);
}

} // namespace

void TimerBong_Timer(Client& c) {
    try {
        SchedulerTick(c);
    } catch (const plat::RuntimeError& e) {
        EndAfterRunTimeError(c, e);
    }
}

void Winsock1_DataArrival(Client& c, long /*bytesTotal*/) {
    LinkState& L = c.link;
    for (;;) {
        if (L.LinkUp) {
            PullReceived(c);
            return;
        }
        // The handshake's buffer takes what fits; the rest waits in the socket until a reply has been judged.
        const Long used = (L.ProxyWriteIndex - L.ProxyReadIndex + ProxyBufferSize) % ProxyBufferSize;
        plat::WinsockControl& sock = Winsock1(c);
        const std::vector<std::uint8_t> data = sock.GetData(static_cast<std::size_t>(ProxyBufferSize - 1 - used));
        for (std::uint8_t b : data) {
            L.ProxyBuffer[L.ProxyWriteIndex] = b;
            L.ProxyWriteIndex = (L.ProxyWriteIndex + 1) % ProxyBufferSize;
        }
        ProxyReceive(c);
        if (data.empty() || sock.BytesReceived() == 0) return;
    }
}

std::size_t AppendReceived(Client& c, const std::uint8_t* bytes, std::size_t count) {
    LinkState& L = c.link;
    const std::size_t room = static_cast<std::size_t>(RingSize - 1 - ReceivedBytes(L));
    const std::size_t taken = std::min(count, room);
    if (taken == 0) return 0;
    for (std::size_t i = 0; i < taken; ++i) {
        L.ReceiveRing[L.ReceiveWrite] = bytes[i];
        L.ReceiveWrite = (L.ReceiveWrite + 1) % RingSize;
    }
    L.ReceiveTaskOn = true;
    L.ReceiveTaskTicks = 0;
    return taken;
}

void PullReceived(Client& c) {
    LinkState& L = c.link;
    if (!L.LinkUp) return;
    // Game bytes that came with the proxy's last reply are older than anything the socket holds.
    while (L.ProxyType == 5 && L.ProxyReadIndex != L.ProxyWriteIndex) {
        if (AppendReceived(c, &L.ProxyBuffer[L.ProxyReadIndex], 1) == 0) return;
        L.ProxyReadIndex = (L.ProxyReadIndex + 1) % ProxyBufferSize;
    }
    if (!L.Controls) return;
    plat::WinsockControl& sock = Winsock1(c);
    const Long room = RingSize - 1 - ReceivedBytes(L);
    if (room <= 0 || sock.BytesReceived() == 0) return;
    const std::vector<std::uint8_t> data = sock.GetData(static_cast<std::size_t>(room));
    AppendReceived(c, data.data(), data.size());
}

void DropPartialPacket(Client& c) {
    LinkState& L = c.link;
    const Long partial = ReceivedBytes(L) % PacketSize;
    L.ReceiveWrite = (L.ReceiveWrite - partial + RingSize) % RingSize;
}

void Winsock1_Close(Client& c) {
    Winsock1(c).Close();
}

void TimerKeepAlive_Timer(Client& c) {
    QueueCommand(c, CmdKeepAlive, 0, 0);
}

bool SendStraight(Client& c, const std::uint8_t* bytes, std::size_t count) {
    try {
        Winsock1(c).SendData(std::string_view(reinterpret_cast<const char*>(bytes), count));
        return true;
    } catch (const plat::RuntimeError&) {
        return false;
    }
}

void AwaitAnswer(Client& c) {
    c.link.AnswerDueMs = c.platform.clock->NowMs() + AnswerLimitMs;
}

ConnectWait WaitForConnected(Client& c) {
    LinkState& L = c.link;
    const std::uint64_t seq = L.ConnectSeq;
    plat::WinsockControl& sock = Winsock1(c);
    c.platform.loop->RunUntil(
        [&] { return L.ConnectSeq != seq || sock.State() != plat::WinsockControl::sckConnecting; }, ConnectWaitLimitMs);
    if (L.ConnectSeq != seq) return ConnectWait::Superseded;
    return sock.State() == plat::WinsockControl::sckConnected ? ConnectWait::Connected : ConnectWait::Failed;
}

} // namespace qm
