// The chat box of the main window: sending a typed line with Enter (one line per 800 ms), the whisper prefix
// put in front of the text by a click on another player's avatar and dropped whole by a Backspace into it, and
// the chat-history button.
#pragma once
#include <string>

namespace qm {

struct Client;

inline constexpr const char* ChatTooFastText = "（发送消息太快！）";
inline constexpr const char* ChatSaysText = "说道： ";
// In the message list when a whisper's player has no known seat (a user-left clears them): sent, it would reach all.
inline constexpr const char* WhisperNoTargetText = "悄悄话的对象不在座位上，消息没有发出。";
constexpr int TimerChatInterval = 800;

// MainForm.TimerChat, made on first use (disabled).
void EnsureTimerChat(Client& c);

void Chat_KeyPress(Client& c, int& keyAscii);
void Chat_Change(Client& c);
void Chat_GotFocus(Client& c);
void Chat_LostFocus(Client& c);
void Tou_Click(Client& c, int index);
void Lbchat_Click(Client& c);
void TimerChat_Timer(Client& c);

// True when the chat box's text starts with the whisper prefix.
bool IsWhisper(const Client& c, const std::string& boxText);
// True, with a line in the message list, when the box holds a whisper whose player has no known seat: such a line
// is not sent.
bool RefuseWhisperWithoutTarget(Client& c, const std::string& boxText);
// The line as sent, for the chat box's text and the text to say: a whisper's text alone, else the sender's name,
// "说道： " and the text. `whisperSeat` gets the target's seat bit for a whisper, else 0.
std::string ChatLineToSend(Client& c, const std::string& boxText, const std::string& text, int& whisperSeat);
// Sends the line typed in the chat box (nothing for an empty line or a bare whisper prefix, nor for a watcher) and
// empties the box.
void SendTypedChat(Client& c);

// The place of Talk and huifu over the table (screen twips): below the middle of the table, or on the small
// screen by the window's size. `large` chooses by the layout scale that the caller tests.
void ChatWindowPlace(Client& c, bool large, float& left, float& top);

} // namespace qm
