// The watch-only table's discards: a live discard of any seat, spoken, shown large in the table centre for a
// second and laid into its pool, and the face-down discards a seat had made before the watcher joined the hand.
#pragma once
#include "link/restore.h"
#include "platform/core/vb.h"
#include "table/tiles.h"

namespace qm {

struct Client;
using plat::Byte;
using plat::Integer;

// The discard of the seat (bit) announced by the server; `lastImage` is not used (the procedure picks the
// picture from the discarder's hand). A discard that is not a real tile, or from a hand without concealed tiles,
// is dropped before anything changes; after the voice a failing step is skipped and the rest goes on.
void WatchShowDiscard(Client& c, Byte seat, Integer tile, Integer lastImage);

// Lays EarlierDiscardCount(view) backs into each seat's pool from the next pictures of the wall ring, stopping
// quietly once WallTaken passes WallLimit. A run-time error restores the hall window and ends the program.
void WatchShowEarlierDiscards(Client& c);

} // namespace qm
