// The watch-only table's deal and draw: tile pictures taken off the wall ring into a seat's hand, the watched
// seat's face up when its hand is shown to the watcher, every other hand face down.
#pragma once
#include "platform/core/vb.h"
#include "table/tiles.h"

namespace qm {

struct Client;
using plat::Byte;
using plat::Integer;

// One delivery to the seat (bit): count 4 a deal round (the watched seat's tiles in tiles(0..3)), 1 a single tile
// (tiles(3)); the watched seat's elements read are rewritten to their low byte and then to the tile's face offset.
// A delivery past the hand's 18 slots, another count, or a shown tile that is no tile is dropped before anything
// changes. A run-time error restores the hall window and ends the program.
void WatchGiveTiles(Client& c, Byte seat, Byte count, TileArgs& tiles);

} // namespace qm
