/*
 * Runs the chat box: sending on Enter, whispers to another seat, and showing or hiding the talk
 * popup. Clicking a seat puts a whisper prefix in front of the text and stores it with the seat in
 * the window state; a line counts as a whisper while the box still starts with that prefix. Enter
 * sends when ChatReady is -1 and sets it to 0 until TimerChat fires. Removing a prefix by
 * backspace takes two events: Chat_KeyPress saves the text and sets PrefixCutPending, and
 * Chat_Change then does the cut.
 */
#include "window/chat_input.h"

#include "client/client.h"
#include "platform/core/runtime_error.h"
#include "platform/core/text.h"
#include "table/layout.h"
#include "table/packet.h"
#include "window/popups.h"
#include "window/small_windows.h"
#include "window/talk.h"

namespace qm {

namespace {

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

void FocusChat(Client& c) {
    try {
        MainFormOf(c).Chat.SetFocus();
    } catch (const plat::RuntimeError&) {
        // A hidden chat box (the boss key, a minimised window) cannot take the focus; the text is set anyway.
    }
}

void CaretToEnd(Client& c) {
    plat::TextBox& chat = MainFormOf(c).Chat;
    chat.SetSelStart(static_cast<int>(plat::Len(chat.Text())));
}

} // namespace

// The timer is made on first use and later calls keep it. It is not enabled here; Chat_KeyPress
// does that when a line is sent.
void EnsureTimerChat(Client& c) {
    auto& t = c.small.TimerChat;
    if (t) return;
    t = std::make_unique<plat::Timer>(*c.platform.loop);
    t->SetInterval(TimerChatInterval);
    t->OnTimer = [&c] { TimerChat_Timer(c); };
}

bool IsWhisper(const Client& c, const std::string& boxText) {
    const std::string& prefix = c.window.WhisperPrefix;
    // The empty test is needed because any text starts with an empty string, which would make
    // ordinary chat a whisper.
    return !prefix.empty() && boxText.starts_with(prefix);
}

// True means the line was refused and the caller must stop; the typed text stays in the box.
bool RefuseWhisperWithoutTarget(Client& c, const std::string& boxText) {
    if (!IsWhisper(c, boxText) || c.window.WhisperSeat != 0) return false;
    MainFormOf(c).Sysmsg[0].AddItem(WhisperNoTargetText);
    return true;
}

// A whisper goes out as the bare text with its target seat, a public line with the sender's
// nickname in front and seat 0.
std::string ChatLineToSend(Client& c, const std::string& boxText, const std::string& text, int& whisperSeat) {
    whisperSeat = 0;
    if (IsWhisper(c, boxText)) {
        whisperSeat = c.window.WhisperSeat;
        return text;
    }
    return c.table.Player[0].Nickname + ChatSaysText + text;
}

void SendTypedChat(Client& c) {
    // A watcher only reads the table's chat, whichever way the line would go out.
    if (c.link.Watching != 0) return;
    MainForm& f = MainFormOf(c);
    WindowState& w = c.window;
    CommandRecord cmd;
    cmd.Cmd = CmdChat;
    cmd.Seat = c.table.SeatView[0].SeatFlag;
    const std::string typed = f.Chat.Text();
    // Drops a whisper with nothing after its prefix. With no prefix set, the same comparison drops
    // a line of blanks.
    if (typed.empty() || plat::Trim(typed) == w.WhisperPrefix) return;
    if (RefuseWhisperWithoutTarget(c, typed)) return;
    // Mid counts from 1, so after a prefix of 6 characters the text starts at 7.
    const std::string text = IsWhisper(c, typed) ? plat::Mid(typed, plat::Len(w.WhisperPrefix) + 1) : typed;
    int seat = 0;
    w.ChatText = ChatLineToSend(c, typed, text, seat);
    cmd.Arg[1] = static_cast<Integer>(seat);
    // WhisperSeat keeps its value, but without a prefix the next line is public again.
    w.WhisperPrefix.clear();
    f.Chat.SetText("");
    SendCommand(c, cmd);
}

void Chat_KeyPress(Client& c, int& keyAscii) {
    MainForm& f = MainFormOf(c);
    WindowState& w = c.window;
    plat::ListBox& history = TalkWindow(c).Text1;
    if (history.ListCount() > ChatHistoryMaxLines) history.Clear();

    if (keyAscii == 13) {
        // A watcher sends nothing (SendTypedChat); nor does its Enter start the flood guard.
        if (c.link.Watching != 0) return;
        if (w.ChatReady == -1) {
            // The guard closes before SendTypedChat decides whether anything goes out, so Enter on
            // an empty box starts the wait as well.
            w.ChatReady = 0;
            EnsureTimerChat(c);
            c.small.TimerChat->SetEnabled(true);
            SendTypedChat(c);
        } else if (!f.Chat.Text().empty()) {
            history.AddItem(ChatTooFastText);
            f.Chat.SetText("");
            ScrollChatHistory(c);
        }
        return;
    }
    if (keyAscii == 8 && !w.WhisperPrefix.empty()) {
        SmallWindows& s = c.small;
        // The key has not changed the box yet, so this is the text with its prefix whole. A caret
        // inside the prefix or right behind it means the backspace would damage it, and the whole
        // prefix is then removed instead.
        s.PrefixCutText = f.Chat.Text();
        if (f.Chat.SelStart() <= static_cast<int>(plat::Len(w.WhisperPrefix))) s.PrefixCutPending = -1;
    }
}

void Chat_Change(Client& c) {
    SmallWindows& s = c.small;
    if (s.PrefixCutPending == 0) return;
    // Cleared before SetText below, so that a change event raised by that call returns at once
    // instead of cutting again.
    s.PrefixCutPending = 0;
    WindowState& w = c.window;
    const std::string rest = plat::Mid(s.PrefixCutText, plat::Len(w.WhisperPrefix) + 1);
    w.WhisperPrefix.clear();
    w.WhisperSeat = 0;
    s.WhisperDraft.clear();
    MainFormOf(c).Chat.SetText(rest);
    CaretToEnd(c);
}

void Chat_GotFocus(Client& c) {
    c.window.ChatFocused = -1;
}

void Chat_LostFocus(Client& c) {
    c.window.ChatFocused = 0;
}

void Tou_Click(Client& c, int index) {
    if (c.link.LoggedIn == 0 || index < 1 || index > 3) return;
    const std::string& nick = c.table.Player[index].Nickname;
    if (nick.empty()) return;
    WindowState& w = c.window;
    SmallWindows& s = c.small;
    MainForm& f = MainFormOf(c);
    const std::string prefix = "你对" + nick + "说 ：";
    s.WhisperDraft = f.Chat.Text();
    w.WhisperSeat = c.table.SeatView[index].SeatFlag;
    // Drops the previous target's prefix so that prefixes do not pile up when another seat is
    // clicked; it must run before WhisperPrefix is replaced. With no prefix set, Contains is true
    // and Mid from 1 keeps the whole draft.
    if (!s.WhisperDraft.empty() && Contains(s.WhisperDraft, w.WhisperPrefix))
        s.WhisperDraft = plat::Mid(s.WhisperDraft, plat::Len(w.WhisperPrefix) + 1);
    w.WhisperPrefix = prefix;
    f.Chat.SetText(w.WhisperPrefix + s.WhisperDraft);
    CaretToEnd(c);
    FocusChat(c);
}

void ChatWindowPlace(Client& c, bool large, float& left, float& top) {
    MainForm& f = MainFormOf(c);
    if (large) {
        top = f.Top() + f.Pic1.Top() + 0.66f * f.Pic1.Height();
        left = f.Left() + f.Pic1.Left() + 0.3f * f.Pic1.Width();
    } else {
        top = f.Top() + f.Pic1.Top() + 0.6f * f.Height();
        left = f.Left() + f.Pic1.Left() + 0.27f * f.Width();
    }
}

void Lbchat_Click(Client& c) {
    if (PopupVisible(c, Popup::Talk)) {
        HidePopup(c, Popup::Talk);
        return;
    }
    float left = 0;
    float top = 0;
    // A scale of exactly 1 counts as large, which measures from the table picture's size; below 1
    // the offsets come from the form's size.
    ChatWindowPlace(c, !(c.window.ScaleY < 1), left, top);
    ShowPopupAt(c, Popup::Talk, left, top);
}

void TimerChat_Timer(Client& c) {
    // Turning itself off makes the timer fire once per sent line; the next accepted Enter enables
    // it again.
    if (c.small.TimerChat) c.small.TimerChat->SetEnabled(false);
    c.window.ChatReady = -1;
}

} // namespace qm
