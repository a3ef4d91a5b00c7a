#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <vector>

#include "link/hall_link.h"
#include "platform/io/window_link.h"
#include "table/resets.h"
#include "table/table_fixture.h"
#include "table/wall.h"

namespace qm::test {
namespace {

class WallBuildTest : public ScaledTableTest {
protected:
    void SetUp() override {
        ScaledTableTest::SetUp();
        ClearTable(c);
        ResetTableView(c);
        ResetGameState(c);
    }
    int VisibleTiles() {
        int n = 0;
        for (int i = 0; i <= 135; ++i)
            n += f.MJ_Image[i].Visible() ? 1 : 0;
        return n;
    }
};

TEST_P(WallBuildTest, SeatDrawShowsFourBacksThenTheOwnWind) {
    const struct {
        int seat;
        double r;
        int turned, face;
    } cases[] = {{3, 0.6, 2, 144}, {0, 0.0, 0, 147}, {1, 0.99, 3, 146}};
    for (const auto& k : cases) {
        SCOPED_TRACE("seat " + std::to_string(k.seat));
        fake.random.Script({k.r});
        int pumps = 0;
        fake.loop.Post([&] { ++pumps; });
        const std::uint64_t t0 = fake.clock.NowMs();
        ShowSeatDraw(c, static_cast<Integer>(k.seat));
        // Two blocking half seconds, nothing run meanwhile.
        EXPECT_EQ(fake.clock.NowMs() - t0, 1000u);
        EXPECT_EQ(pumps, 0);
        // Centred across the table area (800 x 600 on a small screen), lower edge at its middle.
        const float x0 = (Small() ? 400 : 512) - 2 * (Small() ? 28 : 36);
        for (int i = 0; i <= 3; ++i) {
            const plat::Image& im = f.MJ_Image[i];
            EXPECT_FLOAT_EQ(im.Left(), x0 + i * (Small() ? 28 : 36));
            EXPECT_FLOAT_EQ(im.Top(), Small() ? 261 : 334);
            EXPECT_FALSE(im.Visible());
            EXPECT_TRUE(ShowsFace(im, i == k.turned ? k.face : 7)) << i;
        }
        fake.loop.Pump();
    }
}

TEST_P(WallBuildTest, CompassFollowsTheOwnSeat) {
    const struct { int flagIn, flagOut, picture; } cases[] = {{0, 1, 126}, {1, 1, 126}, {2, 2, 127}, {8, 8, 129}};
    for (const auto& k : cases) {
        c.table.SeatView[0].SeatFlag = static_cast<Byte>(k.flagIn);
        ShowCompass(c);
        EXPECT_EQ(c.table.SeatView[0].SeatFlag, k.flagOut);
        EXPECT_TRUE(SamePicture(f.ZhiNan.Picture(), k.picture)) << k.flagIn;
        EXPECT_TRUE(f.ZhiNan.Visible());
    }
    // A seat bit past the four seats keeps the picture and still shows it.
    f.ZhiNan.SetVisible(false);
    c.table.SeatView[0].SeatFlag = 16;
    ShowCompass(c);
    EXPECT_TRUE(SamePicture(f.ZhiNan.Picture(), 129));
    EXPECT_TRUE(f.ZhiNan.Visible());
}

TEST_P(WallBuildTest, BuildsAllSidesOneStackAtATime) {
    std::vector<int> shown; // the number of visible tiles at each step, as seen during the waits
    bool secondStackEarly = false;
    AtEveryPump([&] {
        const int n = VisibleTiles();
        if (!shown.empty() && shown.back() == n) return;
        shown.push_back(n);
        // While the first step waits, stack 1 stands on every side and stack 2 does not.
        if (shown.size() == 1)
            for (int side = 0; side <= 3; ++side)
                secondStackEarly |= f.MJ_Image[34 * side + 4].Visible();
    });
    fake.hall.reset(); // no hall window: nothing is posted, the wall still stands
    c.table.KongDraws = 3;
    c.table.SingleDealCount = 5;
    c.table.IndicatorShown = -1;
    c.link.SettlementParts = 2;
    for (int v = 0; v <= 3; ++v) {
        c.table.KongTable(v, 26) = 1;
        c.link.SettleKongs(v, 17) = 1;
        c.link.SettleGroups(v, 12) = 1;
    }
    const std::uint64_t t0 = fake.clock.NowMs();
    BuildWall(c);
    StopProbe();

    // Sixteen steps that pump, each longer than 10 ms, growing by eight tiles.
    std::vector<int> steps;
    for (int k = 1; k <= 16; ++k)
        steps.push_back(8 + 8 * k);
    EXPECT_EQ(shown, steps);
    EXPECT_FALSE(secondStackEarly);
    EXPECT_GE(fake.clock.NowMs() - t0, 16u * 10u);
    for (int p = 0; p <= 135; ++p) {
        EXPECT_TRUE(f.MJ_Image[p].Visible()) << p;
        EXPECT_TRUE(ShowsFace(f.MJ_Image[p], 36 * (p / 34) + 8)) << p;
    }
    EXPECT_EQ(c.table.KongDraws, 0);
    EXPECT_EQ(c.table.SingleDealCount, 0);
    EXPECT_EQ(c.table.IndicatorShown, 0);
    EXPECT_EQ(c.link.SettlementParts, 0);
    for (int v = 0; v <= 3; ++v) {
        EXPECT_EQ(c.table.KongTable(v, 26), 0);
        EXPECT_EQ(c.link.SettleKongs(v, 17), 0);
        EXPECT_EQ(c.link.SettleGroups(v, 12), 0);
    }
    // No hall window: nothing posted, the wall still stands.
    EXPECT_EQ(c.link.HallWindow, 0);
}

TEST_P(WallBuildTest, StopsWhenTheTableIsLeftDuringAWait) {
    c.table.KongDraws = 3;
    AtEveryPump([&] {
        if (VisibleTiles() == 32) {
            // A leave path inside the third step's wait.
            ResetGameState(c);
            ResetTableView(c);
        }
    });
    BuildWall(c);
    StopProbe();
    EXPECT_EQ(VisibleTiles(), 0);    // no later stack was shown on the cleared table
    EXPECT_EQ(c.table.KongDraws, 3); // and the rest of the hand's start did not run
}

TEST_P(WallBuildTest, ARunTimeErrorRestoresTheHallAndEnds) {
    f.MJ_Image.Unload(50);
    EXPECT_THROW(BuildWall(c), plat::ProcessEnded);
}

TEST_P(WallBuildTest, TellsTheHallThatAHandStarted) {
    const auto dir = std::filesystem::temp_directory_path() / ("qm-wall-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        plat::WindowLink windows(fake.loop, dir);
        ASSERT_TRUE(windows.Available()) << windows.LastError();
        c.link.Windows = &windows;
        c.window.HallTitle = "测试大厅";
        std::vector<unsigned> got;
        const plat::Hwnd hall = windows.CreateWindow("测试大厅", [&](unsigned msg, long w, long l) {
            got.push_back(msg);
            EXPECT_EQ(w, 0);
            EXPECT_EQ(l, 0);
            return 0L;
        });
        ASSERT_NE(hall, 0);
        BuildWall(c);
        for (int i = 0; i < 5; ++i)
            fake.loop.Pump();
        EXPECT_EQ(c.link.HallWindow, hall);
        EXPECT_EQ(got, std::vector<unsigned>{GameMsgHandStarted});
        windows.DestroyWindow(hall);
        c.link.Windows = nullptr;
    }
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(BothScales, WallBuildTest, ::testing::Values(1.0f, 0.78125f),
                         [](const auto& info) { return info.param < 1.0f ? "Small" : "Full"; });

} // namespace
} // namespace qm::test
