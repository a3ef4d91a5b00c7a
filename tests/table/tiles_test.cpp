/*
 * Pins down the small conversions behind seats and tiles with tables of inputs and expected
 * results. A seat is handled either as a bit (1, 2, 4, 8) or as an index (0 to 3), and the views
 * are computed from these; a tile code holds a suit bit and a rank, with flags added above them.
 */
#include <gtest/gtest.h>

#include "platform/core/runtime_error.h"
#include "table/tiles.h"

namespace qm {
namespace {

// The index is the number of integer halvings: 12 goes to 6, 3, 1, which gives 3. Both 0 and 1
// need none, so index 0 does not prove that a seat bit was set.
TEST(SeatIndexTest, HalvingsUntilOneOrLess) {
    struct Case {
        int value, index;
    } cases[] = {{1, 0}, {2, 1}, {4, 2}, {8, 3}, {0, 0}, {16, 4}, {3, 1}, {12, 3}, {255, 7}, {128, 7}};
    for (auto [value, index] : cases)
        EXPECT_EQ(SeatIndex(static_cast<Byte>(value)), index) << "value " << value;
}

// 7 gives 128, the highest bit a Byte holds; 8 would need 256 and raises Overflow instead of
// wrapping to 0.
TEST(SeatBitTest, PowersOfTwoAndOverflow) {
    struct Case {
        int n, bit;
    } cases[] = {{0, 1}, {1, 2}, {2, 4}, {3, 8}, {7, 128}};
    for (auto [n, bit] : cases)
        EXPECT_EQ(SeatBit(static_cast<Byte>(n)), bit) << "n " << n;
    for (int n = 0; n <= 3; ++n)
        EXPECT_EQ(SeatIndex(SeatBit(static_cast<Byte>(n))), n);
    try {
        SeatBit(8);
        FAIL() << "SeatBit(8) must raise";
    } catch (const plat::RuntimeError& e) {
        EXPECT_EQ(e.Number(), plat::ErrNo::Overflow);
    }
}

// The view is the own index minus the other seat's index, modulo 4. Own bit 4 (index 2) and seat
// bit 8 (index 3) give -1, so view 3.
TEST(ViewPositionTest, SeenFromTheOwnSeat) {
    struct Case {
        int ownBit, seatBit, view;
    } cases[] = {
        {4, 1, 2}, {4, 8, 3}, {4, 4, 0}, {4, 2, 1}, // own seat index 2
        {1, 1, 0}, {1, 2, 3}, {1, 4, 2}, {1, 8, 1}, // own seat index 0
        {8, 1, 3}, {8, 2, 2}, {8, 4, 1}, {8, 8, 0}, // own seat index 3
        {2, 1, 1}, {2, 8, 2},
    };
    for (auto [own, seat, view] : cases) {
        EXPECT_EQ(ViewOfSeat(static_cast<Byte>(own), static_cast<Byte>(seat)), view) << own << " sees " << seat;
        EXPECT_EQ(ViewPosition(SeatIndex(static_cast<Byte>(own)), SeatIndex(static_cast<Byte>(seat))), view);
    }
}

TEST(TileNameTest, AllThirtyFourTiles) {
    const char* honours[] = {"东风", "南风", "西风", "北风", "红中", "发财", "白板"};
    for (int r = 1; r <= 7; ++r)
        EXPECT_EQ(TileName(static_cast<Integer>(r), SuitHonours), honours[r - 1]);
    const char* digits[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    struct Suit {
        Integer bit;
        const char* word;
    } suits[] = {{SuitBamboo, "条"}, {SuitChars, "万"}, {SuitDots, "筒"}};
    // Starts at 7 for the honours checked above; three suits of nine bring it to 34.
    int count = 7;
    for (auto [bit, word] : suits)
        for (int r = 1; r <= 9; ++r, ++count)
            EXPECT_EQ(TileName(static_cast<Integer>(r), bit), std::string(digits[r - 1]) + word);
    EXPECT_EQ(count, 34);
    // Through the code: the suit and rank fields of the tile code.
    EXPECT_EQ(TileName(TileRank(0x15), TileSuit(0x15)), "红中");
    // The high digit is the suit bit and the low digit the rank: 0x43 is suit 4, rank 3.
    EXPECT_EQ(TileName(TileRank(0x43), TileSuit(0x43)), "3万");
    EXPECT_EQ(TileName(TileRank(0x89), TileSuit(0x89)), "9筒");
}

// Honours end at rank 7, and a suit must be exactly one known bit: 3 and 12 combine two bits and
// get an empty name.
TEST(TileNameTest, NoNameOutsideTheSet) {
    struct Case {
        Integer rank, suit;
    } cases[] = {{8, 1}, {0, 1}, {1, 16}, {1, 0}, {1, 3}, {5, 12}};
    for (auto [rank, suit] : cases)
        EXPECT_EQ(TileName(rank, suit), "") << rank << "/" << suit;
}

TEST(TileFlagsTest, FlagsKeepTheCode) {
    EXPECT_EQ(MakeTile(SuitBamboo, 5) | DiscardTileFlag, 0x4025);
    EXPECT_EQ(MakeTile(SuitDots, 9) | OperationTileFlag, 0x2089);
    // No operation uses the bit of value 2, hence 0xFD and not 0xFF.
    EXPECT_EQ(OpPass | OpChi | OpPeng | OpKong | OpConcealedKong | OpAddedKong | OpHu, 0xFD);
}

} // namespace
} // namespace qm
