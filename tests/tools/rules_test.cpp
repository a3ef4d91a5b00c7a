/*
 * Pins the tile rules by example: which tiles an indicator makes wild, when a hand is complete,
 * what a bot discards or may claim, and which flag bytes a win carries. A tile is a one-byte code
 * with its group in the high nibble and its number in the low one; honours have the high nibble 1.
 */
#include "rules.h"

#include <gtest/gtest.h>

namespace tablesim {
namespace {

TEST(TablesimRules, WildTilesFollowTheIndicator) {
    WildSet winds = WildTilesOf(0x13);
    for (Tile t : {0x11, 0x12, 0x13, 0x14})
        EXPECT_TRUE(IsWild(winds, t));
    // Winds and dragons are separate groups although their codes run on from 0x14 to 0x15.
    EXPECT_FALSE(IsWild(winds, 0x15));
    // Nine and one are neighbours.
    EXPECT_EQ(WildArgsOf(0x29), (std::array<Tile, 3>{0x28, 0x21, 0x29}));
    // The order is lower neighbour, upper neighbour, indicator; below 0x81 the count wraps to
    // 0x89.
    EXPECT_EQ(WildArgsOf(0x81), (std::array<Tile, 3>{0x89, 0x82, 0x81}));
    WildSet dragons = WildTilesOf(0x16);
    for (Tile t : {0x15, 0x16, 0x17})
        EXPECT_TRUE(IsWild(dragons, t));
    EXPECT_FALSE(IsWild(dragons, 0x11));
    // 34 kinds of tile, four of each.
    EXPECT_EQ(FullSet().size(), 136u);
}

TEST(TablesimRules, CompleteHandsWithAndWithoutWildTiles) {
    WildSet none{};
    WildSet fives = WildTilesOf(0x85); // 4, 5, 6 筒 are wild
    struct Case {
        const char* name;
        std::vector<Tile> hand;
        const WildSet* wilds;
        bool complete;
    };
    // A complete hand is sets of three plus one pair, hence 14 or 5 tiles here. In the wild cases
    // 0x85 stands in for the missing 0x23, and 0x84 with 0x86 forms a pair although the two
    // differ.
    const Case cases[] = {
        {"runs, triplets and a pair",
         {0x21, 0x22, 0x23, 0x44, 0x45, 0x46, 0x11, 0x11, 0x11, 0x89, 0x89, 0x89, 0x15, 0x15},
         &none,
         true},
        {"one tile off",
         {0x21, 0x22, 0x24, 0x44, 0x45, 0x46, 0x11, 0x11, 0x11, 0x89, 0x89, 0x89, 0x15, 0x15},
         &none,
         false},
        {"no run across suits", {0x28, 0x29, 0x41, 0x15, 0x15}, &none, false},
        {"a wild tile fills the gap",
         {0x21, 0x22, 0x85, 0x44, 0x45, 0x46, 0x11, 0x11, 0x11, 0x89, 0x89, 0x89, 0x15, 0x15},
         &fives,
         true},
        {"two wild tiles make the pair", {0x21, 0x22, 0x23, 0x84, 0x86}, &fives, true},
        {"wrong size", {0x21, 0x22, 0x23}, &none, false},
        {"a code that is no tile", {0x21, 0x22, 0x23, 0x3A, 0x3A}, &none, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsCompleteHand(c.hand, *c.wilds), c.complete) << c.name;
}

TEST(TablesimRules, BotsKeepWildTilesAndDropLoneHonours) {
    WildSet fives = WildTilesOf(0x85);
    std::vector<Tile> hand = {0x85, 0x21, 0x22, 0x23, 0x17, 0x44, 0x44};
    // The result is an index into the hand, not a tile. 0x17 is the only tile that is neither wild
    // nor part of a run or pair.
    EXPECT_EQ(hand[ChooseDiscard(hand, fives)], 0x17);
    std::vector<Tile> allWild = {0x84, 0x85};
    // With nothing but wild tiles the index must still be valid.
    EXPECT_LT(ChooseDiscard(allWild, fives), allWild.size());
    // Each option holds the two tiles taken from the hand: 23 with 24, 24 with 26, and 26 with 27
    // around the claimed 25.
    auto chi = ChiOptions({0x23, 0x24, 0x26, 0x27}, 0x25);
    ASSERT_EQ(chi.size(), 3u);
    EXPECT_EQ(chi[0], (std::pair<Tile, Tile>{0x23, 0x24}));
    EXPECT_TRUE(ChiOptions({0x12, 0x13}, 0x11).empty()); // no chi of honours
}

TEST(TablesimRules, WinFlagsNameOnlyWhatHappened) {
    // Byte 0's nibbles are the settlement sheet's win kind: high 2 天胡, low 1 杠开, low 2 暗杠杠开.
    struct Case {
        WinDraw draw;
        std::array<std::uint8_t, 4> flags;
    };
    // A win on a discard and a plain self-draw both give four zero bytes, so the flags alone do
    // not tell them apart.
    const Case cases[] = {
        {WinDraw::Discard, {0, 0, 0, 0}},
        {WinDraw::Plain, {0, 0, 0, 0}},
        {WinDraw::AfterKong, {0x01, 0, 0, 0}},
        {WinDraw::AfterConcealedKong, {0x02, 0, 0, 0}},
        {WinDraw::DealersFirstTiles, {0x20, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WinFlags(c.draw), c.flags) << static_cast<int>(c.draw);
}

} // namespace
} // namespace tablesim
