/*
 * Checks the four table resets and how they share the work. ResetHandState and ResetGameState
 * clear scores, counts and slot states, ClearTable takes the pictures off, and ResetTableView lays
 * out the wall, writes the origins and clears the tile codes, so no single reset here clears
 * everything. Many tests first call Dirty to fill the state with non-start values, run one reset,
 * and then check both what it wrote and what it had to leave. Every test runs at the full and the
 * small scale, which it gets from GetParam.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "table/bubbles.h"
#include "table/resets.h"
#include "table/table_fixture.h"
#include "window/huifu.h"
#include "window/small_windows.h"
#include "window/talk.h"

namespace qm::test {
namespace {

// Adds a filled table state and read access to the ScaledTableTest base; the scale comes in as the
// test parameter.
class ResetTest : public ScaledTableTest {
protected:
    // A table in the middle of a hand: every item the resets write or must leave carries a non-start value.
    void Dirty() {
        TableState& t = c.table;
        LinkState& L = c.link;
        for (int v = 0; v <= 3; ++v) {
            SeatViewRec& sv = t.SeatView[v];
            sv.ScoreTotal = 77;
            sv.Dealer = -1;
            sv.Account = "p" + std::to_string(v);
            // One bit per view: 1, 2, 4 and 8.
            sv.SeatFlag = static_cast<Byte>(1 << v);
            // The codes run from 0x21 to 0x29 and start over, so slot 10 holds 0x22.
            // ExpectHandStateReset repeats this formula, and the two must change together.
            for (int s = 0; s <= 17; ++s)
                sv.Slot[s] = {SlotPeng, static_cast<Integer>(0x21 + s % 9), 40};
            sv.MeldEnd = 9;
            sv.FirstConcealed = 10;
            sv.ConcealedCount = 7;
            sv.WildCount = 2;
            sv.RedKongsAside = 1;
            sv.WildKongsAside = 1;
            sv.HandLeft = sv.HandTop = sv.PoolLeft = sv.PoolTop = sv.PoolRowLeft = sv.PoolColTop = 3;
            L.Subtotal[v] = 5;
            L.RoundScore[v] = 3;
            // Columns 16 and 15 are neighbours with different values because the hand resets clear
            // the first and must leave the second.
            L.SeatScore(v, 16) = 9;
            L.SeatScore(v, 15) = 8;
            L.SeatNames[v] = "n";
            for (int k = 0; k <= 7; ++k)
                t.AsideImages(v, k) = 12;
        }
        for (int v = 1; v <= 3; ++v)
            for (int s = 0; s <= 17; ++s)
                t.RevealedTiles(v, s) = 0x33;
        for (int k = 0; k <= 23; ++k)
            t.RightPoolImages[k] = 50;
        t.RightPoolCount = 24;
        t.WildTile = 0x26;
        // Start values differ by field: DrawFromFront goes back to -1 and MayDiscard to 0, so each
        // gets the opposite here.
        t.DrawFromFront = 0;
        t.MayDiscard = -1;
        t.Winner = 2;
        t.WallFront = 20;
        t.WallBack = 18;
        t.IndicatorPos = 100;
        t.WallTail = 99;
        t.WildTiles[0] = 0x26;
        t.WildTiles[1] = 0x27;
        t.IndicatorTile = 0x25;
        t.SingleDealCount = 3;
        t.KongDraws = 2;
        t.LastTileImage = 7;
        L.BlinkImage = 7;
        L.MsgSeqCount = 4;
        L.ResultCount = 2;
        L.HallInGame = -1;
        L.InGame = 1;
        // Set so that a reset which cleared it would be noticed; ExpectWallAndFlagsKept looks for
        // this -1.
        L.TableReset = -1;
        for (int i = 0; i <= 3; ++i)
            t.TileWidth[i] = t.TileHeight[i] = 1;
    }
    // Const views for the test bodies, which can then read the state but not change it through
    // these names. Dirty has writable locals of the same names that hide them.
    const TableState& t = c.table;
    const LinkState& L = c.link;
};

// Shared by the tests of both hand resets. Dirty must have run before the reset, because the kept
// fields are compared with the values it wrote.
void ExpectHandStateReset(const TableState& t, const LinkState& L) {
    for (int v = 0; v <= 3; ++v) {
        SCOPED_TRACE("view " + std::to_string(v));
        const SeatViewRec& sv = t.SeatView[v];
        EXPECT_EQ(sv.ScoreTotal, 0);
        EXPECT_EQ(sv.Dealer, 0);
        for (int s = 0; s <= 17; ++s) {
            EXPECT_EQ(sv.Slot[s].SlotState, SlotEmpty);
            // Empty is -1 and not 0, since 0 is the index of a real tile image.
            EXPECT_EQ(sv.Slot[s].ImageIndex, -1);
            EXPECT_EQ(sv.Slot[s].TileCode, 0x21 + s % 9); // kept: the view reset clears it
        }
        // View 0 starts with its meld end one lower than the others, although the first concealed
        // slot is 4 for all four views.
        EXPECT_EQ(sv.MeldEnd, v == 0 ? 3 : 4);
        EXPECT_EQ(sv.FirstConcealed, 4);
        EXPECT_EQ(sv.ConcealedCount, 0);
        EXPECT_EQ(sv.WildCount, 0);
        EXPECT_EQ(sv.RedKongsAside, 0);
        EXPECT_EQ(sv.WildKongsAside, 0);
        EXPECT_EQ(L.Subtotal[v], 0);
        EXPECT_EQ(L.RoundScore[v], 0);
        EXPECT_EQ(L.SeatScore(v, 16), 0);
        EXPECT_EQ(L.SeatScore(v, 15), 8);
        EXPECT_EQ(L.SeatNames[v], "");
        for (int k = 0; k <= 7; ++k)
            EXPECT_EQ(t.AsideImages(v, k), 0);
        // Seat identity and the layout origins belong to others.
        EXPECT_EQ(sv.Account, "p" + std::to_string(v));
        EXPECT_EQ(sv.SeatFlag, 1 << v);
        EXPECT_EQ(sv.HandLeft, 3);
    }
    // View 0 is left out here just as it is in Dirty.
    for (int v = 1; v <= 3; ++v)
        for (int s = 0; s <= 17; ++s)
            EXPECT_EQ(t.RevealedTiles(v, s), 0);
    for (int k = 0; k <= 23; ++k)
        EXPECT_EQ(t.RightPoolImages[k], 0);
    EXPECT_EQ(t.RightPoolCount, 0);
    EXPECT_EQ(t.WildTile, -1);
    EXPECT_EQ(t.DrawFromFront, -1);
    EXPECT_EQ(t.MayDiscard, 0);
    EXPECT_EQ(t.Winner, -1);
    EXPECT_EQ(L.MsgSeqCount, 0);
    EXPECT_EQ(L.ResultCount, 0);
    EXPECT_EQ(L.HallInGame, 0);
}

// What every reset leaves alone: the wall pointers, the wild tiles, the flag the callers keep, the counters the
// wall building clears.
void ExpectWallAndFlagsKept(const TableState& t, const LinkState& L) {
    // These are the numbers from Dirty, so a caller must have run it and not changed them since.
    EXPECT_EQ(t.WallFront, 20);
    EXPECT_EQ(t.WallBack, 18);
    EXPECT_EQ(t.IndicatorPos, 100);
    EXPECT_EQ(t.WallTail, 99);
    EXPECT_EQ(t.WildTiles[0], 0x26);
    EXPECT_EQ(t.WildTiles[1], 0x27);
    EXPECT_EQ(t.IndicatorTile, 0x25);
    EXPECT_EQ(t.SingleDealCount, 3);
    EXPECT_EQ(t.KongDraws, 2);
    EXPECT_EQ(L.TableReset, -1);
}

TEST_P(ResetTest, HandStateKeepsInGame) {
    Dirty();
    ResetHandState(c);
    ExpectHandStateReset(t, L);
    ExpectWallAndFlagsKept(t, L);
    // This is the difference between the two hand resets: ResetGameState also sets InGame to 0.
    EXPECT_EQ(L.InGame, 1);
    EXPECT_EQ(t.LastTileImage, 7); // ClearTable's
}

TEST_P(ResetTest, GameStateAlsoClearsInGame) {
    Dirty();
    ResetGameState(c);
    ExpectHandStateReset(t, L);
    ExpectWallAndFlagsKept(t, L);
    EXPECT_EQ(L.InGame, 0);
}

TEST_P(ResetTest, ClearTableTakesThePicturesOffAndResetsTheDiscardSizes) {
    Dirty();
    // These widgets are switched on first, so finding them hidden afterwards is the work of
    // ClearTable.
    f.MJ_Image[5].SetVisible(true);
    f.Operation[1].SetEnabled(true);
    f.Operation[1].SetVisible(true);
    f.QV_Image[0].SetVisible(true);
    f.QVP_Image.SetVisible(true);
    f.imgTol.SetVisible(true);
    f.Zhuang.SetCaption("庄");
    ClearTable(c);
    EXPECT_EQ(t.LastTileImage, -1);
    EXPECT_EQ(L.BlinkImage, -1);
    // Width and height per view. The small sizes are the full ones times 0.78125, rounded to whole
    // numbers: 36 gives 28.125 and so 28, 48 gives 37.5 and so 38.
    const int full[4][2] = {{36, 50}, {48, 35}, {30, 36}, {48, 35}};
    const int small[4][2] = {{28, 39}, {38, 27}, {23, 28}, {38, 27}};
    for (int v = 0; v <= 3; ++v) {
        EXPECT_EQ(t.TileWidth[v], Small() ? small[v][0] : full[v][0]) << v;
        EXPECT_EQ(t.TileHeight[v], Small() ? small[v][1] : full[v][1]) << v;
    }
    // 136 images: four sides of 17 stacks with two tiles each.
    for (int i = 0; i <= 135; ++i)
        EXPECT_FALSE(f.MJ_Image[i].Visible());
    for (int i = 0; i <= 4; ++i) {
        EXPECT_FALSE(f.Operation[i].Visible());
        EXPECT_FALSE(f.Operation[i].Enabled());
    }
    for (int v = 0; v <= 3; ++v)
        EXPECT_EQ(L.SeatNames[v], "");
    EXPECT_FALSE(f.QV_Image[0].Visible());
    EXPECT_FALSE(f.QVP_Image.Visible());
    EXPECT_FALSE(f.imgTol.Visible());
    EXPECT_EQ(f.Zhuang.Caption(), "");
    // Nothing of the hand itself.
    EXPECT_EQ(t.SeatView[2].ConcealedCount, 7);
    // The winner and the concealed count still have the values from Dirty, since ClearTable deals
    // with the display and not with the hand.
    EXPECT_EQ(t.Winner, 2);
    ExpectWallAndFlagsKept(t, L);
}

TEST_P(ResetTest, ClearTableLeavesTheDealerCaptionOfAWatcher) {
    // The only change from the test before: with Watching set, the caption must survive.
    c.link.Watching = -1;
    f.Zhuang.SetCaption("庄");
    ClearTable(c);
    EXPECT_EQ(f.Zhuang.Caption(), "庄");
}

// Where the wall places the upper tile of stack k on a side, from the stack before it.
struct Stack {
    float left, top;
};

TEST_P(ResetTest, ViewResetPlacesTheWall) {
    Dirty();
    // Moves every image to a wrong place and size, so one that the reset skips is found.
    for (int i = 0; i <= 135; ++i)
        f.MJ_Image[i].Move(1, 1, 5, 5);
    ResetTableView(c);
    const float s = GetParam();
    // Tile sizes are whole numbers at both scales, while the positions below stay fractional.
    const int w[4] = {Small() ? 28 : 36, Small() ? 38 : 48, Small() ? 23 : 30, Small() ? 38 : 48};
    const int h[4] = {Small() ? 39 : 50, Small() ? 27 : 35, Small() ? 28 : 36, Small() ? 27 : 35};
    // Upper tile of the first stack per side: bottom, left, top, right.
    const Stack first[4] = {{809 * s, 476 * s}, {164 * s, 476 * s}, {236 * s, 192 * s}, {748 * s, 192 * s}};
    // How far the lower tile of a stack sits below the upper one, before scaling.
    const float drop[4] = {22, 20, 16, 20};
    for (int side = 0; side <= 3; ++side) {
        Stack u = first[side];
        for (int k = 0; k <= 16; ++k) {
            SCOPED_TRACE("side " + std::to_string(side) + " stack " + std::to_string(k));
            if (k > 0) {
                switch (side) {
                case 0:
                    // The bottom row runs to the left by one tile width: at full scale the last
                    // stack is at 809 - 16 * 36 = 233.
                    u.left -= w[0];
                    break;
                case 1:
                    // The left side climbs and leans to the right: its last stack ends at 164 + 16
                    // * 4 = 228 and 476 - 16 * 15 = 236.
                    u.left += 4 * s, u.top -= 15 * s;
                    break;
                case 2:
                    u.left += w[2];
                    break;
                default:
                    // The right side leans the same way but runs down, from 192 to 192 + 16 * 15 =
                    // 432.
                    u.left += 4 * s, u.top += 15 * s;
                    break;
                }
            }
            // Each side owns 34 images, and the even one of each pair is the upper tile. Side 2,
            // stack 16 gives 68 + 32 = 100.
            const plat::Image& up = f.MJ_Image[34 * side + 2 * k];
            const plat::Image& low = f.MJ_Image[34 * side + 2 * k + 1];
            EXPECT_FLOAT_EQ(up.Left(), u.left);
            EXPECT_FLOAT_EQ(up.Top(), u.top);
            EXPECT_FLOAT_EQ(low.Left(), u.left);
            EXPECT_FLOAT_EQ(low.Top(), u.top + drop[side] * s);
            EXPECT_FLOAT_EQ(up.Width(), w[side]);
            EXPECT_FLOAT_EQ(up.Height(), h[side]);
            EXPECT_FALSE(up.Visible());
            EXPECT_FALSE(low.Visible());
        }
    }
    if (!Small()) {
        // The ends of the sides as the design draws them.
        EXPECT_FLOAT_EQ(f.MJ_Image[32].Left(), 233);
        EXPECT_FLOAT_EQ(f.MJ_Image[1].Top(), 498);
        EXPECT_FLOAT_EQ(f.MJ_Image[100].Left(), 716);
        EXPECT_FLOAT_EQ(f.MJ_Image[69].Top(), 208);
        EXPECT_FLOAT_EQ(f.MJ_Image[66].Left(), 228);
        EXPECT_FLOAT_EQ(f.MJ_Image[66].Top(), 236);
        EXPECT_FLOAT_EQ(f.MJ_Image[67].Top(), 256);
        EXPECT_FLOAT_EQ(f.MJ_Image[134].Left(), 812);
        EXPECT_FLOAT_EQ(f.MJ_Image[134].Top(), 432);
        EXPECT_FLOAT_EQ(f.MJ_Image[135].Top(), 452);
    } else {
        // The bottom row steps by the rounded width.
        EXPECT_FLOAT_EQ(f.MJ_Image[2].Left(), 809 * s - 28);
    }
}

TEST_P(ResetTest, ViewResetStacksTheWall) {
    ResetTableView(c);
    const auto& kids = f.Pic1.Children();
    // A control's place in the child list is its stacking order: a later child is drawn over an
    // earlier one.
    auto z = [&](int image) { return std::find(kids.begin(), kids.end(), &f.MJ_Image[image]) - kids.begin(); };
    for (int side = 0; side <= 3; ++side)
        for (int k = 0; k <= 16; ++k) {
            const int u = 34 * side + 2 * k;
            // The upper tile covers its lower tile everywhere.
            EXPECT_GT(z(u), z(u + 1)) << "side " << side << " stack " << k;
        }
    // 17 stacks make 16 neighbouring pairs. Comparing the lower tile of the covering stack with
    // the upper tile of the covered one is enough, because the upper tile is already known to be
    // above its lower tile.
    for (int k = 0; k < 16; ++k) {
        // Side walls: the stack nearer the bottom of the screen covers the one above it.
        EXPECT_GT(z(34 + 2 * k + 1), z(34 + 2 * (k + 1))) << "left stack " << k;
        // The right side is built downwards, so here the stack with the higher number is the
        // covering one, the reverse of the left side.
        EXPECT_GT(z(102 + 2 * (k + 1) + 1), z(102 + 2 * k)) << "right stack " << k;
    }
}

TEST_P(ResetTest, ViewResetWritesTheOriginsAndForgetsTheTiles) {
    Dirty();
    ResetTableView(c);
    const float s = GetParam();
    // One row per view: hand left, hand top, pool left, pool top, at full scale.
    const float o[4][4] = {{19, 564, 358, 438}, {163, 192, 287, 238}, {842, 122, 635, 238}, {942, 560, 758, 438}};
    for (int v = 0; v <= 3; ++v) {
        const SeatViewRec& sv = t.SeatView[v];
        // The origins are stored as whole numbers, rounded and not cut off.
        EXPECT_EQ(sv.HandLeft, plat::CInt(o[v][0] * s)) << v;
        EXPECT_EQ(sv.HandTop, plat::CInt(o[v][1] * s)) << v;
        EXPECT_EQ(sv.PoolLeft, plat::CInt(o[v][2] * s)) << v;
        EXPECT_EQ(sv.PoolTop, plat::CInt(o[v][3] * s)) << v;
        // The running pool positions start at the pool's origin, so the first discard lands there.
        EXPECT_EQ(sv.PoolRowLeft, sv.PoolLeft);
        EXPECT_EQ(sv.PoolColTop, sv.PoolTop);
        for (int i = 0; i <= 17; ++i) {
            // The tile code is the one slot field this reset clears; state and image index still
            // hold what Dirty wrote. The hand resets do the opposite, so a slot is clean only
            // after both kinds have run.
            EXPECT_EQ(sv.Slot[i].TileCode, 0);
            EXPECT_EQ(sv.Slot[i].SlotState, SlotPeng); // the hand resets' job
            EXPECT_EQ(sv.Slot[i].ImageIndex, 40);
        }
    }
    if (Small()) {
        EXPECT_EQ(t.SeatView[3].HandLeft, 736); // 735.9375 rounds up
        EXPECT_EQ(t.SeatView[1].PoolLeft, 224); // 224.21875
    }
    ExpectWallAndFlagsKept(t, L);
}

TEST_P(ResetTest, ViewResetHidesTheHandWidgetsAndClosesTheBubbles) {
    for (plat::Control* ctl : std::initializer_list<plat::Control*>{
             &f.Time_Img, &f.Number, &f.ZhiNan, &f.Host, &f.Zhuang, &f.Words, &f.Speak[0], &f.Speak[2], &f.Chi[5],
             &f.Gang[4], &f.Operation[3], &f.lblDifen, &f.imgsezi[1], &f.imgBeishu, &f.LbProp, &f.lbfont[1]})
        ctl->SetVisible(true);
    f.lblDifen.SetCaption("8");
    // Bank goes the other way: it is hidden here because the reset must show it.
    f.Bank.SetVisible(false);
    c.link.ClosePropAfterSettle = c.link.PropSettlePhase = c.link.UsePropSettlement = c.link.PropShowCleared = 1;
    for (int v = 0; v <= 3; ++v)
        ShowSpeakBox(c, static_cast<Integer>(v));
    // Without this check the test would also pass if no speak box had ever been opened.
    ASSERT_NE(FindSpeakBox(c, 0), nullptr);

    ResetTableView(c);

    for (plat::Control* ctl : std::initializer_list<plat::Control*>{
             &f.Time_Img, &f.Number, &f.ZhiNan, &f.Host, &f.Zhuang, &f.Words, &f.Speak[0], &f.Speak[2], &f.Chi[5],
             &f.Gang[4], &f.Operation[3], &f.lblDifen, &f.imgsezi[1], &f.imgBeishu, &f.LbProp, &f.lbfont[1]})
        EXPECT_FALSE(ctl->Visible()) << ctl->Name() << "(" << ctl->Index() << ")";
    // The caption goes back to "1", not to an empty text.
    EXPECT_EQ(f.lblDifen.Caption(), "1");
    for (int v = 0; v <= 3; ++v)
        EXPECT_EQ(FindSpeakBox(c, static_cast<Integer>(v)), nullptr) << v;
    EXPECT_EQ(c.link.ClosePropAfterSettle, 0);
    EXPECT_EQ(c.link.PropSettlePhase, 0);
    EXPECT_EQ(c.link.UsePropSettlement, 0);
    EXPECT_EQ(c.link.PropShowCleared, 0);
    EXPECT_TRUE(f.Bank.Visible());
    // Last in the child list means on top of everything else on Pic1.
    EXPECT_EQ(f.Pic1.Children().back(), &f.Bank);
    // The call bubbles go back beside their avatars.
    const float s = GetParam();
    EXPECT_FLOAT_EQ(f.Speak[0].Left(), 8 * s);
    EXPECT_FLOAT_EQ(f.Speak[0].Top(), 310 * s);
    // This bubble hangs directly under avatar image 2 with the same left edge, so its place is
    // worked out from that control; the other two have fixed places times the scale.
    EXPECT_FLOAT_EQ(f.Speak[1].Left(), f.Tou[2].Left());
    EXPECT_FLOAT_EQ(f.Speak[1].Top(), f.Tou[2].Top() + f.Tou[2].Height());
    EXPECT_FLOAT_EQ(f.Speak[2].Left(), 936 * s);
    EXPECT_FLOAT_EQ(f.Speak[2].Top(), 280 * s);
}

TEST_P(ResetTest, ViewResetHidesTheChatWindowsLoadingThemFirst) {
    // Never used yet: the windows are made and loaded hidden, so their load processing has run.
    ASSERT_EQ(c.small.Talk, nullptr);
    ASSERT_EQ(c.small.huifu, nullptr);
    ResetTableView(c);
    ASSERT_NE(c.small.Talk, nullptr);
    ASSERT_NE(c.small.huifu, nullptr);
    // The casts bring two different window types into one list; the windows stay owned by c.small.
    for (plat::Form* w :
         {static_cast<plat::Form*>(c.small.Talk.get()), static_cast<plat::Form*>(c.small.huifu.get())}) {
        EXPECT_TRUE(w->Loaded()) << w->Name();
        EXPECT_FALSE(w->Visible()) << w->Name();
    }
    EXPECT_GT(c.small.huifu->List2.ListCount(), 0); // the built-in phrases are filled in at load

    // Open ones are closed.
    c.small.Talk->Show();
    c.small.huifu->Show();
    ResetTableView(c);
    EXPECT_FALSE(c.small.Talk->Visible());
    EXPECT_FALSE(c.small.huifu->Visible());
}

TEST_P(ResetTest, ViewResetKeepsTheWealthWidgetsWhileAFactorApplies) {
    f.lbwealth.SetCaption("4");
    f.lbwealth.SetVisible(true);
    f.Imgwealth.SetVisible(true);
    // A factor other than 0 protects the caption and both widgets from the reset.
    c.link.WealthFactor = 4;
    ResetTableView(c);
    EXPECT_EQ(f.lbwealth.Caption(), "4");
    EXPECT_TRUE(f.lbwealth.Visible());
    EXPECT_TRUE(f.Imgwealth.Visible());
    // With no factor the same call hides both widgets and puts the caption back to "1".
    c.link.WealthFactor = 0;
    ResetTableView(c);
    EXPECT_EQ(f.lbwealth.Caption(), "1");
    EXPECT_FALSE(f.lbwealth.Visible());
    EXPECT_FALSE(f.Imgwealth.Visible());
}

TEST_P(ResetTest, EveryResetAdvancesTheTableEpoch) {
    // Copied before the calls, because t refers to the live state and would show the new value.
    const std::uint64_t e0 = t.TableEpoch;
    ClearTable(c);
    ResetTableView(c);
    ResetHandState(c);
    ResetGameState(c);
    // Four calls must add exactly 4, so a reset that advanced the epoch twice, for example by
    // calling another one, would fail here.
    EXPECT_EQ(t.TableEpoch, e0 + 4);
}

// The generator puts Small or Full at the end of each test name in place of a bare index, so a
// failure names its scale.
INSTANTIATE_TEST_SUITE_P(BothScales, ResetTest, ::testing::Values(1.0f, 0.78125f),
                         [](const auto& info) { return info.param < 1.0f ? "Small" : "Full"; });

} // namespace
} // namespace qm::test
