/*
 * Paints the main window's frame and runs its close and minimise buttons and its drag bar. Each
 * button is an image array: element 0 is the one on show, and elements 1, 2 and 3 supply its
 * normal, hover and pressed pictures. Both buttons share c.window.ChromeNormal, which is -1 until
 * a hover picture goes up and 0 from then until a move over the drag bar or the form restores the
 * normal pictures. The controls in c.parts.Controls must exist before these functions run, or
 * Chrome raises ObjectRequired.
 */
#include "window/skin.h"

#include "client/client.h"
#include "platform/ui/desktop.h"
#include "table/design_pictures.h"
#include "table/layout.h"
#include "table/pictures.h"
#include "window/popups.h"
#include "window/toolbar.h"
#include "window/window_controls.h"

namespace qm {

namespace {

WindowControls& Chrome(Client& c) {
    if (!c.parts.Controls) plat::Raise(plat::ErrNo::ObjectRequired, "Object required: the window's frame");
    return *c.parts.Controls;
}

} // namespace

void PaintSkin(Client& c) {
    MainForm& f = MainFormOf(c);
    WindowControls& k = Chrome(c);
    const plat::Picture& pic = k.Skin.Picture();
    const float W = f.Width();
    const float H = f.Height();
    struct Piece {
        float dx, dy, dw, dh, sx, sy, sw, sh;
    };
    // Corners keep their size and the strips between them are stretched: with H at 11940 the side
    // strips grow from 2880 to 11520. The centre is left out. The insets, 300 at the top and 120
    // on the other sides, match the place FitToScreen gives Pic1.
    const Piece pieces[] = {
        {0, 0, 120, 300, 0, 0, 120, 300},
        {120, 0, W - 240, 300, 120, 0, 120, 300},
        {W - 120, 0, 120, 300, 570, 0, 120, 300},
        {0, 300, 120, H - 420, 0, 300, 120, 2880},
        {W - 120, 300, 120, H - 420, 570, 300, 120, 2880},
        {0, H - 120, 120, 120, 0, 3180, 120, 120},
        {120, H - 120, W - 240, 120, 120, 3180, 120, 120},
        {W - 120, H - 120, 120, 120, 570, 3180, 120, 120},
    };
    if (!pic.Empty())
        for (const Piece& p : pieces)
            f.PaintPicture(pic, p.dx, p.dy, p.dw, p.dh, p.sx, p.sy, p.sw, p.sh);

    if (!f.Icon().Empty()) {
        k.ImgIcon.SetPicture(f.Icon());
        k.ImgIcon.SetStretch(true);
        k.ImgIcon.Move(50, 50, 240, 240);
    }
    // Placed from the right edge inwards: the minimise button's place depends on the close
    // button's, and the drag bar's width on the minimise button's.
    plat::Image& close = k.ImgClose[0];
    close.SetLeft(f.ScaleWidth() - close.Width() - 70);
    close.SetTop(25);
    close.SetPicture(k.ImgClose[1].Picture());
    close.ZOrder(0);
    plat::Image& min = k.ImgMin[0];
    min.SetLeft(close.Left() - min.Width() - 30);
    min.SetTop(25);
    min.SetPicture(k.ImgMin[1].Picture());
    min.ZOrder(0);
    k.LbMove.Move(290, 0, min.Left() - 290, close.Height() + 50);
    k.lcaption.Move(300, 25);
    k.lcaption.SetForeColor(plat::RGB(255, 255, 255));
}

void RestoreChromePictures(Client& c) {
    // Runs on each mouse move over the form, so it returns at once unless a hover picture is up.
    if (c.window.ChromeNormal != 0) return;
    WindowControls& k = Chrome(c);
    c.window.ChromeNormal = -1;
    k.ImgClose[0].SetPicture(k.ImgClose[1].Picture());
    k.ImgMin[0].SetPicture(k.ImgMin[1].Picture());
}

void ImgClose_Click(Client& c, int index) {
    if (index != 0) return;
    AnNiu_Click(c, 8);
}
void ImgClose_MouseDown(Client& c, int index, int /*button*/) {
    if (index != 0) return;
    WindowControls& k = Chrome(c);
    k.ImgClose[0].SetPicture(k.ImgClose[3].Picture());
}
void ImgClose_MouseMove(Client& c, int index) {
    // Only the first move swaps the picture; the 0 set below makes later moves return here.
    if (index != 0 || c.window.ChromeNormal != -1) return;
    WindowControls& k = Chrome(c);
    k.ImgClose[0].SetPicture(k.ImgClose[2].Picture());
    c.window.ChromeNormal = 0;
}
void ImgClose_MouseUp(Client& c, int index) {
    if (index != 0) return;
    WindowControls& k = Chrome(c);
    k.ImgClose[0].SetPicture(k.ImgClose[2].Picture());
}

void ImgMin_Click(Client& c, int index) {
    if (index != 0) return;
    AnNiu_Click(c, 4);
    MainFormOf(c).SetWindowState(plat::vbMinimized);
}
void ImgMin_MouseDown(Client& c, int index, int /*button*/) {
    if (index != 0) return;
    WindowControls& k = Chrome(c);
    k.ImgMin[0].SetPicture(k.ImgMin[3].Picture());
}
void ImgMin_MouseMove(Client& c, int index) {
    if (index != 0 || c.window.ChromeNormal != -1) return;
    WindowControls& k = Chrome(c);
    k.ImgMin[0].SetPicture(k.ImgMin[2].Picture());
    c.window.ChromeNormal = 0;
}
void ImgMin_MouseUp(Client& c, int index) {
    if (index != 0) return;
    WindowControls& k = Chrome(c);
    k.ImgMin[0].SetPicture(k.ImgMin[2].Picture());
}

void LbMove_MouseDown(Client& c, int button) {
    if (button != 1) return;
    HidePopup(c, Popup::Talk);
    HidePopup(c, Popup::huifu);
    WindowControls& k = Chrome(c);
    k.LbMove.SetMousePointer(plat::vbSizeAll);
    // The press gave the label the mouse capture; it must be released or the window's own move
    // loop would not get the mouse.
    c.platform.desktop->ReleaseCapture();
    MainFormOf(c).SendMessage(plat::win::WM_SYSCOMMAND, plat::win::SC_DRAGMOVE, 0);
}

void LbMove_MouseMove(Client& c) {
    Chrome(c).LbMove.SetMousePointer(plat::vbArrow);
    RestoreChromePictures(c);
}

void MainForm_Form_MouseMove(Client& c) {
    RestoreChromePictures(c);
}

} // namespace qm
