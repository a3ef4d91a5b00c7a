// The hands made public at the end of a hand: the other seats' concealed tiles are collected message by message,
// and the message that completes the last of them lays out all four hands face up, each other hand sorted in
// its own orientation, the winner's discard after the winning hand.
#pragma once
#include "platform/core/vb.h"
#include "platform/core/vb_array.h"
#include "table/tiles.h"

namespace qm {

struct Client;
using plat::Byte;
using plat::Integer;

// seat: the revealed seat's bit; tiles: four tile codes, taken from tiles(3) downwards while the seat still has
// tiles shown as backs. A message whose taken codes are no tiles, or that would run past the seat's 18 slots, is
// refused before anything changes.
void RevealHand(Client& c, Byte seat, TileArgs& tiles);

// Tiles collected so far for the view (1..3): up to the first 0 of RevealedTiles, at most 14.
int RevealedCount(const Client& c, int view);

} // namespace qm
