// State owned by the game window: the command-line settings, the chrome and key flags, the toolbar's button
// state, and the window's own controls and small windows.
#pragma once
#include <memory>
#include <string>

#include "platform/core/vb.h"
#include "platform/core/vb_array.h"

namespace qm {

struct WindowControls;
class FrmExit;
class FrmOtherExit;

// The operator's web site; the toolbar's information page lies under it.
inline constexpr const char* DefaultWebSite = "https://www.example.com";
inline constexpr const char* GameInfoPath = "/gameinfo/qmrox/index.php";

struct WindowState {
    WindowState();
    ~WindowState();
    WindowState(const WindowState&) = delete;
    WindowState& operator=(const WindowState&) = delete;

    // The chat line to send with the next chat command; the packet layer encodes it and clears it.
    std::string ChatText;
    // Caption of the game-hall window; the hall-window helpers find the window by it.
    std::string HallTitle;
    // Layout scale factors: both 1.0, or both 0.78125 on a screen smaller than 1024 x 768. Set by the start-up
    // before the table is laid out; read by everything that places or picks table pictures.
    plat::Single ScaleX = 1.0f;
    plat::Single ScaleY = 1.0f;
    // Toolbar buttons AnNiu(0..8): a locked button ignores clicks; hover shows its second picture.
    plat::VbArray<bool, 0, 8> AnNiuLocked;
    plat::VbArray<bool, 0, 8> AnNiuHover;

    // ---- from the command line ----
    std::string PropUser;
    std::string PropCredential; // never shown or logged
    plat::Byte ProxyUserLen = 0;
    plat::Byte ProxyPasswordLen = 0;
    plat::Integer Branded = 0;
    std::string BrandCaption;
    plat::Integer PropAllowed = 0;
    plat::Integer PropInitArg = 0;

    // ---- start values of the window ----
    plat::Integer ChatReady = -1;
    plat::Integer AdNavigateFailed = 0;
    double ClockStart = 0;
    double ClockSeconds = 0;
    plat::VbArray<std::string, 0, 3> ShuffleTexts;

    // ---- chrome, keys, hover ----
    // -1 while the frame buttons show their normal pictures.
    plat::Integer ChromeNormal = -1;
    // (0) Alt seen, (1) C seen on the table surface.
    plat::VbArray<plat::Integer, 0, 1> AltCState;
    // The chat box has the focus.
    plat::Integer ChatFocused = 0;
    plat::Integer BankHover = 0;
    plat::Integer Word1Hover = 0;
    plat::Integer Word2Hover = 0;
    // The whisper in front of the chat text: its prefix and the target's seat bit (0 none).
    std::string WhisperPrefix;
    plat::Integer WhisperSeat = 0;

    // Name of the per-user single-instance lock (tests give each client its own).
    std::string InstanceName = "qmrox";
    // The operator's site (a setting; the information page is opened under it).
    std::string WebSite = DefaultWebSite;
};

// The window's own controls on the main window and its small windows. Client holds them after the main
// window, so they go before it.
struct WindowParts {
    WindowParts();
    ~WindowParts();
    WindowParts(const WindowParts&) = delete;
    WindowParts& operator=(const WindowParts&) = delete;
    std::unique_ptr<WindowControls> Controls;
    std::unique_ptr<FrmExit> frmExit;
    std::unique_ptr<FrmOtherExit> frmOtherExit;
};

} // namespace qm
