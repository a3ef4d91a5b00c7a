/*
 * Checks what the player is offered after asking for a chi or a kong. A test lays out the own
 * hand, sets the allowed operations or the tile in play, and calls ShowChiOptions or
 * ShowKongOptions. The outcome shows in three places: the packets queued, the option pictures with
 * the buttons, and the turn countdown. A single option is sent at once without pictures, while
 * several are shown as pictures and nothing is sent. Sent() empties the queue as it reads it, so a
 * second call sees only later packets.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "play/claim_options.h"
#include "play/claims.h"
#include "play/play_fixture.h"

namespace qm::test {
namespace {

class ClaimOptionsTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        // The timer starts off, with 7 ticks and a full count of 8, so the values
        // ExpectCountdownRestarted looks for can only come from a real restart.
        c.link.TurnLimit = 8;
        c.link.Countdown = 8;
        c.link.TurnTimerOn = false;
        c.link.TurnTimerTicks = 7;
        // As the claim button leaves them: the chi or kong button shown, the others hidden.
        for (int i = 0; i <= 4; ++i)
            f.Operation[i].SetVisible(i == 0 || i == 2);
        // The high four bits of a tile code are its suit and the low four its rank, so the wild
        // tiles here are ranks 1 to 4 of suit 1.
        c.table.WildTiles[0] = 0x11, c.table.WildTiles[1] = 0x12, c.table.WildTiles[2] = 0x13;
        c.table.WildTiles[3] = 0x14;
    }
    // MyChiArg holds slot numbers, two per option, and the rank is read from the slot. The first
    // pair is read even when its picture is hidden; later pairs end at the first hidden one.
    std::vector<std::pair<int, int>> ChiRanks() {
        std::vector<std::pair<int, int>> out;
        for (int k = 0; k < 6; k += 2) {
            if (!f.Chi[k].Visible() && k > 0) break;
            out.push_back({c.table.SeatView[0].Slot[c.table.MyChiArg[k]].TileCode & 15,
                           c.table.SeatView[0].Slot[c.table.MyChiArg[k + 1]].TileCode & 15});
        }
        return out;
    }
    void ExpectCountdownRestarted(int value) {
        EXPECT_EQ(c.link.Countdown, value);
        EXPECT_TRUE(c.link.TurnTimerOn);
        EXPECT_EQ(c.link.TurnTimerTicks, 0);
        EXPECT_EQ(f.Number.Caption(), std::to_string(value));
        EXPECT_EQ(f.Number.ForeColor(), 0xFF00);
        EXPECT_TRUE(f.Number.Visible());
        EXPECT_TRUE(f.Time_Img.Visible());
    }
    int VisibleChoices(plat::ControlArray<plat::Image>& a) {
        int n = 0;
        for (plat::Image* im : a.Elements())
            n += im->Visible() ? 1 : 0;
        return n;
    }
};

using Pairs = std::vector<std::pair<int, int>>;
using V = std::vector<Integer>;

// Options are expected from the lowest run up: rank 5 with 3, 4, 6 and 7 in hand gives 3-4, 4-6
// and 6-7. At the ends only one side exists, so rank 1 gives just 2-3. In the last case two equal
// tiles of rank 3 still make one option.
TEST_F(ClaimOptionsTest, ChiOptionsByRank) {
    const struct {
        Integer tile;
        V hand;
        Pairs options;
    } cases[] = {
        {0x45, {0x43, 0x44, 0x46, 0x47, 0x81}, {{3, 4}, {4, 6}, {6, 7}}},
        {0x41, {0x42, 0x43, 0x44, 0x45}, {{2, 3}}},
        {0x49, {0x47, 0x48, 0x46, 0x21}, {{7, 8}}},
        {0x42, {0x41, 0x43, 0x44, 0x11}, {{1, 3}, {3, 4}}},
        {0x48, {0x46, 0x47, 0x49}, {{6, 7}, {7, 9}}},
        {0x25, {0x23, 0x23, 0x24, 0x47}, {{3, 4}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.tile));
        // Pictures shown for one case must not be counted in the next, where a single option
        // expects none.
        for (int i = 0; i <= 5; ++i)
            f.Chi[i].SetVisible(false);
        Sent();
        Hand(0, k.hand, 30);
        c.table.LastTile = k.tile;
        ShowChiOptions(c, k.tile);
        if (k.options.size() == 1) {
            // Sent at once, without pictures.
            EXPECT_EQ(Sent().size(), 1u);
            EXPECT_EQ(VisibleChoices(f.Chi), 0);
            EXPECT_FALSE(f.Operation[0].Visible());
            const SeatViewRec& sv = c.table.SeatView[0];
            EXPECT_EQ(
                std::make_pair(sv.Slot[c.table.MyChiArg[0]].TileCode & 15, sv.Slot[c.table.MyChiArg[1]].TileCode & 15),
                k.options[0]);
        } else {
            EXPECT_TRUE(Sent().empty());
            // An option takes two pictures, one for each hand tile, so three options show six.
            EXPECT_EQ(VisibleChoices(f.Chi), static_cast<int>(2 * k.options.size()));
            EXPECT_EQ(ChiRanks(), k.options);
        }
    }
}

TEST_F(ClaimOptionsTest, ChiTakesTheLastOfEqualTiles) {
    Hand(0, {0x23, 0x23, 0x24, 0x47}, 30);
    // The 0x47 given last ends up in slot 4, ahead of the others, so the slot numbers below hold
    // only after the sort.
    ShowChiOptions(c, 0x25);
    const SeatViewRec& sv = c.table.SeatView[0];
    // Sorted: 4万 3条 3条 4条; the second 3条 lies in slot 6.
    EXPECT_EQ(c.table.MyChiArg[0], 6);
    EXPECT_EQ(c.table.MyChiArg[1], 7);
    EXPECT_EQ(sv.Slot[5].TileCode, 0x23);
}

TEST_F(ClaimOptionsTest, ChiPicturesStackUpwardFromTheChiButton) {
    Hand(0, {0x43, 0x44, 0x46, 0x47}, 30);
    // An odd limit makes the rounding visible: 7 / 2 gives the 3 expected below.
    c.link.TurnLimit = 7;
    ShowChiOptions(c, 0x45);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_FALSE(f.Operation[i].Visible());
        EXPECT_FALSE(f.Operation[i].Enabled());
    }
    const float h = 78 * 0.8f, w = 48 * 0.8f;
    for (int k = 0; k <= 5; ++k) {
        const plat::Image& ch = f.Chi[k];
        SCOPED_TRACE(k);
        EXPECT_FLOAT_EQ(ch.Height(), h);
        EXPECT_FLOAT_EQ(ch.Width(), w);
        // The integer division k / 2 is the row and k % 2 the column. With h = 62.4 a row rises by
        // only 49.92, so rows overlap: the tops are 461, 411.08 and 361.16.
        EXPECT_FLOAT_EQ(ch.Top(), 461 - (k / 2) * h * 0.8f);
        EXPECT_FLOAT_EQ(ch.Left(), 408 + (k % 2) * w);
        EXPECT_TRUE(ch.Visible());
        EXPECT_TRUE(ch.Enabled());
        EXPECT_TRUE(ShowsFace(ch, PictureIndex(4, c.table.SeatView[0].Slot[c.table.MyChiArg[k]].TileCode)));
    }
    ExpectCountdownRestarted(3);
    // The view sizes the chi sets: the top view 37 wide here.
    EXPECT_EQ(c.table.TileWidth[2], 37);
    EXPECT_EQ(c.table.TileHeight[1], 66);
}

TEST_F(ClaimOptionsTest, AChiTheHandCannotMakeBringsBackThePassButtonAndTheCountdown) {
    const struct {
        const char* what;
        V hand;
    } cases[] = {
        {"one tile of the suit", {0x43, 0x21, 0x85}},
        {"two tiles, no run", {0x41, 0x49, 0x21}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        f.Operation[4].SetVisible(false);
        f.Operation[4].SetEnabled(false);
        // The first case leaves the countdown at 4 with 0 ticks, so in the second case the timer
        // flag is what proves a new restart.
        c.link.TurnTimerOn = false;
        Hand(0, k.hand, 30);
        ShowChiOptions(c, 0x45);
        EXPECT_TRUE(Sent().empty());
        EXPECT_EQ(VisibleChoices(f.Chi), 0);
        EXPECT_TRUE(f.Operation[4].Visible());
        EXPECT_TRUE(f.Operation[4].Enabled());
        EXPECT_EQ(c.link.OfferedOps[4], 2);
        ExpectCountdownRestarted(4);
    }
}

TEST_F(ClaimOptionsTest, HalfTheTurnLimit) {
    // Halves round down, and a limit of 1 still starts the timer and shows a count of 0.
    for (auto [limit, half] : {std::pair{8, 4}, {7, 3}, {1, 0}}) {
        c.link.TurnLimit = static_cast<Integer>(limit);
        RestartHalfCountdown(c);
        ExpectCountdownRestarted(half);
    }
}

// Adds a peng to the own melds so that a matching concealed tile can make an added kong. The melds
// end at slot 6 and the hand starts right after it, so hand tile n, counted from 0, lies in slot 7
// + n.
class KongOptionsTest : public ClaimOptionsTest {
protected:
    void SetUp() override {
        ClaimOptionsTest::SetUp();
        // A peng of 2条 in slots 1..3, the concealed run from slot 7.
        SeatViewRec& sv = c.table.SeatView[0];
        for (int s = 1; s <= 3; ++s)
            sv.Slot[s] = {SlotPeng, 0x22, static_cast<Integer>(60 + s)};
        sv.MeldEnd = 6;
        sv.FirstConcealed = 7;
        // The kong button sets the standing size of the own tiles before it asks for the options.
        c.table.TileWidth[0] = 48;
        c.table.TileHeight[0] = 78;
    }
    // The kinds of kong are separate bits, combined with | to allow several at once.
    void Allow(int ops) { c.link.AllowedOps = static_cast<Integer>(ops); }
};

TEST_F(KongOptionsTest, AddedKongComesBeforeTheConcealedOne) {
    Hand(0, {0x22, 0x47, 0x47, 0x47, 0x47, 0x85}, 30);
    Allow(OpAddedKong | OpConcealedKong);
    ShowKongOptions(c);
    EXPECT_TRUE(Sent().empty());
    // The hand keeps the order given here: the 0x22 that extends the peng is in slot 7, and the
    // four 0x47 start at slot 8.
    EXPECT_EQ(c.table.MyKongArg[0], 7);
    EXPECT_EQ(c.table.MyKongArg[1], 8);
    const float h = 78 * 0.8f;
    for (int k = 0; k <= 1; ++k) {
        const plat::Image& g = f.Gang[k];
        EXPECT_TRUE(g.Visible());
        EXPECT_TRUE(g.Enabled());
        EXPECT_FLOAT_EQ(g.Top(), 461 - k * h * 0.8f);
        EXPECT_FLOAT_EQ(g.Left(), f.Operation[3].Left());
        EXPECT_FLOAT_EQ(g.Width(), 48 * 0.8f);
    }
    EXPECT_TRUE(ShowsFace(f.Gang[0], PictureIndex(4, 0x22)));
    EXPECT_TRUE(ShowsFace(f.Gang[1], PictureIndex(4, 0x47)));
    EXPECT_FALSE(f.Gang[2].Visible());
    for (int i : {0, 1, 3, 4})
        EXPECT_FALSE(f.Operation[i].Visible()) << i;
    ExpectCountdownRestarted(4);
}

// The first case allows two kinds but holds no four of a kind, so only the added kong remains. The
// second needs LastTile to match the three equal tiles in hand.
TEST_F(KongOptionsTest, OneOptionIsSentAsItsKind) {
    const struct {
        const char* what;
        V hand;
        int allowed;
        Integer lastTile;
        int op, tile;
    } cases[] = {
        {"added only, concealed allowed too", {0x22, 0x47, 0x48}, OpAddedKong | OpConcealedKong, 0, 64, 0x2022},
        {"exposed on the discard", {0x85, 0x85, 0x85, 0x21}, OpKong | OpAddedKong, 0x85, 16, 0x2085},
        {"concealed of a wild tile", {0x12, 0x12, 0x12, 0x12, 0x29}, OpConcealedKong, 0, 32, 0x2012},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // The previous case ended with this button hidden, so it must be shown again for the check
        // below to mean anything.
        f.Operation[2].SetVisible(true);
        Hand(0, k.hand, 30);
        c.table.LastTile = k.lastTile;
        Allow(k.allowed);
        ShowKongOptions(c);
        std::vector<Packet> sent = Sent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0][9], k.op);
        // Bytes 14 and 15 are the last big-endian argument, the one that carries the tile for all
        // three kinds: 0x20 and 0x22 join to 0x2022.
        EXPECT_EQ(sent[0][14] << 8 | sent[0][15], k.tile);
        EXPECT_FALSE(f.Operation[2].Visible());
        EXPECT_EQ(VisibleChoices(f.Gang), 0);
    }
}

// Unlike a chi that cannot be made, the button that was shown stays visible.
TEST_F(KongOptionsTest, NoOptionLeavesTheCountdownOnly) {
    Hand(0, {0x41, 0x42, 0x43}, 30);
    Allow(OpConcealedKong);
    ShowKongOptions(c);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(VisibleChoices(f.Gang), 0);
    EXPECT_TRUE(f.Operation[2].Visible());
    ExpectCountdownRestarted(4);
}

// The hand holds both a concealed kong and the tile for an added one, yet neither is sent because
// their bits are not set.
TEST_F(KongOptionsTest, ABitThatIsNotAllowedFindsNothing) {
    Hand(0, {0x47, 0x47, 0x47, 0x47, 0x22}, 30);
    Allow(OpKong); // only a kong on the discard, and the discard is another tile
    c.table.LastTile = 0x11;
    ShowKongOptions(c);
    EXPECT_TRUE(Sent().empty());
}

} // namespace
} // namespace qm::test
