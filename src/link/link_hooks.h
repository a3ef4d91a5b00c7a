// What the link needs of the game window, own-table play, the settlement and the item plug-in bridge, which are
// built by later work: one std::function per touch. An empty hook does nothing (and answers "none"/false/0), so
// the link runs headless; the window and the later folders install the real ones, tests install recorders.
#pragma once
#include <functional>
#include <string>

#include "platform/core/vb.h"
#include "platform/core/vb_array.h"
#include "table/packet.h"

namespace qm {

using plat::Byte;
using plat::Integer;

struct LinkHooks {
    // ---- game window ----
    // The two ticker lists Sysmsg(0) (older) and Sysmsg(1) (newer).
    std::function<void(int list)> SysmsgClear;
    std::function<void(int list, const std::string& line)> SysmsgAdd;
    std::function<int(int list)> SysmsgCount;
    std::function<std::string(int list, int item)> SysmsgItem;
    // The countdown `Number` (caption and colour, 255 red / 65280 green) and `Time_Img`.
    std::function<void(const std::string& caption, long color)> SetNumber;
    std::function<void(const std::string& caption)> SetNumberCaption;
    // Shows (and brings to the front) or hides `Time_Img` and `Number` together.
    std::function<void(bool visible)> ShowCountdown;
    // Tile picture MJ_Image(index) shown or hidden.
    std::function<bool(int index)> TileVisible;
    std::function<void(int index, bool visible)> SetTileVisible;
    // Toolbar button AnNiu(button) gets ButtonPictures(picture).
    std::function<void(int button, int picture)> SetButtonPicture;
    // AnNiuLocked(2): the ready button refuses clicks.
    std::function<void(bool locked)> SetReadyLocked;
    // MainForm.Pic1_KeyDown(keyCode, 0).
    std::function<void(int keyCode)> KeyDown;
    // MainForm.Tou_Click(view) and MainForm.Tou_MouseMove(view, 0, 0, 0, 0).
    std::function<void(int view)> SeatClick;
    std::function<void(int view)> SeatHover;
    // The seat-shuffle text and its advertisement panel: started by the ready countdown, stopped on leaving.
    std::function<void()> StartSeatShuffle;
    std::function<void()> StopSeatShuffle;
    // Speak(index) hidden; the call word `Words` hidden; the dealer-decision buttons operZ(0..2) hidden.
    std::function<void(int index)> HideSpeak;
    std::function<void()> HideWords;
    std::function<void()> HideDecisionButtons;
    // Loads frmReconnect without showing it: it counts down and reconnects by itself.
    std::function<void()> LoadReconnectWindow;
    // MainForm.WindowState: minimised (1) on leaving; the chat bubble shows only while it is normal (0).
    std::function<void()> MinimizeMainForm;
    std::function<bool()> MainFormNormal;
    // Everything ResetTableForHall clears on the window: seat avatars and labels, decision buttons, bubbles,
    // call word, wild-tile panel, ready markers, chat history and chat box, round list, settlement sheet,
    // wealth widgets, the two exit windows, the ready button's start picture.
    std::function<void()> ClearWindowForHall;
    // The chat history Talk.Text1: the line added in rows of 44 columns, the newest row shown.
    std::function<void(const std::string& line)> AddChatHistory;
    // Item `index` (0-based) of the quick-phrase list huifu.List1 (list 1) or huifu.List2 (list 2); "" outside.
    std::function<std::string(int list, int index)> QuickPhrase;
    // The speech-bubble window of a view shows a chat phrase (ShowSpeakBox, then showMe(view, phrase, 210, 8, 4,
    // 2000)).
    std::function<void(int view, const std::string& phrase)> ShowChatBubble;
    // Unloads the exit confirmation frmExit when it is visible (a new hand starts).
    std::function<void()> UnloadVisibleExitWindow;
    // WebBrowser1 navigates to the (http or https) address and shows.
    std::function<void(const std::string& url)> ShowAdvertisement;
    // The settlement sheet's lists Score.State(view) and Score.State(view + 4) emptied.
    std::function<void(int view)> ClearScoreLists;
    // A message box with an OK button.
    std::function<void(const std::string& text)> MessageBox;

    // ---- table layer ----
    // RestoreHallWindow / MinimizeHallWindow: the hall window restored or minimised; the process ends when it is
    // gone.
    std::function<void()> RestoreHallWindow;
    std::function<void()> MinimizeHallWindow;
    std::function<void()> ClearTable;
    std::function<void()> ResetTableView;
    std::function<void()> ResetHandState;
    std::function<void()> ResetGameState;
    // Plays a sound file once (StopWave first when `stopFirst`), then SetWaveVolume(3000).
    std::function<void(const std::string& file, bool stopFirst)> PlaySound;
    // SoundFiles(6), the countdown warning; the voice folder (ends with a separator).
    std::function<std::string()> WarningSoundFile;
    std::function<std::string()> VoiceFolder;
    std::function<bool()> SoundOn;
    std::function<bool()> VoiceOn;

    // ---- own-table play ----
    std::function<void()> TimeoutDefaultAction;
    // Test stand-ins for the play, watcher, settlement and plug-in procedures of play_calls.h: when set, the
    // dispatcher calls these instead of the real procedures.
    std::function<void(Byte seat, Byte count, plat::VbArray<Integer, 0, 3>& tiles)> OnTilesReceived;
    std::function<void(Byte seat, Integer tile, Integer lastImage)> OnTileDiscarded;
    std::function<void(Integer op, Byte seat, plat::VbArray<Integer, 0, 2>& tiles)> ShowCall;
    std::function<void(Byte seat, plat::VbArray<Integer, 0, 3>& tiles)> RevealHand;
    std::function<void(Byte seat, Byte count, plat::VbArray<Integer, 0, 3>& tiles)> WatchGiveTiles;
    std::function<void(Byte seat, Integer tile, Integer lastImage)> WatchShowDiscard;
    std::function<void(Integer op, Byte seat, plat::VbArray<Integer, 0, 2>& tiles)> WatchShowCall;
    std::function<void()> ShowSettlementSheet;
    std::function<void()> ClearPropShow;
    std::function<void(Integer view)> ClearUser;
    std::function<void()> InitShowEnd;
    std::function<void()> ClearPropScoreData;

    // ---- item plug-in bridge and settlement ----
    // PropState: 1 or more while the plug-in is active.
    std::function<int()> PropState;
    // PropPolling: the plug-in was started successfully (the scheduler's last three steps run).
    std::function<bool()> PropPolling;
    std::function<void(Packet& packet)> RecMsg;
    std::function<void(int kind, bool on)> RecState;
    std::function<void(int keyCode)> PropSetKeyDown;
    std::function<void(int mode)> CloseProp;
    // After TimerBong is enabled again: the plug-in's outgoing queue, then a settlement that waits for it.
    // Each answers false when the tick must end there (the plug-in closed meanwhile, the settlement shown).
    std::function<bool()> PropQueueStep;
    std::function<bool()> SettlementStep;
    // The chest countdown: whether the own seat takes part, the label text, opening the chests (-1: the others').
    std::function<bool()> ChestOwnTakesPart;
    std::function<void(const std::string& text)> SetPropLabel;
    std::function<void(int chest)> OpenChests;
    // Command 46 arrived while the plug-in is active.
    std::function<void()> SetPropScoreReady;
};

// Calls a hook when it is set.
template <typename F, typename... A> void CallHook(const F& hook, A&&... args) {
    if (hook) hook(std::forward<A>(args)...);
}
// Calls a hook when it is set, else gives the fallback.
template <typename R, typename F, typename... A> R AskHook(const F& hook, R fallback, A&&... args) {
    return hook ? static_cast<R>(hook(std::forward<A>(args)...)) : fallback;
}

} // namespace qm
