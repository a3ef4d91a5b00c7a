// The dice roll, the wild-tile indicator turned face up in the wall, and the gap opened behind a run of stacks.
#pragma once
#include "platform/core/vb.h"
#include "platform/core/vb_array.h"

namespace qm {

struct Client;
using plat::Integer;

using DiceArray = plat::VbArray<Integer, 0, 3>;

// Shows the two big dice tumbling and stopping on dice(0), dice(1), then (rolls >= 2) on dice(2), dice(3). Every
// element that holds 0 becomes 1 first. A value outside 1..6 is the run-time error, for the caller's handler.
// When the table is reset during one of its waits it stops where it is.
void RollDice(Client& c, DiceArray& dice, Integer rolls);
// Turns the indicator tile face up at its wall position, in the orientation of its side. A run-time error
// restores the hall window and ends the program.
void ShowIndicatorFace(Client& c, Integer& position);
// Moves the pictures at position, position - 1, ... (count of them) two stacks along the side, opening a gap of
// two stacks behind them, and restacks the side. The run lies on that one side; a side outside 0..3 does nothing.
void OpenWallGap(Client& c, Integer side, Integer count, Integer position);

} // namespace qm
