// The running client: the platform services it was given, its forms and the shared state, grouped by the folder
// that owns (writes) it. Built from the platform in one step, windows, controls and events wired; nothing of it
// is global, so tests build one exactly so on the test services.
#pragma once
#include <memory>

#include "link/link_state.h"
#include "link/restore.h"
#include "link/table_commands.h"
#include "platform/platform.h"
#include "settle/prop_state.h"
#include "settle/settle_state.h"
#include "table/bubbles.h"
#include "table/pictures.h"
#include "table/sound.h"
#include "table/table_state.h"
#include "window/main_form.h"
#include "window/small_windows.h"
#include "window/window_state.h"

namespace qm {

struct Client {
    // The platform must give a desktop (a headless one in tests) and a clock, loop, process and random source.
    explicit Client(plat::Platform& p);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    plat::Platform& platform;

    // Shared state, one struct per owner folder.
    TableState table;
    LinkState link;
    RestoreState restore;   // the table restore of a hand joined while it runs (link/restore.h)
    SeatCommandState seats; // watcher packets, voice slots, player cards of the seat commands (link/table_commands.h)
    WindowState window;
    PictureTables pictures; // resource ids of the table pictures by role (table/pictures.h)
    SoundState sound;       // sound file names, switches, the device and its one buffer (table/sound.h)
    SettleState settle;     // the settlement and hero windows, the plug-in's sheet lines (settle/settle_state.h)

    // The main window; the settlement's and the small windows' forms are held by their folders' state.
    std::unique_ptr<MainForm> mainForm;
    // The speech-bubble windows (table/bubbles.h). After mainForm: they are released first.
    BubbleState bubbles;
    // The window folder's own controls on the main window and its small windows. After mainForm: released first.
    WindowParts parts;
    // Chat history, quick phrases, sound switches, player card, reconnect window (window/small_windows.h).
    SmallWindows small;
    // The item plug-in bridge (settle/prop_state.h). After mainForm: its chest pictures go first.
    PropBridgeState prop;
};

// The main window: every client has one.
inline MainForm& MainFormOf(Client& c) {
    return *c.mainForm;
}
inline const MainForm& MainFormOf(const Client& c) {
    return *c.mainForm;
}

} // namespace qm
