// The small windows of the table that the window folder owns — chat history Talk, quick phrases huifu, sound
// switches VosSet, player card Information, reconnect window frmReconnect — with the chat box's timer and the
// whisper state that the chat input and the quick phrases share. Each window is made on first use.
#pragma once
#include <memory>
#include <string>

#include "platform/core/timer.h"
#include "platform/core/vb.h"
#include "platform/core/vb_array.h"

namespace qm {

struct Client;
class TalkForm;
class HuifuForm;
class VosSetForm;
class InformationForm;
class FrmReconnect;

struct SmallWindows {
    SmallWindows();
    ~SmallWindows();
    SmallWindows(const SmallWindows&) = delete;
    SmallWindows& operator=(const SmallWindows&) = delete;

    std::unique_ptr<TalkForm> Talk;
    std::unique_ptr<HuifuForm> huifu;
    std::unique_ptr<VosSetForm> VosSet;
    std::unique_ptr<InformationForm> Information;
    std::unique_ptr<FrmReconnect> frmReconnect;

    // MainForm.TimerChat: the 800 ms flood guard of the chat box (made with the first line sent).
    std::unique_ptr<plat::Timer> TimerChat;
    // The chat text saved when a whisper prefix was put in front of it.
    std::string WhisperDraft;
    // The text captured at a Backspace into the whisper prefix, and the flag that asks Chat_Change to drop it.
    std::string PrefixCutText;
    plat::Integer PrefixCutPending = 0;

    // VosSet: -1 for a switch toggled an odd number of times since the window was last closed.
    plat::VbArray<plat::Integer, 0, 3> ChangedMark;
};

// Wires the main window's events that lead to these windows (chat box, avatars and seat labels, chat-history
// button, quick-phrase buttons, doubling pictures, web panels); done once with the client.
void WireSmallWindows(Client& c);

} // namespace qm
