/*
 * Handles the key presses of the main window and its controls. F1 clears away popups and minimizes
 * the main window and the hall window, Esc opens or closes the exit window, and Alt with C opens
 * Talk. Each handler gives RunSteps its own string of step letters, run from left to right, so the
 * string decides what F1 does there and in which order. F1 to F6 are also passed to the prop part
 * while it is active.
 */
#include "window/keys.h"

#include <cmath>

#include "client/client.h"
#include "platform/core/random.h"
#include "platform/core/runtime_error.h"
#include "platform/ui/keys.h"
#include "settle/prop_bridge.h"
#include "table/layout.h"
#include "table/tile_flight.h"
#include "window/exit_windows.h"
#include "window/popups.h"

namespace qm {

namespace {

bool IsF1toF6(int key) {
    return key >= plat::vbKeyF1 && key <= plat::vbKeyF6;
}

// Runs each step; with `guarded` a failing step is skipped and the next one runs, without it the handler ends.
void RunSteps(Client& c, const char* steps, bool guarded) {
    // One letter is one step, and a letter without a case does nothing.
    for (const char* s = steps; *s; ++s) {
        auto step = [&] {
            switch (*s) {
            case 'A':
                c.link.BossKeyed = -1;
                break;
            case 'B':
                UnloadPopup(c, Popup::Information);
                break;
            case 'C':
                HidePopup(c, Popup::Talk);
                break;
            case 'D':
                HidePopup(c, Popup::huifu);
                break;
            case 'E':
                HidePopup(c, Popup::VosSet);
                break;
            case 'F':
                UnloadExitWindow(c);
                break;
            case 'G':
                HidePopup(c, Popup::Hero);
                break;
            case 'H':
                HidePopup(c, Popup::Score);
                break;
            case 'T':
                c.link.TurnLimit = static_cast<plat::Integer>(std::floor(c.platform.random->Rnd()));
                break;
            case 'K':
                if (PropActive(c)) PropSetKeyDown(c, plat::vbKeyF1);
                break;
            case 'M':
                MainFormOf(c).SetWindowState(plat::vbMinimized);
                break;
            case 'N':
                MinimizeHallWindow(c);
                break;
            default:
                break;
            }
        };
        if (!guarded) {
            // An error thrown here leaves the loop, so a failure in an early step also keeps the
            // later M and N from minimizing the windows.
            step();
            continue;
        }
        try {
            step();
        } catch (const plat::RuntimeError&) {
            // This handler skips a failing statement and goes on with the next.
        }
    }
}

void ForwardToProp(Client& c, int keyCode) {
    if (PropActive(c) && IsF1toF6(keyCode)) PropSetKeyDown(c, keyCode);
}

} // namespace

void Chat_KeyDown(Client& c, int keyCode, int /*shift*/) {
    ForwardToProp(c, keyCode);
    // The string has no K, because ForwardToProp has already passed F1 on.
    if (keyCode == plat::vbKeyF1) RunSteps(c, "ABCDEFGHTMN", false);
}

void MainForm_Form_KeyDown(Client& c, int keyCode, int /*shift*/) {
    try {
        // F2 to F6 are held back while the chat box has the focus, since Chat_KeyDown forwards
        // them itself.
        if (keyCode == plat::vbKeyF1 || (IsF1toF6(keyCode) && c.window.ChatFocused == 0)) ForwardToProp(c, keyCode);
    } catch (const plat::RuntimeError&) {
    }
    if (keyCode == plat::vbKeyF1) RunSteps(c, "ABCDMN", true);
}

void Pic2_KeyDown(Client& c, int keyCode, int /*shift*/) {
    if (keyCode == plat::vbKeyF1) RunSteps(c, "ABCDEFGHTKMN", true);
}

void Sysmsg_KeyDown(Client& c, int /*index*/, int keyCode, int /*shift*/) {
    if (keyCode == plat::vbKeyF1) RunSteps(c, "ABCDEFGHTKMN", false);
}

// Hiding leaves the window loaded, so the next call can show it without its load handler running.
// The place and the warning are therefore set again before each showing.
void ToggleExitWindow(Client& c) {
    if (ExitWindowVisible(c)) {
        ExitWindow(c).Hide();
        return;
    }
    MainForm& f = MainFormOf(c);
    FrmExit& x = ExitWindow(c);
    x.SetTopmost(true);
    x.SetTop(f.Top() + (f.Height() - x.Height()) / 2);
    x.SetLeft(f.Left() + (f.Width() - x.Width()) / 2);
    // The same condition as in frmExit_Form_Load: no warning outside a game or for a watcher.
    if (c.link.HallInGame == 0 || c.link.Watching != 0) {
        x.Label2.SetVisible(false);
        if (c.link.JuNum < 1) c.link.JuNum = 0;
    } else {
        x.Label2.SetVisible(true);
    }
    x.Show();
}

void Pic1_KeyDown(Client& c, int keyCode, int /*shift*/) {
    auto guarded = [](auto&& fn) {
        try {
            fn();
        } catch (const plat::RuntimeError&) {
        }
    };
    if (keyCode == plat::vbKeyEscape) {
        // Guarded apart from the toggle, so that an error in the prop call does not keep the exit
        // window from opening.
        guarded([&] {
            if (PropActive(c)) PropSetBankState(c, 2);
        });
        guarded([&] { ToggleExitWindow(c); });
        return;
    }
    if (keyCode == plat::vbKeyF1) RunSteps(c, "ABCDEFGHKMTN", true);
    // Alt and C arrive as two key presses, so each leaves a mark here. They may come in either
    // order, and a press of another key clears both marks.
    auto& alt = c.window.AltCState;
    if (keyCode == plat::vbKeyMenu)
        alt[0] = 1;
    else if (keyCode == plat::vbKeyC)
        alt[1] = 1;
    else
        alt[0] = alt[1] = 0;
    if (alt[0] == 1 && alt[1] == 1) {
        // Cleared before Talk is shown, so that the next opening needs both keys again.
        alt[0] = alt[1] = 0;
        guarded([&] {
            MainForm& f = MainFormOf(c);
            float top = f.Top() + f.Pic1.Top() + 0.66f * f.Pic1.Height();
            float left = f.Left() + f.Pic1.Left() + 0.3f * f.Pic1.Width();
            // On the small layout the offsets are shares of the whole window instead of the table
            // picture, with the same factors that ImgwordClick uses for the phrase window.
            if (c.window.ScaleY < 1) {
                top = f.Top() + f.Pic1.Top() + 0.6f * f.Height();
                left = f.Left() + f.Pic1.Left() + 0.27f * f.Width();
            }
            ShowPopupAt(c, Popup::Talk, left, top);
        });
    }
}

} // namespace qm
