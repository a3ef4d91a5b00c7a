// The seat-wind draw of a newly filled table, the compass, and the building of a new hand's wall.
#pragma once
#include "platform/core/vb.h"

namespace qm {

struct Client;
using plat::Integer;

// Four backs in the middle of the table; a random one turns into the wind of the own seat index (0..3), then all
// four go. Blocks twice for half a second (the frame is shown first).
void ShowSeatDraw(Client& c, Integer seat);
// Turns the compass to the own seat (an own seat bit of 0 becomes 1) and shows it; a failing step is skipped.
void ShowCompass(Client& c);
// Shows the wall one stack per side at a time, clears the per-hand kong and settlement tables and counters, and
// tells the hall that a hand started. A run-time error restores the hall window and ends the program; when the
// table is reset during one of its waits it stops where it is.
void BuildWall(Client& c);

// The common end of a table procedure that traps run-time errors: hall window restored, program ended.
[[noreturn]] void EndAfterTableError(Client& c);

} // namespace qm
