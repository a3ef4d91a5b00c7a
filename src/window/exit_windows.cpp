/*
 * Builds the two exit dialogs and carries out the player's answer. Each dialog is made once per
 * client on first use and kept in c.parts; unloading it does not destroy the object, so its
 * handlers stay wired. Both confirm buttons reset the table through BackToHall and then bring the
 * hall window back. Only the frmExit path also tells the server that the player leaves.
 */
#include "window/exit_windows.h"

#include "client/client.h"
#include "link/hall_link.h"
#include "link/scheduler.h"
#include "platform/io/winsock.h"
#include "settle/prop_bridge.h"
#include "table/layout.h"
#include "table/pictures.h"
#include "table/resets.h"
#include "table/tile_flight.h"

namespace qm {

namespace {

// Places and sizes are in twips, written as pixels times 15, so a width of 260 * 15 is 3900 twips
// for 260 pixels.
void DesignLabel(plat::Label& lb, float left, float top, float width, float height, const char* text) {
    lb.SetBackStyle(0);
    lb.SetForeColor(plat::RGB(255, 255, 255));
    lb.SetFontSize(10);
    lb.SetAlignment(2);
    lb.Move(left, top, width, height);
    lb.SetCaption(text);
}

// Shared by both confirm handlers, so that either dialog leaves the same idle state behind.
void BackToHall(Client& c) {
    c.link.TableReset = 0;
    ResetTableForHall(c);
    ResetGameState(c);
    ResetTableView(c);
}

} // namespace

FrmExit::FrmExit(plat::Desktop& desktop)
    : plat::Form(desktop, "frmExit"), Label1(*this, "Label1"), Label2(*this, "Label2"), pbCloseMe(*this, "pbCloseMe"),
      pbCancel(*this, "pbCancel") {
    SetCaption("退出");
    SetBorderless(true);
    SetShowInTaskbar(false);
    SetBackColor(plat::RGB(24, 64, 40));
    Move(0, 0, 280 * 15, 130 * 15);
    DesignLabel(Label1, 10 * 15, 20 * 15, 260 * 15, 20 * 15, ExitQuestion);
    DesignLabel(Label2, 10 * 15, 46 * 15, 260 * 15, 20 * 15, ExitWarning);
    Label2.SetForeColor(plat::RGB(255, 220, 0));
    pbCloseMe.Move(50 * 15, 84 * 15, 70 * 15, 29 * 15);
    pbCancel.Move(160 * 15, 84 * 15, 70 * 15, 29 * 15);
    FinishDesign();
}

FrmOtherExit::FrmOtherExit(plat::Desktop& desktop)
    : plat::Form(desktop, "frmOtherExit"), Label1(*this, "Label1"), imgOK(*this, "imgOK"),
      imgCancel(*this, "imgCancel") {
    SetCaption("提示");
    SetBorderless(true);
    SetShowInTaskbar(false);
    SetBackColor(plat::RGB(24, 64, 40));
    Move(0, 0, 280 * 15, 130 * 15);
    DesignLabel(Label1, 10 * 15, 24 * 15, 260 * 15, 40 * 15, "");
    Label1.SetWordWrap(true);
    imgOK.Move(50 * 15, 84 * 15, 70 * 15, 29 * 15);
    imgCancel.Move(160 * 15, 84 * 15, 70 * 15, 29 * 15);
    FinishDesign();
}

FrmExit& ExitWindow(Client& c) {
    auto& w = c.parts.frmExit;
    if (!w) {
        // The pointer is stored before OnLoad is set, because frmExit_Form_Load reads
        // c.parts.frmExit directly. The handlers keep a reference to the client, which must
        // therefore outlive the window.
        w = std::make_unique<FrmExit>(*c.platform.desktop);
        w->OnLoad = [&c] { frmExit_Form_Load(c); };
        w->pbCancel.OnClick = [&c] { frmExit_pbCancel_Click(c); };
        w->pbCloseMe.OnClick = [&c] { frmExit_pbCloseMe_Click(c); };
    }
    return *w;
}

FrmOtherExit& OtherExitWindow(Client& c) {
    auto& w = c.parts.frmOtherExit;
    if (!w) {
        w = std::make_unique<FrmOtherExit>(*c.platform.desktop);
        w->OnLoad = [&c] { frmOtherExit_Form_Load(c); };
        w->imgOK.OnClick = [&c] { frmOtherExit_imgOK_Click(c); };
        w->imgCancel.OnClick = [&c] { frmOtherExit_imgCancel_Click(c); };
    }
    return *w;
}

void UnloadExitWindow(Client& c) {
    if (c.parts.frmExit && c.parts.frmExit->Loaded()) c.parts.frmExit->Unload();
}
void UnloadOtherExitWindow(Client& c) {
    if (c.parts.frmOtherExit && c.parts.frmOtherExit->Loaded()) c.parts.frmOtherExit->Unload();
}
// Looks at the stored pointer instead of calling ExitWindow, so that asking does not create the
// window.
bool ExitWindowVisible(Client& c) {
    return c.parts.frmExit && c.parts.frmExit->Loaded() && c.parts.frmExit->Visible();
}

void frmExit_Form_Load(Client& c) {
    FrmExit& x = *c.parts.frmExit;
    x.SetOpacity(200);
    LoadGifResource(c.pictures.DialogButtonPictures[0], "GIF", x.pbCloseMe);
    LoadGifResource(c.pictures.DialogButtonPictures[2], "GIF", x.pbCancel);
    x.Label1.SetCaption(ExitQuestion);
    x.Label2.SetCaption(ExitWarning);
    // The penalty warning is for a seated player in a running game; a watcher sees the question
    // alone.
    x.Label2.SetVisible(c.link.HallInGame != 0 && c.link.Watching == 0);
}

void frmExit_pbCancel_Click(Client& c) {
    UnloadExitWindow(c);
}

void frmExit_pbCloseMe_Click(Client& c) {
    LinkState& L = c.link;
    if (PropActive(c)) PropUpdataMyProp(c, false);
    L.HallInGame = 0;
    // The leave message needs a connected socket. With the link down it is skipped, but the reset
    // below still runs, so the player gets back to the hall either way.
    if (L.Controls && Winsock1(c).State() == plat::WinsockControl::sckConnected) {
        L.LinkCheckOn = false;
        L.LinkCheckTicks = 0;
        SendLeaveTable(c);
    }
    BackToHall(c);
    UnloadExitWindow(c);
    // The main window is minimized only when there is a hall window to go back to.
    if (FindHallWindow(c) != 0) MainFormOf(c).SetWindowState(plat::vbMinimized);
    RestoreHallWindow(c);
}

void frmOtherExit_Form_Load(Client& c) {
    FrmOtherExit& x = *c.parts.frmOtherExit;
    x.SetOpacity(220);
    x.SetTopmost(true);
    LoadGifResource(c.pictures.DialogButtonPictures[0], "GIF", x.imgOK);
    LoadGifResource(c.pictures.DialogButtonPictures[2], "GIF", x.imgCancel);
    x.imgOK.SetStretch(true);
    x.imgCancel.SetStretch(true);
    x.imgOK.Move(50 * 15, 84 * 15, 70 * 15, 29 * 15);
    x.imgCancel.Move(160 * 15, 84 * 15, 70 * 15, 29 * 15);
}

void frmOtherExit_imgCancel_Click(Client& c) {
    // While HallInGame is set, the click does nothing and the notice stays open.
    if (c.link.HallInGame != 0) return;
    c.link.PlayerLeft = -1;
    MainFormOf(c).SetWindowState(plat::vbNormal);
    UnloadOtherExitWindow(c);
}

void frmOtherExit_imgOK_Click(Client& c) {
    BackToHall(c);
    UnloadOtherExitWindow(c);
    RestoreHallWindow(c);
}

// Centres the notice on the main window: with the window at left 1500 and 12000 wide, the 4200
// wide dialog goes to 1500 + (12000 - 4200) / 2 = 5400.
void ShowOtherExit(Client& c, const std::string& text) {
    FrmOtherExit& x = OtherExitWindow(c);
    x.Label1.SetCaption(text);
    MainForm& f = MainFormOf(c);
    x.SetTop(f.Top() + (f.Height() - x.Height()) / 2);
    x.SetLeft(f.Left() + (f.Width() - x.Width()) / 2);
    x.Show();
}

} // namespace qm
