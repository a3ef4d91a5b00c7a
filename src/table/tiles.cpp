/*
 * Stateless conversions between seat bits, seat indexes, screen positions and tile names.
 */
#include "table/tiles.h"

#include "platform/core/runtime_error.h"

namespace qm {

Byte SeatIndex(Byte value) {
    Byte n = 0;
    unsigned v = value;
    while (v > 1) {
        v /= 2;
        ++n;
    }
    return n;
}

Byte SeatBit(Byte n) {
    if (n >= 8) plat::Raise(plat::ErrNo::Overflow, "Overflow: seat bit of " + std::to_string(n));
    return static_cast<Byte>(1u << n);
}

Integer ViewPosition(Byte ownSeatIndex, Byte seatIndex) {
    // Adding 4 keeps the difference of two indexes 0 to 3 positive, and the mask wraps it: own 3
    // and seat 0 give 7 & 3 = 3, the right; own 0 and seat 3 give 1, the left.
    return static_cast<Integer>((ownSeatIndex + 4 - seatIndex) & 3);
}

Integer ViewOfSeat(Byte ownSeatBit, Byte seatBit) {
    return ViewPosition(SeatIndex(ownSeatBit), SeatIndex(seatBit));
}

std::string TileName(Integer rank, Integer suitBit) {
    static const char* const kHonours[] = {"东风", "南风", "西风", "北风", "红中", "发财", "白板"};
    switch (suitBit) {
    case SuitHonours:
        if (rank >= 1 && rank <= 7) return kHonours[rank - 1];
        return "";
    case SuitBamboo:
        return std::to_string(rank) + "条";
    case SuitChars:
        return std::to_string(rank) + "万";
    case SuitDots:
        return std::to_string(rank) + "筒";
    default:
        return "";
    }
}

} // namespace qm
