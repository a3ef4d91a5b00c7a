// The watched seat's shown hand following a claim or kong: the meld's hand tiles leave the concealed run for the
// next meld triple and the rest of the run closes up, each picture shifted by the slots it moved. They run inside
// WatchShowCall after it has advanced the seat's counters for the new meld (so they work out the run as it stood
// before the claim from them) and before it places, turns and stacks the meld's pictures. View 0 only.
#pragma once
#include "platform/core/vb.h"

namespace qm {

struct Client;
using plat::Byte;
using plat::Integer;

// Chi with the two hand tiles `tile` and `tile2`; the claimed discard (LastTile, LastTileImage) ends the triple.
void WatchMeldChi(Client& c, Byte tile, Byte tile2);
// Peng with the first adjacent pair of `tile`.
void WatchMeldPeng(Client& c, Byte tile);
// Kong on a discard: the three hand tiles from the first `tile`; the discard stays LastTileImage for the caller.
void WatchMeldKong(Client& c, Byte tile);
// Concealed kong: the four tiles from the first `tile`; the fourth becomes LastTileImage.
void WatchMeldConcealedKong(Client& c, Byte tile);
// One tile added to a peng or laid aside: it moves to slot MeldEnd - 2, which carries it.
void WatchMeldAddKong(Client& c, Byte tile);

// True when the watched seat's run as it stands now (before the counters advance) holds what the operation takes
// (a chi's second tile right of its first) and every slot the procedure touches is one of the 18.
bool WatchMeldFits(const Client& c, Integer op, Byte tile, Byte tile2);

} // namespace qm
