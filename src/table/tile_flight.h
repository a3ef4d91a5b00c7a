// The millisecond wait that keeps the window responsive, the arc along which a tile picture flies inside
// another seat's hand, and restoring or minimising the game hall's window.
#pragma once
#include "platform/core/vb.h"

namespace qm {

struct Client;
using plat::Integer;

// Returns after ms milliseconds of the monotonic clock, processing window messages meanwhile (timers, socket
// events and clicks run inside it). 0 or less returns at once without processing anything.
void Delay(Client& c, Integer ms);

// Moves MJ_Image(image) from (X1, Y1) to (X2, Y2) of FlyPath(view) along that view's arc (1 left, 2 top, 3 right)
// and returns when it has arrived. X2 = X1 (no arc) and any other view are the run-time error.
void FlyTile(Client& c, Integer view, Integer image);

// Restores (minimises) the hall window found by its caption HallTitle and waits until the hall has handled it.
// A hall caption of blanks only does nothing; a hall window that is gone ends the program at once.
void RestoreHallWindow(Client& c);
void MinimizeHallWindow(Client& c);

} // namespace qm
