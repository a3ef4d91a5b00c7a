// Hand arranging: the first tiles of a seat's concealed run ordered by suit and rank with the wild tiles in front,
// and each slot's picture given the face of the tile that now lies in it. Tiles never move on the screen: codes
// move between slots, the slots keep their pictures.
#pragma once
#include "platform/core/vb.h"

namespace qm {

struct Client;
using plat::Byte;
using plat::Integer;

// Arranges slots FirstConcealed .. FirstConcealed + n - 1 of the view (n = ConcealedCount for the whole run,
// ConcealedCount - 1 to leave the tile just drawn where it is).
void SortHand(Client& c, Byte view, Integer n);
void ArrangeHand(Client& c, Byte view, Integer n);

} // namespace qm
