/*
 * Creates the extra controls of the main window, the skinned frame and the seat-shuffle display,
 * with their pictures and starting places. The shuffle controls start hidden and the timer gets
 * just its interval, because StartSeatShuffle shows and enables them. The frame buttons keep their
 * alternative pictures in hidden images beside the button.
 */
#include "window/window_controls.h"

#include "client/client.h"
#include "table/design_pictures.h"
#include "table/pictures.h"
#include "window/exit_windows.h"

namespace qm {

namespace {

plat::Picture DesignPicture(int id) {
    return DecodeResourcePicture(id, design::DesignPictureType);
}

// A hidden image that merely stores a picture for one state of a frame button.
void Holder(plat::Image& im, int id) {
    im.SetPicture(DesignPicture(id));
    im.SetVisible(false);
}

} // namespace

WindowState::WindowState() = default;
WindowState::~WindowState() = default;
// Defined here, where WindowControls and the exit windows are complete types; destroying their
// unique_ptr members needs that, and the header only declares them.
WindowParts::WindowParts() = default;
WindowParts::~WindowParts() = default;

// The shuffle picture and label are children of f.Pic1, so their coordinates are relative to the
// table; the frame controls are children of the window and use twips.
WindowControls::WindowControls(MainForm& f, plat::Loop& loop)
    : Skin(f, "Skin"), ImgIcon(f, "ImgIcon"), ImgClose(f, "ImgClose"), ImgMin(f, "ImgMin"), LbMove(f, "LbMove"),
      lcaption(f, "lcaption"), ImgShuffle(f.Pic1, "ImgShuffle"), LblShuffle(f.Pic1, "LblShuffle"), TimerShuffle(loop) {
    Skin.SetPicture(DesignPicture(design::SkinFrame));
    Skin.SetVisible(false);
    ImgIcon.SetPicture(DesignPicture(design::WindowIcon));
    ImgIcon.SetStretch(true);
    ImgIcon.Move(50, 50, 240, 240);
    // Element 0 is the button the user sees; elements 1 to 3 hold its normal, hover and pressed
    // pictures.
    plat::Image& close = ImgClose.Design(0);
    close.SetPicture(DesignPicture(design::CloseNormal));
    Holder(ImgClose.Design(1), design::CloseNormal);
    Holder(ImgClose.Design(2), design::CloseHover);
    Holder(ImgClose.Design(3), design::ClosePressed);
    plat::Image& min = ImgMin.Design(0);
    min.SetPicture(DesignPicture(design::MinimizeNormal));
    Holder(ImgMin.Design(1), design::MinimizeNormal);
    Holder(ImgMin.Design(2), design::MinimizeHover);
    Holder(ImgMin.Design(3), design::MinimizePressed);
    // Placed beyond the table until the frame is painted; the table covers them on an unframed window.
    close.Move(0, 0);
    min.Move(0, 0);
    LbMove.SetBackStyle(0);
    LbMove.Move(290, 0, 0, 0);
    lcaption.SetBackStyle(0);
    lcaption.SetForeColor(plat::RGB(255, 255, 255));
    lcaption.SetFontSize(9);
    lcaption.Move(300, 25, 6000, 270);
    // Copied once, so the form's caption must be set before this constructor runs.
    lcaption.SetCaption(f.Caption());
    f.SetIcon(DesignPicture(design::WindowIcon));

    ImgShuffle.SetStretch(true);
    ImgShuffle.SetPicture(DesignPicture(design::ShufflePanel));
    // A starting place; PlaceSeatShuffle later moves picture and label according to the window
    // scale.
    ImgShuffle.Move(352, 300, 320, 90);
    ImgShuffle.SetVisible(false);
    LblShuffle.SetBackStyle(0);
    LblShuffle.SetForeColor(plat::RGB(255, 255, 0));
    LblShuffle.SetFontSize(14);
    LblShuffle.Move(392, 330, 260, 30);
    LblShuffle.SetVisible(false);
    TimerShuffle.SetInterval(300);
}

} // namespace qm
