// How a tile, a seat and a claim are written everywhere in the client: tile codes and their wire flags,
// seat bits, seat indexes and view positions, the operation bits and the hand-slot states.
#pragma once
#include <string>

#include "platform/core/vb.h"
#include "platform/core/vb_array.h"

namespace qm {

using plat::Byte;
using plat::Integer;
using plat::Long;
using plat::Single;

// The tiles a deal or draw packet gives a seat, and the three tiles of a claim.
using TileArgs = plat::VbArray<Integer, 0, 3>;
using CallTiles = plat::VbArray<Integer, 0, 2>;

// Tile code = suit bit * 16 + rank; 0 is no tile (it ends a shorter list of codes).
constexpr Integer SuitHonours = 1; // ranks 1-7: east, south, west, north wind, red, green, white dragon
constexpr Integer SuitBamboo = 2;  // 条, ranks 1-9
constexpr Integer SuitChars = 4;   // 万, ranks 1-9
constexpr Integer SuitDots = 8;    // 筒, ranks 1-9
constexpr Integer NoTile = 0;

constexpr Integer MakeTile(Integer suitBit, Integer rank) {
    return static_cast<Integer>(suitBit * 16 + rank);
}
constexpr Integer TileSuit(Integer code) {
    return static_cast<Integer>((code >> 4) & 15);
}
constexpr Integer TileRank(Integer code) {
    return static_cast<Integer>(code & 15);
}

// A tile sent to the server travels in a 16-bit argument with one of these flags Or-ed in.
constexpr Integer DiscardTileFlag = 0x4000;
constexpr Integer OperationTileFlag = 0x2000;

// Operation bits: the claim a command names and the claims a prompt allows (`AllowedOps`).
constexpr Integer OpPass = 1;
constexpr Integer OpChi = 4;
constexpr Integer OpPeng = 8;
constexpr Integer OpKong = 16; // kong on a discard
constexpr Integer OpConcealedKong = 32;
constexpr Integer OpAddedKong = 64; // also a single red dragon or wild tile laid aside
constexpr Integer OpHu = 128;

// Hand-slot states (`SlotState`).
constexpr Integer SlotEmpty = 0;
constexpr Integer SlotConcealed = 1;
constexpr Integer SlotChi = 2;
constexpr Integer SlotPeng = 3;
constexpr Integer SlotExposedKong = 4;
constexpr Integer SlotConcealedKong = 5;
constexpr Integer SlotAddedKong = 6;

// The number of halvings until the value is 1 or less: 1, 2, 4, 8 give 0..3; the index of the highest bit
// of any other value; 0 for 0 and 1. Also used on suit bits (the suit index).
Byte SeatIndex(Byte value);
// 2 to the power n; n of 8 or more does not fit a byte and is the run-time error (Overflow).
Byte SeatBit(Byte n);
// Where a seat sits on the screen seen from the own seat: 0 bottom, 1 left, 2 top, 3 right.
Integer ViewPosition(Byte ownSeatIndex, Byte seatIndex);
// The view position of a seat bit, seen from the own seat bit.
Integer ViewOfSeat(Byte ownSeatBit, Byte seatBit);

// "东风" .. "白板" for honours, the rank followed by "条", "万" or "筒" for the suits, "" for anything else.
std::string TileName(Integer rank, Integer suitBit);

} // namespace qm
