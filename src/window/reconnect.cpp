/*
 * Runs the reconnect window after the link to the server is lost. Loading the window starts
 * TimerReconnect, the countdown; when that ends, or the player presses the reconnect button,
 * TimerCount takes over and makes one attempt per tick with the window hidden. The window unloads
 * itself once the socket is connected, and the program ends when the attempts are used up. Cancel
 * gives up the table and goes back to the hall. The countdown and the attempt count live in the
 * client's link state, not in the form.
 */
#include "window/reconnect.h"

#include <string>

#include "client/client.h"
#include "link/hall_link.h"
#include "link/reconnect.h"
#include "link/scheduler.h"
#include "platform/core/process.h"
#include "platform/io/winsock.h"
#include "platform/ui/message_box.h"
#include "table/layout.h"
#include "table/pictures.h"
#include "table/resets.h"
#include "table/tile_flight.h"
#include "window/small_windows.h"

namespace qm {

namespace {

void DesignLabel(plat::Label& lb, float top, const char* text) {
    lb.SetBackStyle(0);
    lb.SetForeColor(plat::RGB(255, 255, 255));
    lb.SetFontName("宋体");
    lb.SetFontSize(10);
    // Alignment 2 centres the text; the label leaves 10 pixels free on both sides of the 280 pixel
    // window.
    lb.SetAlignment(2);
    lb.Move(10 * 15, top, 260 * 15, 20 * 15);
    lb.SetCaption(text);
}

bool SocketConnected(Client& c) {
    // The controls are tested first because the socket is one of them and cannot be asked for its
    // state before they exist.
    return c.link.Controls && Winsock1(c).State() == plat::WinsockControl::sckConnected;
}

void ShowCountdown(Client& c) {
    c.small.frmReconnect->lbTime.SetCaption(std::to_string(c.link.ReconnectCountdown) + ReconnectSecondsText);
}

// The countdown is over (or skipped): attempts start, the window stays out of sight.
void StartAttempts(Client& c) {
    FrmReconnect& w = *c.small.frmReconnect;
    // The countdown timer stops before the attempt timer starts, so the two never run together.
    // The count is set to 0 because the last tick may have left it below zero, and the label would
    // show that.
    w.TimerReconnect.SetEnabled(false);
    c.link.ReconnectCountdown = 0;
    ShowCountdown(c);
    w.TimerCount.SetEnabled(true);
    w.Hide();
}

void ShowMessage(Client& c, const std::string& text) {
    plat::MsgBox(*c.platform.desktop, text);
}

} // namespace

FrmReconnect::FrmReconnect(plat::Desktop& desktop, plat::Loop& loop)
    : plat::Form(desktop, "frmReconnect"), lbReconnect(*this, "lbReconnect"), lbTime(*this, "lbTime"),
      pbReconnect(*this, "pbReconnect"), pbCancel(*this, "pbCancel"), TimerReconnect(loop), TimerCount(loop) {
    SetCaption("重新连接");
    SetBorderless(true);
    SetShowInTaskbar(false);
    SetBackColor(plat::RGB(24, 64, 40));
    Move(0, 0, 280 * 15, 130 * 15);
    DesignLabel(lbReconnect, 20 * 15, ReconnectQuestion);
    // Design text only: the load event writes the current countdown over it.
    DesignLabel(lbTime, 46 * 15, "30 秒后自动重连");
    pbReconnect.SetStretch(true);
    pbCancel.SetStretch(true);
    pbReconnect.Move(50 * 15, 84 * 15, 65 * 15, 30 * 15);
    pbCancel.Move(160 * 15, 84 * 15, 65 * 15, 30 * 15);
    TimerReconnect.SetInterval(1);
    TimerCount.SetInterval(TimerCountInterval);
    FinishDesign();
}

// Makes the form and wires it without loading it, so the timers stay idle until
// LoadReconnectWindow. The form is kept after an unload, which is why ReconnectWindowLoaded tests
// both the pointer and the loaded state.
FrmReconnect& ReconnectWindow(Client& c) {
    auto& w = c.small.frmReconnect;
    if (!w) {
        w = std::make_unique<FrmReconnect>(*c.platform.desktop, *c.platform.loop);
        w->OnLoad = [&c] { frmReconnect_Form_Load(c); };
        w->OnUnload = [&c](int&) { frmReconnect_Form_Unload(c); };
        w->pbReconnect.OnClick = [&c] { frmReconnect_pbReconnect_Click(c); };
        w->pbCancel.OnClick = [&c] { frmReconnect_pbCancel_Click(c); };
        w->TimerReconnect.OnTimer = [&c] { frmReconnect_TimerReconnect_Timer(c); };
        w->TimerCount.OnTimer = [&c] { frmReconnect_TimerCount_Timer(c); };
    }
    return *w;
}

void LoadReconnectWindow(Client& c) {
    FrmReconnect& w = ReconnectWindow(c);
    w.Load();
    // Loading runs the load event, and with it the countdown, yet the window itself is kept out of
    // sight.
    w.SetVisible(false);
}

bool ReconnectWindowLoaded(const Client& c) {
    return c.small.frmReconnect && c.small.frmReconnect->Loaded();
}

void frmReconnect_Form_Load(Client& c) {
    FrmReconnect& w = *c.small.frmReconnect;
    w.SetOpacity(200);
    w.pbReconnect.SetWidth(65 * 15);
    w.pbReconnect.SetHeight(30 * 15);
    LoadGifResource(c.pictures.DialogButtonPictures[0], "GIF", w.pbReconnect);
    w.pbCancel.SetWidth(65 * 15);
    w.pbCancel.SetHeight(30 * 15);
    LoadGifResource(c.pictures.DialogButtonPictures[2], "GIF", w.pbCancel);
    // Both counts start afresh with the load, so attempts used up in an earlier loss of the link
    // do not count against this one.
    c.link.ReconnectAttempts = 0;
    c.link.ReconnectCountdown = 0;
    ShowCountdown(c);
    w.TimerReconnect.SetEnabled(true);
    w.TimerCount.SetEnabled(false);
}

void frmReconnect_Form_Unload(Client& c) {
    // The timers are not controls of the form: they stop with it.
    FrmReconnect& w = *c.small.frmReconnect;
    w.TimerReconnect.SetEnabled(false);
    w.TimerCount.SetEnabled(false);
}

void frmReconnect_TimerReconnect_Timer(Client& c) {
    // The load event leaves the countdown at 0, so the first tick makes it -1, which is below 1,
    // and the attempts start at once. A start value of 3 would take three ticks: 2, 1, 0.
    c.link.ReconnectCountdown = static_cast<Integer>(c.link.ReconnectCountdown - 1);
    ShowCountdown(c);
    if (c.link.ReconnectCountdown < 1) StartAttempts(c);
}

void frmReconnect_pbReconnect_Click(Client& c) {
    StartAttempts(c);
}

void frmReconnect_TimerCount_Timer(Client& c) {
    FrmReconnect& w = *c.small.frmReconnect;
    // Checked ahead of the limit, so a connection made by the last attempt still counts. Unloading
    // also stops the timers through the unload event.
    if (SocketConnected(c)) {
        w.TimerCount.SetEnabled(false);
        w.Unload();
        return;
    }
    LinkState& L = c.link;
    // Each tick up to the limit sends the stored login packet again. The tick after the last
    // attempt finds the limit reached, so that attempt too has a full interval to succeed before
    // the program gives up.
    if (L.ReconnectAttempts < ReconnectAttemptLimit) {
        L.ReconnectAttempts = static_cast<Integer>(L.ReconnectAttempts + 1);
        ReconnectServer(c, L.LoginPacket);
        return;
    }
    // Stopped before the message box, so that no further tick can enter this failure path while
    // the box is open.
    w.TimerCount.SetEnabled(false);
    ShowMessage(c, ReconnectFailedText);
    // The hall window is brought back before the process ends, as this program can no longer do it
    // afterwards.
    RestoreHallWindow(c);
    c.platform.process->End(0);
}

void frmReconnect_pbCancel_Click(Client& c) {
    FrmReconnect& w = *c.small.frmReconnect;
    // If the connection has come back in the meantime, the table is still good: cancel then just
    // closes this window and resets nothing.
    if (!SocketConnected(c)) {
        MainFormOf(c).SetWindowState(plat::vbMinimized);
        RestoreHallWindow(c);
        c.link.TableReset = 0;
        ResetTableForHall(c);
        ResetGameState(c);
        ResetTableView(c);
    }
    // Unloading comes last and in both cases; it stops the attempt timer, so no reconnect follows
    // a cancel.
    w.Unload();
}

} // namespace qm
