// State owned by the game window.
// Only the fields the table layer needs so far; the window adds the rest of its state here.
#pragma once
#include <string>

#include "platform/core/vb.h"
#include "platform/core/vb_array.h"

namespace qm {

struct WindowState {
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
};

} // namespace qm
