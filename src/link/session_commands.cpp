/*
 * Carries out two server commands: the login answer, which opens the session or ends the program,
 * and the dealer decisions, which ask the own player or show another seat's answer.
 * InstallSessionCommands enters both handlers in the command table, the decision with a seat check
 * beside it. They read the parsed record and the raw packet in c.link, leave tick counts there for
 * the 50 ms scheduler, and draw on the main form.
 */
#include "link/session_commands.h"

#include "client/client.h"
#include "link/command_util.h"
#include "link/countdown.h"
#include "link/dispatcher.h"
#include "link/hall_link.h"
#include "link/scheduler.h"
#include "platform/core/process.h"
#include "platform/ui/message_box.h"
#include "settle/prop_bridge.h"
#include "settle/prop_chest.h"
#include "settle/settlement.h"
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

// At 50 ms a tick, a bubble stays up for 2 s.
constexpr int BubbleShowTicks = 40;

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char ch = s[i];
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        if (ch != prefix[i]) return false;
    }
    return true;
}

void SetStatusLines(Client& c, const std::string& first, const std::string& second) {
    MainFormOf(c).Sysmsg[0].Clear();
    MainFormOf(c).Sysmsg[1].Clear();
    MainFormOf(c).Sysmsg[0].AddItem(first);
    if (!second.empty()) MainFormOf(c).Sysmsg[1].AddItem(second);
}

// Held packets, scores and the in-game state are zeroed before the answer is judged, so nothing of
// an earlier connection enters this session.
void LoginResult(Client& c, CommandRecord& cmd) {
    LinkState& L = c.link;
    L.HoldPacket1 = 0;
    L.HoldPacket2 = 0;
    L.PropSeatReset = 0;
    L.HeldPacket1 = Packet{};
    L.HeldPacket2 = Packet{};
    L.HoldDispatch = 0;
    L.InGame = 0;
    for (int i = 0; i <= 3; ++i)
        L.SessionScore[i] = 0;
    L.JuNum = 0;
    TimerKeepAlive(c).SetEnabled(true);
    L.Connecting = 0;
    L.AnswerDueMs = 0;

    // Every value but LoginAccepted ends here. The code below marks the session as open without
    // another test, so it relies on End not returning.
    if (cmd.Arg[3] != LoginAccepted) {
        PostToHall(c, GameMsgNoSession);
        const std::string text = cmd.Arg[3] == LoginStartFailed ? LoginStartFailedText : LoginRejectedText;
        SetStatusLines(c, text, "");
        RestoreHallWindow(c);
        c.platform.process->End(0);
    }

    L.LoggedIn = -1;
    PostToHall(c, GameMsgSessionUp);
    L.TimeoutLimit = L.RecvPacket[9];
    SetStatusLines(c, LoginOkText, std::string(WelcomeText) + " " + OperatorSite);
    // The low four bits count in steps of two: 0x2A gives 10 and so a limit of 20; the range is 0
    // to 30.
    L.TurnLimit = static_cast<Integer>((cmd.Arg[1] & 15) * 2);
    L.ReconnectAllowed = -1;
    L.ServerAdUrl = ReadByteText(L.RecvPacket, 16, 100);
    if (!L.ServerAdUrl.empty()) {
        L.ShuffleAdUrl = L.ServerAdUrl + ".gamead";
        if (IsWebAddress(L.ServerAdUrl)) ShowAdvertisement(c, L.ServerAdUrl);
    }
}

// The view made from the seat indexes BubbleState and LaZhuang, so the packet must name one seat.
bool CheckDecision(const Client&, const CommandRecord& cmd, const Packet&) {
    return IsSeatBit(cmd.Seat);
}

void ShowDecisionClock(Client& c) {
    MainForm* f = &MainFormOf(c);
    f->Number.SetCaption(std::to_string(c.link.Countdown));
    f->Number.SetForeColor(NumberGreen);
    f->Number.SetVisible(true);
    f->Time_Img.SetVisible(true);
    f->Number.ZOrder(0);
    f->Time_Img.ZOrder(0);
}

// Buttons 0 and 1 exclude each other, one per kind of decision; button 2 with picture 3 belongs to
// both.
void OfferDecision(Client& c, int hidden, int accept, int acceptPicture) {
    MainForm* f = &MainFormOf(c);
    f->operZ[hidden].SetEnabled(false);
    f->operZ[hidden].SetVisible(false);
    LoadGifResource(c.pictures.DecisionPictures[3], "GIF", f->operZ[2]);
    LoadGifResource(c.pictures.DecisionPictures[acceptPicture], "GIF", f->operZ[accept]);
    for (int i : {accept, 2}) {
        f->operZ[i].SetEnabled(true);
        f->operZ[i].SetVisible(true);
        f->operZ[i].ZOrder(0);
    }
}

// Another seat's answer: its voice and its bubble picture.
void ShowAnswer(Client& c, Integer v, std::string_view clip, int bubble) {
    if (v == 0) return;
    if (c.sound.SoundOn == -1) {
        PlayWave(c, VoicePath(c, v, clip), false);
        SetWaveVolume(c, 3000);
    }
    MainForm* f = &MainFormOf(c);
    LoadGifResource(c.pictures.BubblePictures[bubble], "GIF", f->Speak[v + 2]);
    f->Speak[v + 2].SetVisible(true);
    f->Speak[v + 2].ZOrder(0);
}

void DealerDecision(Client& c, CommandRecord& cmd) {
    LinkState& L = c.link;
    const Integer v = ViewOfPacketSeat(c, cmd.Seat);
    // From here the record holds the view instead of the seat bit, also for whoever reads it after
    // this handler.
    cmd.Seat = static_cast<Byte>(v);
    switch (cmd.Arg[1]) {
    case PullPrompt:
        if (v != 0) return;
        L.DecisionKind = 1;
        ++L.DecisionRound;
        L.DecisionHover = 0;
        L.DecisionTicks = DecisionWaitTicks;
        ShowDecisionClock(c);
        // The round was just raised, so round 1 shows picture 0 and later ones picture 1.
        OfferDecision(c, 1, 0, L.DecisionRound == 1 ? 0 : 1);
        return;
    case PullResult:
        L.BubbleState[v] = -1;
        L.BubbleTicks[v] = BubbleShowTicks;
        if (cmd.Arg[3] != 1) return;
        // Any mark but 1 counts as a first pull: clip 34 and bubbles 0 to 2 for views 1 to 3. With
        // mark 1 it is the second: clip 35 and bubbles 6 to 8. For view 0 the first index would be
        // -1, but ShowAnswer returns before using it.
        if (L.LaZhuang[v] != 1) {
            ShowAnswer(c, v, "34", v - 1);
            L.LaZhuang[v] = 1;
        } else {
            ShowAnswer(c, v, "35", v + 5);
            L.LaZhuang[v] = 2;
        }
        return;
    case SitPrompt:
        if (v != 0) return;
        L.DecisionHover = 0;
        L.DecisionKind = 2;
        L.DecisionTicks = DecisionWaitTicks;
        ShowDecisionClock(c);
        OfferDecision(c, 0, 1, 2);
        return;
    case SitResult:
        L.BubbleState[v] = -1;
        L.BubbleTicks[v] = BubbleShowTicks;
        if (cmd.Arg[3] != 1) return;
        L.LaZhuang[v] = 3;
        L.SitDealerView = v;
        ShowAnswer(c, v, "36", v + 2);
        return;
    // PullAnswer and SitAnswer end up here and draw nothing.
    default:
        return;
    }
}

} // namespace

bool IsWebAddress(std::string_view url) {
    return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
}

void InstallSessionCommands(CommandTable& t) {
    t[CmdLogin] = CommandEntry{CommandKind::Handled, LoginResult, {}, 0};
    t[CmdDealerDecision] = CommandEntry{CommandKind::Handled, DealerDecision, CheckDecision, 0};
}

} // namespace qm
