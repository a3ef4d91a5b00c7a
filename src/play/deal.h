// Tiles taken from the wall into a hand: the deal in groups of four, the single tiles that end it, every draw and
// every replacement draw after a kong. Each delivery first lays the discard still lying in the table centre into
// its discarder's pool.
#pragma once
#include "platform/core/vb.h"
#include "platform/core/vb_array.h"
#include "table/tiles.h"

namespace qm {

struct Client;
using plat::Byte;
using plat::Integer;

// One delivery to the seat: count 4 (a deal group, the own tiles in tiles(0..3)) or 1 (one tile, the own tile in
// tiles(3), or in tiles(0) when tiles(3) holds none); only the low byte of an element is a tile code. A delivery
// that would take a hand past its 18 slots, or give the own hand a non-tile, is refused before anything changes
// but the replacement-draw flags, which are cleared. A run-time error restores the hall window and ends the
// program.
void OnTilesReceived(Client& c, Byte seat, Byte count, TileArgs& tiles);

// The own tile of a single delivery: tiles(3) when it is a tile, else tiles(0).
Integer DrawnTile(const TileArgs& tiles);

// Lays the discard in the table centre into the pool of its discarder and moves the pool cursor on (the first step
// of every delivery). False when there is none to lay.
bool LayDiscardIntoPool(Client& c);

// The back pointer's step after a replacement draw: the two tiles of a stack, then the stack before; the
// indicator's tile is skipped and from then on rides on the back end of the wall.
void StepWallBack(Client& c);

} // namespace qm
