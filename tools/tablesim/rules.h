// The small rule set the simulated table plays by: the 136 tiles, the wild tiles of a hand, the complete-hand
// test with wild tiles as jokers, the claims a hand allows and the bots' discard choice.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <utility>
#include <vector>

namespace tablesim {

using Tile = std::uint8_t; // wire code: suit bit × 16 + rank

constexpr int kKinds = 34; // 7 honours, 9 each of 条, 万, 筒

// 0..33 for a valid code (honours 0-6, 条 7-15, 万 16-24, 筒 25-33), -1 otherwise.
int KindOf(Tile code);
Tile CodeOf(int kind);
bool IsSuited(Tile code);

using WildSet = std::array<bool, kKinds>;

// The wild tiles of a hand from its indicator: a suited tile makes itself and its two neighbours wild (9 and 1
// are neighbours), a wind makes the four winds wild, a dragon the three dragons.
WildSet WildTilesOf(Tile indicator);
// The three codes the wild-tile command carries in Arg(1..3); Arg(3) is the indicator itself.
std::array<Tile, 3> WildArgsOf(Tile indicator);
bool IsWild(const WildSet& wilds, Tile code);

// Every tile of the set, four of each kind, in kind order.
std::vector<Tile> FullSet();

// A hand of 3n + 2 concealed tiles that splits into n melds and a pair, wild tiles standing for any tile.
bool IsCompleteHand(const std::vector<Tile>& concealed, const WildSet& wilds);

int CountOf(const std::vector<Tile>& hand, Tile code);

// The two hand tiles of every chi on `tile` that the hand allows (lower tile first), in rank order of the run.
std::vector<std::pair<Tile, Tile>> ChiOptions(const std::vector<Tile>& hand, Tile tile);

// The bot's discard: the index in `hand` of the tile it needs least. Wild tiles are kept; single honours go first,
// then tiles with the fewest neighbours; ties go to the lowest kind.
std::size_t ChooseDiscard(const std::vector<Tile>& hand, const WildSet& wilds);

// What a win was made on, for its win-kind bytes.
enum class WinDraw {
    Discard,            // another seat's discard
    Plain,              // an ordinary own draw
    AfterKong,          // the replacement tile of an exposed or added kong
    AfterConcealedKong, // the replacement tile of a concealed kong
    DealersFirstTiles,  // the dealer's tiles as dealt, before any discard
};
// The four win-kind and pattern bytes the win and the settlement carry. Byte 0: high nibble 2 for a win on the
// dealer's first tiles; low nibble 1 after an exposed or added kong, 2 after a concealed kong. A plain win, on a
// discard or on an own draw, has no name: all four bytes are 0. This table knows no patterns (bytes 1-3).
std::array<std::uint8_t, 4> WinFlags(WinDraw draw);

// A seeded generator whose numbers do not depend on the standard library's distributions.
class Rng {
public:
    explicit Rng(std::uint32_t seed) : gen_(seed) {}
    std::uint32_t Below(std::uint32_t n) { return n ? gen_() % n : 0; }
    bool Chance(int percent) { return static_cast<int>(Below(100)) < percent; }
    std::uint32_t Next() { return gen_(); }
    template <class T> void Shuffle(std::vector<T>& v) {
        for (std::size_t i = v.size(); i > 1; --i)
            std::swap(v[i - 1], v[Below(static_cast<std::uint32_t>(i))]);
    }

private:
    std::mt19937 gen_;
};

} // namespace tablesim
