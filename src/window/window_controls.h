// Controls of the main window that the window folder adds to the design: the skinned frame (frame picture,
// icon, close and minimise buttons with their picture holders, drag bar, caption), the seat-shuffle text and its
// panel, and the shuffle timer. They live as long as the main window.
#pragma once
#include "platform/core/timer.h"
#include "platform/ui/control_array.h"
#include "platform/ui/controls.h"
#include "window/main_form.h"

namespace qm {

struct WindowControls {
    explicit WindowControls(MainForm& f, plat::Loop& loop);

    // Skinned frame, on the window itself (twips).
    plat::Image Skin;
    plat::Image ImgIcon;
    plat::ControlArray<plat::Image> ImgClose; // (0) the button, (1) normal, (2) hover, (3) pressed
    plat::ControlArray<plat::Image> ImgMin;
    plat::Label LbMove;
    plat::Label lcaption;

    // Seat shuffle, in the table area.
    plat::Image ImgShuffle;
    plat::Label LblShuffle;
    plat::Timer TimerShuffle;
};

} // namespace qm
