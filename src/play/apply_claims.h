// The own confirmed melds drawn on the hand: the claim's tiles, waiting in the next meld triple since the claim
// was sent, go to the meld row with their faces, a kong gets its fourth tile on top, and the concealed run is
// re-laid so that it is contiguous again, in its old order, once ShowCall has advanced the hand's counters.
#pragma once
#include "platform/core/vb.h"
#include "platform/core/vb_array.h"
#include "table/tiles.h"

namespace qm {

struct Client;
using plat::Integer;

// Chi of the concealed slots first < second with the tile in play; faces from the confirmation's tiles.
void ApplyMyChi(Client& c, Integer first, Integer second, CallTiles& tiles);
// Peng with the first concealed pair of tiles(0); tiles(0) is cut to its low byte.
void ApplyMyPeng(Client& c, CallTiles& tiles);
// Kong on the discard of the three equal concealed tiles from the slot; the discard lies on top.
void ApplyMyKong(Client& c, Integer slot, CallTiles& tiles);
// Concealed kong of the four equal concealed tiles from the slot: three backs, the fourth face up on them.
void ApplyMyConcealedKong(Client& c, Integer slot, CallTiles& tiles);
// Added kong from the concealed slot: the added tile becomes the tile in play and the run closes up.
void ApplyMyAddKong(Client& c, Integer slot);

// Meld and standing sizes of the own hand (scaled, rounded).
Integer OwnMeldWidth(const Client& c);
Integer OwnMeldHeight(const Client& c);
Integer OwnStandWidth(const Client& c);
Integer OwnStandHeight(const Client& c);

} // namespace qm
