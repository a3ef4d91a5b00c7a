/*
 * Moves the two draw pointers round the wall ring, the back one skipping the indicator.
 */
#include "table/table_state.h"

namespace qm {

void AdvanceWallFront(TableState& t) {
    t.WallFront = static_cast<Integer>((t.WallFront + 1) % WallPositions);
}

void AdvanceWallBack(TableState& t) {
    // Adding 133 is minus 3 on the ring: 5 goes to 2, and 1 wraps to 134.
    if (t.WallBack % 2 == 0)
        t.WallBack = static_cast<Integer>(t.WallBack + 1);
    else
        t.WallBack = static_cast<Integer>((t.WallBack + 133) % WallPositions);
    if (t.WallBack == t.IndicatorPos) {
        t.WallBack = static_cast<Integer>((t.WallBack + 1) % WallPositions);
        t.IndicatorShown = plat::VbTrue;
    }
}

} // namespace qm
