// The reconnect window frmReconnect: loaded hidden when the link drops after a login, it makes up to 21
// reconnection attempts 3 s apart and unloads itself once the socket is connected; after the last failed attempt
// it tells the player and ends the program. Its cancel button takes the player back to the hall.
#pragma once
#include "platform/core/timer.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace qm {

struct Client;

inline constexpr const char* ReconnectQuestion = "发现网络断开，需要重连吗？";
inline constexpr const char* ReconnectSecondsText = " 秒后自动重连";
inline constexpr const char* ReconnectFailedText = "重连失败，请检查您的网络！";
constexpr int TimerCountInterval = 3000;
// Attempts made before the window gives up.
constexpr int ReconnectAttemptLimit = 21;

class FrmReconnect : public plat::Form {
public:
    FrmReconnect(plat::Desktop& desktop, plat::Loop& loop);
    plat::Label lbReconnect;
    plat::Label lbTime;
    plat::Image pbReconnect;
    plat::Image pbCancel;
    plat::Timer TimerReconnect;
    plat::Timer TimerCount;
};

// The window, made (not yet loaded) on first use with its events wired.
FrmReconnect& ReconnectWindow(Client& c);
// What the connection check does when the link dropped: the window loaded and kept hidden.
void LoadReconnectWindow(Client& c);
// The window exists and is loaded (an attempt cycle runs).
bool ReconnectWindowLoaded(const Client& c);

void frmReconnect_Form_Load(Client& c);
void frmReconnect_Form_Unload(Client& c);
void frmReconnect_pbCancel_Click(Client& c);
void frmReconnect_pbReconnect_Click(Client& c);
void frmReconnect_TimerCount_Timer(Client& c);
void frmReconnect_TimerReconnect_Timer(Client& c);

} // namespace qm
