// Kongs of any seat inside ShowCall: the kong table the settlement reads, the count of replacement draws and the
// wall tail that shifts one stack for every second kong, the table change of the exposed, concealed and added
// kong per view, and the restack of the left seat's tiles laid aside after an added kong.
#pragma once
#include "platform/core/vb.h"
#include "platform/core/vb_array.h"
#include "table/tiles.h"

namespace qm {

struct Client;
using plat::Integer;

// Base of the op's section in KongTable (0 exposed, 9 added, 18 concealed) and the element of tiles it records.
int KongSection(Integer op);
int KongTileIndex(Integer op);
// False when the seat's section of that kind already holds its four kongs (a fifth would overwrite the next
// section's count).
bool KongTableHasRoom(const Client& c, Integer op, int view);

// The bookkeeping of one kong (op 16, 32 or 64) of the view.
void RecordKong(Client& c, Integer op, int view, const CallTiles& tiles);

// Exposed (16) or concealed (32) kong laid out. For the own seat `slot` is the first of its kong tiles.
void ShowKong(Client& c, Integer op, int view, CallTiles& tiles, Integer slot);
// Added kong (64): the added tile onto the seat's peng of it. For the own seat `slot` holds the added tile.
void ShowAddedKong(Client& c, int view, CallTiles& tiles, Integer slot);
// The left seat's first slots and aside tiles restacked after its added kong.
void RestackLeftAside(Client& c);
// True when the left seat's aside counts and pictures can be restacked.
bool LeftAsideFits(const Client& c);

} // namespace qm
