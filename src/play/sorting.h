// The table's display order of a plain list of tiles, and the wild-tile indicator riding on the back end of the
// wall once the replacement draws have reached it.
#pragma once
#include <span>

#include "platform/core/vb.h"

namespace qm {

struct Client;
using plat::Byte;
using plat::Integer;

// Sorts tiles(0) .. tiles(count - 1) in place: suits 筒, 万, 条, honours, ranks ascending, 0 behind every tile.
// A count beyond the list restores the hall window and ends the program.
void SortTiles(Client& c, std::span<Integer> tiles, Byte count);
// Draws MJ_Image(picture) as the indicator, face up on the tile the back pointer names next. A run-time error
// restores the hall window and ends the program.
void DrawIndicatorTile(Client& c, Integer& picture);

} // namespace qm
