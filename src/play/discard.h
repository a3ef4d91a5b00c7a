// The server's announcement of a discard by any seat: the tile is recorded and spoken in the discarder's voice;
// another seat's tile is taken out of its face-down hand, shown open beside it for a moment and put in the table
// centre, where it waits for the next delivery to lay it into the pool.
#pragma once
#include <string>

#include "platform/core/vb.h"

namespace qm {

struct Client;
using plat::Byte;
using plat::Integer;

// The voice clip of a discarded tile: the suit digit (万 8, 筒 4, the reverse of the tile code) and the rank.
std::string DiscardVoiceClip(Integer tile);

// A discard from inside a hand of fewer than two concealed tiles is refused before anything changes. From the
// recorded discarder on, a run-time error restores the hall window and ends the program; a table reset during
// one of the waits stops the procedure there.
void OnTileDiscarded(Client& c, Byte seat, Integer tile);

} // namespace qm
