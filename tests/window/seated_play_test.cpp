// The own table in a hand, driven as the server and the player drive it: claim prompts answered by clicks on the
// claim buttons, deliveries of wall tiles, the wild-tile indicator and a new hand, each observed in the packets
// queued for the server and on the window's controls.
#include <string>
#include <vector>

#include "link/hand_commands.h"
#include "link/play_commands.h"
#include "platform/core/process.h"
#include "seated_fixture.h"
#include "table/pictures.h"
#include "window/exit_windows.h"

namespace qm::test {
namespace {

using Ops = std::vector<std::vector<int>>;
using V = std::vector<Integer>;

constexpr int kPass = 1;

class SeatedPlayTest : public SeatedTest {};

// ---- claims ----

TEST_F(SeatedPlayTest, AChiBesideWildTilesOfItsSuitClaimsARunOfTheHandsOwnTiles) {
    const struct {
        const char* what;
        std::vector<Integer> wilds;
        V hand;
        Integer tile;
        Ops sent;
    } cases[] = {
        // Sorted, the wild 5筒 stands before 2筒 and 3筒: read by offset it would name the wild tile.
        {"wild tile first in the suit",
         {0x84, 0x85, 0x86},
         {0x82, 0x83, 0x85, 0x21, 0x47},
         0x81,
         {{OpChi, 0x2082, 0x2083, 0x2081}}},
        // Sorted, the wild 5条 and the 筒 tile split the suit: the block would end after the wild tile.
        {"wild tile splits the suit",
         {0x25, 0x26, 0x27},
         {0x21, 0x22, 0x25, 0x83},
         0x23,
         {{OpChi, 0x2021, 0x2022, 0x2023}}},
        // A wild tile of the run's rank makes no run: only 6筒 7筒 remains.
        {"wild tile of a needed rank",
         {0x84, 0x11, 0x12},
         {0x83, 0x84, 0x86, 0x87, 0x41},
         0x85,
         {{OpChi, 0x2086, 0x2087, 0x2085}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Queued();
        Wilds({k.wilds[0], k.wilds[1], k.wilds[2]});
        Hand(0, k.hand);
        PromptOwn(OpChi, k.tile);
        Click(F().Operation[0]);
        EXPECT_EQ(Operations(), k.sent);
    }
}

TEST_F(SeatedPlayTest, APengClickWithoutAPairAnswersThePromptWithAPass) {
    Hand(0, {0x41, 0x42, 0x43, 0x44});
    PromptOwn(OpPeng, 0x45);
    Click(F().Operation[1]);
    EXPECT_EQ(Operations(), (Ops{{kPass, 0, 0, 0}}));
    EXPECT_EQ(C().link.OpSent, -1) << "the time-out move must not pass a second time";
}

TEST_F(SeatedPlayTest, ThePassButtonBroughtBackAfterAClaimTheHandCannotMakeCanBeClicked) {
    const struct {
        const char* what;
        int op, button;
        V hand;
    } cases[] = {
        {"chi without a run", OpChi, 0, {0x41, 0x49, 0x21, 0x11}},
        {"kong without three equal tiles", OpKong, 2, {0x45, 0x45, 0x43, 0x11}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Queued();
        Hand(0, k.hand);
        PromptOwn(k.op, 0x45);
        Click(F().Operation[k.button]);
        EXPECT_TRUE(Operations().empty());
        EXPECT_TRUE(F().Operation[4].Visible());
        EXPECT_TRUE(F().Operation[4].Enabled());
        Click(F().Operation[4]);
        EXPECT_EQ(Operations(), (Ops{{kPass, 0, 0, 0}}));
    }
}

// ---- deliveries ----

class DeliveryTest : public SeatedPlayTest {
protected:
    void SetUp() override {
        SeatedPlayTest::SetUp();
        Hand(0, V(13, 0x11));
        C().table.WallFront = 60;
        C().table.WallBack = 110;
        C().table.IndicatorPos = 20;
    }
    void Draw(int view, std::uint16_t arg0, std::uint16_t arg3) {
        Dispatch(MakePacket(CmdDraw, SeatOfView(view), {arg0, 0, 0, arg3}));
    }
    const HandSlot& LastSlot(int view) {
        const SeatViewRec& sv = C().table.SeatView[view];
        return sv.Slot[sv.FirstConcealed + sv.ConcealedCount - 1];
    }
};

TEST_F(DeliveryTest, TheRightSeatsTwentyFifthDiscardStillLetsTheDrawIn) {
    for (int view : {0, 1}) {
        SCOPED_TRACE(view);
        TableState& t = C().table;
        const Integer count = t.SeatView[view].ConcealedCount;
        t.RightPoolCount = 24;
        for (int k = 0; k <= 23; ++k)
            t.RightPoolImages[k] = static_cast<Integer>(100 + k);
        t.LastDiscarderView = 3;
        t.LastTileImage = 130;
        t.DiscardClaimed = 0;
        const Integer poolLeft = t.SeatView[3].PoolLeft, poolTop = t.SeatView[3].PoolTop;
        Draw(view, 0, 0x41);
        EXPECT_EQ(t.SeatView[view].ConcealedCount, count + 1) << "the delivery was dropped";
        EXPECT_EQ(F().MJ_Image[130].Left(), poolLeft) << "the discard is laid at the pool cursor";
        EXPECT_EQ(F().MJ_Image[130].Top(), poolTop);
        EXPECT_EQ(t.RightPoolCount, 24);
    }
    EXPECT_EQ(Run(0).back(), 0x41);
}

TEST_F(DeliveryTest, ARefusedDeliveryClearsTheReplacementDrawFlags) {
    const struct {
        const char* what;
        int view;
    } cases[] = {
        {"own tile that is no tile", 0},
        {"a hand past its slots", 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        TableState& t = C().table;
        Hand(0, V(13, 0x11));
        Hand(1, V(18 - t.SeatView[1].FirstConcealed, 0));
        // As a kong leaves them for its replacement draw.
        t.DrawFromFront = 0;
        t.DiscardClaimed = -1;
        Draw(k.view, 0, 0);
        EXPECT_EQ(t.DrawFromFront, -1);
        EXPECT_EQ(t.DiscardClaimed, 0);
        // The next draw comes from the front of the wall.
        const Integer front = t.WallFront, back = t.WallBack;
        Draw(0, 0, 0x42);
        EXPECT_EQ(LastSlot(0).ImageIndex, front);
        EXPECT_EQ(t.WallBack, back);
    }
}

TEST_F(DeliveryTest, TheOwnDrawnTileComesFromTheLastArgumentOrElseTheFirst) {
    const struct {
        std::uint16_t arg0, arg3;
        Integer drawn;
    } cases[] = {{0, 0x41, 0x41}, {0x42, 0, 0x42}, {0x43, 0x44, 0x44}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.drawn);
        Hand(0, V(13, 0x11));
        Draw(0, k.arg0, k.arg3);
        ASSERT_EQ(C().table.SeatView[0].ConcealedCount, 14);
        EXPECT_EQ(LastSlot(0).TileCode, k.drawn);
        EXPECT_TRUE(ShowsFace(F().MJ_Image[LastSlot(0).ImageIndex], PictureIndex(4, k.drawn)));
    }
}

// ---- the wild-tile indicator ----

TEST_F(SeatedPlayTest, AWindsWildIndicatorShowsTheEastWindOnItsSide) {
    const struct {
        Integer wallBack;
        int side;
    } cases[] = {{30, 0}, {90, 2}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.side);
        C().table.WallBack = k.wallBack;
        // Dice 3 and 4: the indicator lies 2 x 7 - 2 positions before the back of the wall.
        ASSERT_NO_THROW(Dispatch(MakePacket(CmdWildTiles, SeatOfView(0), {0x0304, 0, 0, 0x10})));
        const Integer pos = C().table.IndicatorPos;
        ASSERT_EQ(pos, k.wallBack - 12);
        EXPECT_TRUE(ShowsFace(F().MJ_Image[pos], PictureIndex(k.side, 0x11)));
        EXPECT_TRUE(F().MJ_Image[pos].Visible());
        for (int j = 0; j <= 3; ++j)
            EXPECT_EQ(C().table.WildTiles[j], 0x11 + j);
    }
}

TEST_F(SeatedPlayTest, TheIndicatorRidingTheBackOfTheWallShowsEastOrTheBackForARankZeroIndicator) {
    const struct {
        const char* what;
        Integer indicator, wallBack;
        int face;
    } cases[] = {
        {"winds wild, wall side 1", 0x10, 51, PictureIndex(1, 0x11)},
        {"winds wild, wall side 0", 0x10, 21, PictureIndex(0, 0x11)},
        {"none named by a join, wall side 1", 0, 51, 36 * 1 + 8},
        {"none named by a join, wall side 0", 0, 21, 36 * 0 + 8},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // A watcher's or a rejoining player's table information names the indicator.
        Dispatch(MakePacket(CmdTableInfo, SeatOfView(0), {1, 2, 0, static_cast<std::uint16_t>(k.indicator)}));
        TableState& t = C().table;
        ASSERT_EQ(t.IndicatorTile, k.indicator);
        t.WildTile = 1;
        Hand(0, V(13, 0x11));
        t.IndicatorPos = 40;
        t.IndicatorShown = -1;
        t.WallBack = k.wallBack;
        t.DrawFromFront = 0;
        ASSERT_NO_THROW(Dispatch(MakePacket(CmdDraw, SeatOfView(0), {0, 0, 0, 0x41})));
        EXPECT_EQ(t.SeatView[0].ConcealedCount, 14);
        EXPECT_TRUE(ShowsFace(F().MJ_Image[40], k.face));
    }
}

// ---- a new hand ----

TEST_F(SeatedPlayTest, LeavingWhileTheWallIsBuiltStartsNoHand) {
    OpenHall();
    bool left = false;
    // The player confirms the exit window while the wall grows.
    fake.loop.After(40, [&] {
        frmExit_pbCloseMe_Click(C());
        left = true;
    });
    ASSERT_NO_THROW(Dispatch(MakePacket(CmdNewHand, SeatOfView(0), {1, 2, 3, 4})));
    ASSERT_TRUE(left) << "the leave did not run during the wall";
    EXPECT_EQ(C().link.HandInProgress, 0);
    EXPECT_EQ(C().table.SeatView[0].Dealer, 0);
    EXPECT_FALSE(F().ZhiNan.Visible());
    EXPECT_FALSE(F().Zhuang.Visible());
    EXPECT_FALSE(F().Sai_Image[0].Visible());
}

} // namespace
} // namespace qm::test
