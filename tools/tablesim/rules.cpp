/*
 * Maps wire codes to dense kinds 0 to 33 and back, so that tile counts and wild sets are plain
 * arrays indexed by kind, and builds the win test, the chi options and the discard choice on top
 * of them. The win test moves wild tiles into a joker count, tries the possible pairs and lets two
 * mutually recursive helpers use up the remaining counts. The helpers change the counts in place
 * and restore them before they return, so each attempt starts from the same hand. Nothing is kept
 * between calls.
 */
#include "rules.h"

#include <algorithm>

namespace tablesim {

// The high nibble picks the suit and the low nibble the rank: 0x25 gives 7 + 5 - 1 = 11, while
// 0x18 is past the last honour and gives -1. The result often serves as an array index, so -1 must
// be caught first wherever a code may be invalid.
int KindOf(Tile code) {
    int suit = code >> 4, rank = code & 15;
    switch (suit) {
    case 1:
        return rank >= 1 && rank <= 7 ? rank - 1 : -1;
    case 2:
        return rank >= 1 && rank <= 9 ? 7 + rank - 1 : -1;
    case 4:
        return rank >= 1 && rank <= 9 ? 16 + rank - 1 : -1;
    case 8:
        return rank >= 1 && rank <= 9 ? 25 + rank - 1 : -1;
    default:
        return -1;
    }
}

// Inverse of KindOf for kinds 0 to 33, without a range check: kind 11 gives 0x20 + 11 - 7 + 1 =
// 0x25.
Tile CodeOf(int kind) {
    if (kind < 7) return static_cast<Tile>(0x10 + kind + 1);
    if (kind < 16) return static_cast<Tile>(0x20 + kind - 7 + 1);
    if (kind < 25) return static_cast<Tile>(0x40 + kind - 16 + 1);
    return static_cast<Tile>(0x80 + kind - 25 + 1);
}

bool IsSuited(Tile code) {
    return KindOf(code) >= 7;
}

std::array<Tile, 3> WildArgsOf(Tile indicator) {
    int suit = indicator >> 4, rank = indicator & 15;
    if (suit == 1) {
        if (rank <= 4) { // winds: the client makes all four wild from the indicator alone
            // The next two winds in a cycle of four: rank 3 gives 4 and 1, rank 4 gives 1 and 2.
            int a = rank % 4 + 1, b = (rank + 1) % 4 + 1;
            return {static_cast<Tile>(0x10 + a), static_cast<Tile>(0x10 + b), indicator};
        }
        // The other two dragons in rising order: rank 6 gives 5 and 7.
        int a = rank == 5 ? 6 : 5, b = rank == 7 ? 6 : 7;
        return {static_cast<Tile>(0x10 + a), static_cast<Tile>(0x10 + b), indicator};
    }
    int prev = rank == 1 ? 9 : rank - 1, next = rank == 9 ? 1 : rank + 1;
    return {static_cast<Tile>(suit * 16 + prev), static_cast<Tile>(suit * 16 + next), indicator};
}

WildSet WildTilesOf(Tile indicator) {
    WildSet w{};
    // Set directly, because the three codes from WildArgsOf would leave one wind out.
    if ((indicator >> 4) == 1 && (indicator & 15) <= 4) {
        for (int k = 0; k < 4; ++k)
            w[k] = true;
        return w;
    }
    for (Tile t : WildArgsOf(indicator))
        w[KindOf(t)] = true;
    return w;
}

bool IsWild(const WildSet& wilds, Tile code) {
    int k = KindOf(code);
    return k >= 0 && wilds[k];
}

std::vector<Tile> FullSet() {
    std::vector<Tile> all;
    for (int k = 0; k < kKinds; ++k)
        for (int i = 0; i < 4; ++i)
            all.push_back(CodeOf(k));
    return all;
}

namespace {

// Takes one meld made of the given kinds (-1 = a joker's place) when the hand allows it, recurses, puts it back.
bool SplitsIntoMelds(std::array<int, kKinds>& c, int jokers);

bool TryMeld(std::array<int, kKinds>& c, int jokers, std::array<int, 3> kinds) {
    int taken[3] = {-1, -1, -1};
    int used = 0;
    // An absent tile costs a joker just as a -1 place does. Counts fall as tiles are taken, so {k,
    // k, k} with two copies takes both and uses one joker.
    for (int i = 0; i < 3; ++i) {
        int k = kinds[i];
        if (k >= 0 && c[k] > 0) {
            c[k]--;
            taken[i] = k;
        } else {
            ++used;
        }
    }
    bool ok = used <= jokers && SplitsIntoMelds(c, jokers - used);
    for (int k : taken)
        if (k >= 0) c[k]++;
    return ok;
}

// The lowest kind left must be in some meld: a triplet (jokers for missing copies), a run that starts with it,
// or a run with a joker below it (only for the second rank up: lower kinds are all used up).
bool SplitsIntoMelds(std::array<int, kKinds>& c, int jokers) {
    int k = 0;
    while (k < kKinds && c[k] == 0)
        ++k;
    // All natural tiles are placed; the jokers left over can only form triplets of their own.
    if (k == kKinds) return jokers % 3 == 0;
    if (TryMeld(c, jokers, {k, k, k})) return true;
    if (k >= 7) {
        int rank = (k - 7) % 9 + 1;
        // The rank limit keeps a run inside its suit: kind 15 is a 9 and kind 16 is the next
        // suit's 1.
        if (rank <= 7 && TryMeld(c, jokers, {k, k + 1, k + 2})) return true;
        // This is what lets 8 and 9 form a run with a joker as the 7, since the form above stops
        // at rank 7.
        if (rank >= 2 && rank <= 8 && jokers >= 1 && TryMeld(c, jokers, {-1, k, k + 1})) return true;
    }
    return false;
}

} // namespace

bool IsCompleteHand(const std::vector<Tile>& concealed, const WildSet& wilds) {
    if (concealed.size() % 3 != 2) return false;
    std::array<int, kKinds> c{};
    int jokers = 0;
    for (Tile t : concealed) {
        int k = KindOf(t);
        if (k < 0) return false;
        if (wilds[k])
            ++jokers;
        else
            c[k]++;
    }
    // The pair: two natural tiles, one natural and a joker, or two jokers.
    for (int k = 0; k < kKinds; ++k) {
        if (c[k] >= 2) {
            c[k] -= 2;
            bool ok = SplitsIntoMelds(c, jokers);
            c[k] += 2;
            if (ok) return true;
        }
        // Tried even when the kind has two copies, because the second one may be needed in a meld.
        if (c[k] >= 1 && jokers >= 1) {
            c[k] -= 1;
            bool ok = SplitsIntoMelds(c, jokers - 1);
            c[k] += 1;
            if (ok) return true;
        }
    }
    return jokers >= 2 && SplitsIntoMelds(c, jokers - 2);
}

int CountOf(const std::vector<Tile>& hand, Tile code) {
    return static_cast<int>(std::count(hand.begin(), hand.end(), code));
}

std::vector<std::pair<Tile, Tile>> ChiOptions(const std::vector<Tile>& hand, Tile tile) {
    std::vector<std::pair<Tile, Tile>> out;
    if (!IsSuited(tile)) return out;
    int rank = tile & 15;
    // The range test comes first, so a rank such as 0 or 10 is rejected before a code is built
    // from it.
    auto has = [&](int r) { return r >= 1 && r <= 9 && CountOf(hand, static_cast<Tile>((tile & 0xF0) | r)) > 0; };
    auto code = [&](int r) { return static_cast<Tile>((tile & 0xF0) | r); };
    // With 3, 4, 6 and 7 of the suit in hand, a 5 yields (3,4), (4,6) and (6,7). Wild tiles count
    // at face value here, not as jokers.
    if (has(rank - 2) && has(rank - 1)) out.emplace_back(code(rank - 2), code(rank - 1));
    if (has(rank - 1) && has(rank + 1)) out.emplace_back(code(rank - 1), code(rank + 1));
    if (has(rank + 1) && has(rank + 2)) out.emplace_back(code(rank + 1), code(rank + 2));
    return out;
}

std::size_t ChooseDiscard(const std::vector<Tile>& hand, const WildSet& wilds) {
    std::array<int, kKinds> c{};
    for (Tile t : hand) {
        if (int k = KindOf(t); k >= 0) c[k]++;
    }
    // The last tile is the fallback when all are wild. The hand must not be empty, or this index
    // wraps around.
    std::size_t best = hand.size() - 1;
    int bestScore = 1 << 30;
    int bestKind = kKinds;
    for (std::size_t i = 0; i < hand.size(); ++i) {
        int k = KindOf(hand[i]);
        if (k < 0 || wilds[k]) continue;
        // The lowest score is discarded: a lone honour has 0, a lone 9 has 1, a lone 5 has 2, a 5
        // beside a 6 has 4 + 2 = 6, and a pair of honours has 20.
        int score = c[k] >= 2 ? 10 * c[k] : 0;
        if (k >= 7) {
            int rank = (k - 7) % 9 + 1;
            // The rank is checked before c is indexed, so a tile of another suit is never taken
            // for a neighbour.
            auto near = [&](int d) {
                int r = rank + d;
                return r >= 1 && r <= 9 && c[k + d] > 0;
            };
            score += 4 * (near(-1) + near(1)) + 2 * (near(-2) + near(2));
            score += (rank == 1 || rank == 9) ? 1 : 2; // middle tiles make more runs
        }
        if (score < bestScore || (score == bestScore && k < bestKind)) {
            best = i;
            bestScore = score;
            bestKind = k;
        }
    }
    return best;
}

std::array<std::uint8_t, 4> WinFlags(WinDraw draw) {
    switch (draw) {
    case WinDraw::DealersFirstTiles:
        return {0x20, 0, 0, 0};
    case WinDraw::AfterKong:
        return {0x01, 0, 0, 0};
    case WinDraw::AfterConcealedKong:
        return {0x02, 0, 0, 0};
    case WinDraw::Discard:
    case WinDraw::Plain:
        break;
    }
    return {0, 0, 0, 0};
}

} // namespace tablesim
