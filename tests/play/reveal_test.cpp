/*
 * Feeds RevealHand the tiles of each seat and checks the slots, pictures and sizes it leaves. A
 * message carries up to four tiles, and an accepted one lowers the seat's ConcealedCount, so that
 * count is the number of tiles still to come. The faces are laid out once views 1 to 3 have all
 * reached 0, so the hands must be dealt first and the order of the seats decides which message
 * completes the set. Snapshots show where a message leaves the table unchanged.
 */
#include <gtest/gtest.h>

#include <vector>

#include "play/call_fixture.h"
#include "play/reveal.h"

namespace qm::test {
namespace {

class RevealTest : public CallTest {
protected:
    void Reveal(int view, std::array<Integer, 4> a) {
        TileArgs t;
        for (int i = 0; i <= 3; ++i)
            t[i] = a[i];
        RevealHand(c, SeatOfView(view), t);
    }
    // Thirteen tiles of a seat in three messages of four and one of one (in Arg(3)).
    void RevealAll(int view, const std::vector<Integer>& codes) {
        std::size_t i = 0;
        while (i < codes.size()) {
            // Codes fill from element 3 down and unused elements stay 0. Fourteen tiles go as 4 +
            // 4 + 4 + 2, the last two in elements 3 and 2.
            std::array<Integer, 4> a{0, 0, 0, 0};
            for (int j = 0; j <= 3 && i < codes.size(); ++j)
                a[3 - j] = codes[i++];
            Reveal(view, a);
        }
    }
    // handSize applies to the three other seats; the own hand keeps 13. Bases 20 apart keep their
    // pictures separate: slots 4 to 17 on base 20 are 24 to 37, and the next hand starts at 44.
    void SetUpHands(int handSize = 13) {
        OwnHand(4, {0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x21, 0x22, 0x23, 0x24}, 100);
        OtherHand(1, handSize, 20);
        OtherHand(2, handSize, 40);
        OtherHand(3, handSize, 60);
    }
    const std::vector<Integer> kHand = {0x29, 0x11, 0x85, 0x43, 0x21, 0x14, 0x81, 0x47, 0x22, 0x13, 0x89, 0x45, 0x26};
    // The order goes by the high hex digit, 8, 4, 2, 1, and by rank within it, so it is not the
    // numeric order of the codes.
    const std::vector<Integer> kSorted = {0x81, 0x85, 0x89, 0x43, 0x45, 0x47, 0x21, 0x22, 0x26, 0x29, 0x11, 0x13, 0x14};
};

TEST_F(RevealTest, TilesAreCollectedFromArg3DownAndNothingShowsUntilTheLastHand) {
    Reveal(1, {0x14, 0x85, 0x11, 0x29});
    EXPECT_EQ(c.table.RevealedTiles(1, 0), 0) << "not yet dealt: the seat had no tiles";
    SetUpHands();
    Reveal(1, {0x14, 0x85, 0x11, 0x29});
    EXPECT_EQ(c.table.RevealedTiles(1, 0), 0x29);
    EXPECT_EQ(c.table.RevealedTiles(1, 3), 0x14);
    EXPECT_EQ(c.table.SeatView[1].Slot[4].TileCode, 0x29);
    // Four of 13 tiles are in and 9 are outstanding, which later keeps view 2's complete hand face
    // down.
    EXPECT_EQ(c.table.SeatView[1].ConcealedCount, 9);
    // The message was for view 1, yet the sizes of view 2 are set as well.
    EXPECT_EQ(c.table.TileWidth[2], 36);
    EXPECT_EQ(c.table.TileHeight[2], 39);
    RevealAll(2, kHand);
    // The left seat still has backs: nothing is laid out.
    EXPECT_TRUE(ShowsFace(Mj(c.table.SeatView[2].Slot[4].ImageIndex), 79));

    // The own seat's message only sets the sizes.
    const Snapshot before = Take();
    Reveal(0, {0x11, 0x11, 0x11, 0x11});
    EXPECT_EQ(Take().slots, before.slots);
}

TEST_F(RevealTest, TheCompletingMessageLaysOutEveryHandSortedInItsOrientation) {
    SetUpHands();
    std::vector<float> lefts;
    // Sorting may change which tile a slot shows but not where the slot stands, so the places are
    // copied before the reveals.
    for (int s = 4; s <= 16; ++s)
        lefts.push_back(Mj(c.table.SeatView[3].Slot[s].ImageIndex).Left());
    RevealAll(1, kHand);
    RevealAll(2, kHand);
    RevealAll(3, kHand);
    for (int v = 1; v <= 3; ++v) {
        const SeatViewRec& sv = c.table.SeatView[v];
        // The count has run down to 0 while the codes stay in slots 4 to 16, so the slots are
        // addressed by number and not through the run.
        EXPECT_EQ(sv.ConcealedCount, 0);
        for (int i = 0; i < 13; ++i) {
            const int s = 4 + i;
            EXPECT_EQ(sv.Slot[s].TileCode, kSorted[i]) << v << " " << s;
            const plat::Image& p = Mj(sv.Slot[s].ImageIndex);
            EXPECT_TRUE(ShowsFace(p, PictureIndex(static_cast<Integer>(v), kSorted[i])));
            EXPECT_FLOAT_EQ(p.Width(), v == 2 ? 36 : 45);
            EXPECT_FLOAT_EQ(p.Height(), v == 2 ? 39 : 35);
        }
    }
    // Places kept.
    for (int s = 4; s <= 16; ++s)
        EXPECT_FLOAT_EQ(Mj(c.table.SeatView[3].Slot[s].ImageIndex).Left(), lefts[s - 4]);
    // The own hand shows its faces lying (set 0) where it stands.
    for (int s = 4; s <= 16; ++s) {
        const SeatViewRec& own = c.table.SeatView[0];
        EXPECT_TRUE(ShowsFace(Mj(own.Slot[s].ImageIndex), PictureIndex(0, own.Slot[s].TileCode)));
        EXPECT_FLOAT_EQ(Mj(own.Slot[s].ImageIndex).Left(), 19 + 48.0f * s);
    }
    // A further message lays it out again, the same.
    const Snapshot laid = Take();
    Reveal(3, {0x11, 0x11, 0x11, 0x11});
    EXPECT_TRUE(Take() == laid);
}

TEST_F(RevealTest, TheWinnerKeepsItsLastTileAndGetsTheDiscardPerView) {
    const struct {
        int view;
        float dx, dy; // discard against the last tile (left and right seats)
    } cases[] = {{1, -5, 35 - 13}, {2, 0, 0}, {3, -5, -(35 - 13)}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.view);
        // The reveals of the case before ran the counts down to 0, so each case needs a new deal.
        NewHand();
        SetUpHands();
        DiscardInPlay(0x26, 110, (k.view + 1) & 3);
        c.table.Winner = static_cast<Integer>(k.view);
        std::vector<Integer> winning = kHand;
        winning.back() = 0x12; // arrives last, stays last
        for (int v = 1; v <= 3; ++v)
            RevealAll(v, v == k.view ? winning : kHand);
        const SeatViewRec& sv = c.table.SeatView[k.view];
        // Sorted with the rest, 0x12 would stand between 0x11 and 0x13. As the winner's last tile
        // it stays in slot 16.
        EXPECT_EQ(sv.Slot[16].TileCode, 0x12);
        EXPECT_EQ(sv.Slot[4].TileCode, 0x81) << "the tiles before it sorted";
        const plat::Image& last = Mj(sv.Slot[16].ImageIndex);
        const plat::Image& d = Mj(110);
        EXPECT_TRUE(ShowsFace(d, PictureIndex(static_cast<Integer>(k.view), 0x26)));
        if (k.view == 2) {
            // The discard lies one place past slot 16: 36 * 17 = 612 to the left of HandLeft, and
            // 5 more as a gap.
            EXPECT_FLOAT_EQ(d.Left(), sv.HandLeft - 36 * 17 - 5);
            EXPECT_FLOAT_EQ(d.Top(), sv.HandTop);
        } else {
            EXPECT_FLOAT_EQ(d.Left(), last.Left() + k.dx);
            EXPECT_FLOAT_EQ(d.Top(), last.Top() + k.dy);
        }
    }

    // A self-drawn win (14 tiles) moves no discard.
    NewHand();
    // With 14 tiles, slots 4 to 17 are full and the winning tile is the winner's own, so picture
    // 110 must stay where it lay.
    SetUpHands(14);
    DiscardInPlay(0x26, 110, 1);
    c.table.Winner = 2;
    std::vector<Integer> fourteen = kHand;
    fourteen.push_back(0x12);
    for (int v = 1; v <= 3; ++v)
        RevealAll(v, fourteen);
    EXPECT_FLOAT_EQ(Mj(110).Left(), 494);
    EXPECT_EQ(c.table.SeatView[2].Slot[17].TileCode, 0x12);
}

TEST_F(RevealTest, AMessageOfNoTilesOrPastTheSlotsIsRefused) {
    SetUpHands();
    const Snapshot before = Take();
    // One bad code, 0xFF or 0, refuses the whole message. Element 3 holds a valid 0x11 and is
    // still not recorded, so the check has to come before the first store.
    Reveal(1, {0x11, 0x11, 0xFF, 0x11});
    Reveal(1, {0x11, 0x11, 0x11, 0});
    EXPECT_TRUE(Take() == before);
    EXPECT_EQ(c.table.RevealedTiles(1, 0), 0);
    // A seat's last tile alone in Arg(3): the other elements are ignored, whatever they hold.
    c.table.SeatView[1].ConcealedCount = 1;
    // With one tile outstanding only element 3 counts, so the 0 and 0xFF that refused the messages
    // above do not matter here.
    Reveal(1, {0, 0xFF, 0, 0x13});
    EXPECT_EQ(c.table.RevealedTiles(1, 0), 0x13);
    EXPECT_EQ(c.table.SeatView[1].ConcealedCount, 0);
    // A run that would pass slot 17.
    c.table.SeatView[2].FirstConcealed = 16;
    // Four tiles from slot 16 would fill slots 16 to 19.
    Reveal(2, {0x11, 0x11, 0x11, 0x11});
    EXPECT_EQ(c.table.RevealedTiles(2, 0), 0);
}

} // namespace
} // namespace qm::test
