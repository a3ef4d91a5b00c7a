#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/timer.h"
#include "platform/ui/desktop.h"
#include "support/test_client.h"
#include "table/tile_flight.h"

namespace qm {
namespace {

using Pos = std::pair<float, float>;

class FlightTest : public test::ClientTest {
protected:
    std::vector<Pos> frames; // the flying tile's place at every pump
    static constexpr int kTile = 5;

    void SetUp() override {
        fake.loop.SetRepaintHook([this] {
            auto& t = client->mainForm->MJ_Image[kTile];
            frames.emplace_back(t.Left(), t.Top());
        });
    }

    plat::Image& Tile() { return client->mainForm->MJ_Image[kTile]; }

    // Places the tile at the start and flies it; returns the milliseconds the flight took.
    std::uint64_t Fly(int view, int x1, int y1, int x2, int y2) {
        FlyPathRec& f = client->table.FlyPath[view];
        f.X1 = static_cast<Integer>(x1);
        f.Y1 = static_cast<Integer>(y1);
        f.X2 = static_cast<Integer>(x2);
        f.Y2 = static_cast<Integer>(y2);
        Tile().Move(float(x1), float(y1));
        const auto start = fake.clock.NowMs();
        FlyTile(*client, static_cast<Integer>(view), kTile);
        return fake.clock.NowMs() - start;
    }

    // True when the tile is the front-most picture of the table's windowless layer.
    bool TileInFront() {
        plat::Control* front = nullptr;
        for (plat::Control* ch : client->mainForm->Pic1.Children())
            if (!ch->Windowed()) front = ch;
        return front == &Tile();
    }
};

TEST_F(FlightTest, LeftSeatRisesThenDrops) {
    EXPECT_FALSE(TileInFront());
    const auto ms = Fly(1, 300, 400, 310, 340);
    const FlyPathRec& f = client->table.FlyPath[1];
    EXPECT_EQ(f.W, 20);
    EXPECT_EQ(f.H, 140);
    EXPECT_FLOAT_EQ(f.K, 1.4f);
    // The lead-in pump, 25 rising moves (the 25th reaches the top of the arc), 15 falling moves.
    ASSERT_EQ(frames.size(), 41u);
    EXPECT_EQ(frames[0], Pos(300, 400));
    EXPECT_EQ(frames[25], Pos(310, 260));
    for (int i = 1; i <= 15; ++i)
        EXPECT_EQ(frames[25 + i], Pos(310, 260 + 5 * i)) << "drop " << i;
    EXPECT_EQ(f.Y, 60);
    EXPECT_EQ(Pos(Tile().Left(), Tile().Top()), Pos(310, 340));
    EXPECT_EQ(ms, 100u + 40 * 5);
    EXPECT_TRUE(TileInFront());
}

TEST_F(FlightTest, TopSeatJumpsAFullParabola) {
    const auto ms = Fly(2, 300, 100, 336, 100);
    // 26 steps: 25 moves, then the landing.
    ASSERT_EQ(frames.size(), 26u);
    float highest = 1e9f;
    for (std::size_t i = 1; i < frames.size(); ++i) {
        EXPECT_GT(frames[i].first, frames[i - 1].first) << "step " << i;
        highest = std::min(highest, frames[i].second);
    }
    EXPECT_EQ(highest, 30); // 70 above the start line, half way
    EXPECT_EQ(frames[13], Pos(318, 30));
    EXPECT_EQ(frames.back().second, 90);
    EXPECT_EQ(Pos(Tile().Left(), Tile().Top()), Pos(336, 100));
    EXPECT_EQ(ms, 100u + 25 * 5);
    EXPECT_TRUE(TileInFront());
}

TEST_F(FlightTest, RightSeatBendsDownOntoTheTarget) {
    const auto ms = Fly(3, 700, 200, 705, 260);
    const FlyPathRec& f = client->table.FlyPath[3];
    EXPECT_EQ(f.W, 10);
    EXPECT_EQ(f.H, 60);
    EXPECT_FLOAT_EQ(f.K, 2.4f);
    ASSERT_EQ(frames.size(), 26u);
    for (std::size_t i = 1; i < frames.size(); ++i) {
        EXPECT_GT(frames[i].first, frames[i - 1].first) << "step " << i;
        EXPECT_GE(frames[i].second, frames[i - 1].second) << "step " << i;
    }
    EXPECT_EQ(frames[1], Pos(700.1923217773438f, 200)); // starts level
    EXPECT_EQ(frames.back().second, 255);
    EXPECT_GE(f.T, 5.0);
    EXPECT_EQ(Pos(Tile().Left(), Tile().Top()), Pos(705, 260));
    EXPECT_EQ(ms, 100u + 25 * 5);
}

TEST_F(FlightTest, TimersRunDuringTheFlight) {
    plat::Timer timer(fake.loop);
    int ticks = 0;
    timer.OnTimer = [&] { ++ticks; };
    timer.SetInterval(50);
    timer.SetEnabled(true);
    Fly(1, 300, 400, 310, 340); // 300 ms
    // Ticks at 50 .. 250; the one due as the last wait ends runs after the flight.
    EXPECT_EQ(ticks, 5);
}

TEST_F(FlightTest, NoSidewaysDistanceIsTheRunTimeErrorBeforeAnythingMoves) {
    FlyPathRec& f = client->table.FlyPath[2];
    f.X1 = f.X2 = 400;
    f.Y1 = f.Y2 = 80;
    for (int view = 1; view <= 3; ++view) {
        client->table.FlyPath[view] = f;
        try {
            FlyTile(*client, static_cast<Integer>(view), kTile);
            FAIL() << "view " << view;
        } catch (const plat::RuntimeError& e) {
            EXPECT_EQ(e.Number(), plat::ErrNo::DivisionByZero);
        }
    }
    EXPECT_TRUE(frames.empty());
    EXPECT_EQ(fake.loop.PumpCount(), 0u);
}

// Coordinates no caller gives (a packet out of its context can make them): every flight still lands on its target
// within a bounded number of steps, and no faster flight is slowed down by the bound.
TEST_F(FlightTest, AnyCoordinatesLandOnTheTargetWithinBoundedSteps) {
    struct Case {
        const char* what;
        int view, x1, y1, x2, y2;
    };
    const Case cases[] = {
        {"top seat, target 70 below the start", 2, 220, 122, 748, 192},
        {"top seat, target far below", 2, 100, 100, 300, 2000},
        {"top seat, target to the left", 2, 700, 100, 300, 100},
        {"top seat, target to the left and below", 2, 700, 100, 300, 400},
        {"left seat, target far above", 1, 100, 5000, 110, -20000},
        {"left seat, target to the left", 1, 300, 300, 100, 300},
        {"right seat, target to the left", 3, 500, 300, 400, 500},
        {"right seat, target far above", 3, 100, 5000, 120, -20000},
        {"top seat, a long way sideways", 2, -16000, 0, 16000, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        frames.clear();
        Fly(k.view, k.x1, k.y1, k.x2, k.y2);
        EXPECT_EQ(Tile().Left(), float(k.x2));
        EXPECT_EQ(Tile().Top(), float(k.y2));
        // 26 steps up and 16 down for the longest flight drawn; four times that is the bound.
        EXPECT_LE(frames.size(), 130u);
    }
}

TEST_F(FlightTest, OtherViewsAndMissingPicturesAreRunTimeErrors) {
    for (int view = 0; view <= 3; ++view)
        client->table.FlyPath[view] = FlyPathRec{0, 0, 0, 0, 0, 300, 400, 310, 340};
    for (int view : {0, 4, -1})
        EXPECT_THROW(FlyTile(*client, static_cast<Integer>(view), kTile), plat::RuntimeError) << "view " << view;
    const int missing = client->mainForm->MJ_Image.Indices().back() + 1;
    EXPECT_THROW(FlyTile(*client, 1, static_cast<Integer>(missing)), plat::RuntimeError);
}

class DelayTest : public test::ClientTest {};

TEST_F(DelayTest, TimersRunInsideTheWait) {
    plat::Timer timer(fake.loop);
    int ticks = 0;
    timer.OnTimer = [&] { ++ticks; };
    timer.SetInterval(50);
    timer.SetEnabled(true);
    const auto start = fake.clock.NowMs();
    Delay(c, 200);
    EXPECT_EQ(fake.clock.NowMs() - start, 200u);
    // Ticks at 50, 100 and 150: the wait ends when its time is reached, before the tick due at that moment.
    EXPECT_EQ(ticks, 3);
    fake.loop.Pump();
    EXPECT_EQ(ticks, 4);
}

TEST_F(DelayTest, ZeroAndNegativeReturnAtOnce) {
    Delay(c, 0);
    Delay(c, -5);
    EXPECT_EQ(fake.loop.PumpCount(), 0u);
}

TEST_F(DelayTest, RunsOnTheMonotonicClockFarPastTheOldTickWrap) {
    fake.clock.AdvanceTo((1ull << 32) - 3); // where a 32-bit millisecond count would wrap
    const auto start = fake.clock.NowMs();
    Delay(c, 10);
    EXPECT_EQ(fake.clock.NowMs() - start, 10u);
}

// A hall window on a private window-message directory of the test's own.
class HallWindowTest : public test::ClientTest {
protected:
    struct Message {
        unsigned msg;
        long wParam, lParam;
        bool operator==(const Message&) const = default;
    };
    std::filesystem::path dir;
    // The window-message service the link holds.
    using Windows = std::remove_pointer_t<decltype(LinkState::Windows)>;
    std::unique_ptr<Windows> windows;
    std::vector<Message> received;

    void SetUp() override {
        char pattern[] = "/tmp/qm_hall_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        windows = std::make_unique<Windows>(fake.loop, dir / "w");
        ASSERT_TRUE(windows->Available()) << windows->LastError();
        c.link.Windows = windows.get();
    }
    void TearDown() override {
        hall.reset();
        windows.reset();
        std::filesystem::remove_all(dir);
    }

    std::unique_ptr<plat::MessageWindow> hall;
    void OpenHall(const std::string& caption) {
        hall = std::make_unique<plat::MessageWindow>(*windows, caption, [this](unsigned msg, long w, long l) {
            received.push_back({msg, w, l});
            return 0L;
        });
        ASSERT_NE(hall->Handle(), 0);
    }
};

TEST_F(HallWindowTest, RestoreAndMinimiseSendTheSystemCommands) {
    OpenHall("游戏大厅");
    c.window.HallTitle = "游戏大厅";
    RestoreHallWindow(c);
    MinimizeHallWindow(c);
    EXPECT_EQ(received,
              (std::vector<Message>{{plat::win::WM_SYSCOMMAND, 0xF120, 0}, {plat::win::WM_SYSCOMMAND, 0xF020, 0}}));
}

TEST_F(HallWindowTest, TheHallIsFoundByItsWholeCaption) {
    OpenHall("游戏大厅");
    c.window.HallTitle = "游戏大厅 2";
    EXPECT_THROW(RestoreHallWindow(c), plat::ProcessEnded);
    EXPECT_TRUE(received.empty());
}

TEST_F(HallWindowTest, NoHallWindowEndsTheProgram) {
    c.window.HallTitle = "游戏大厅";
    EXPECT_THROW(RestoreHallWindow(c), plat::ProcessEnded);
    EXPECT_THROW(MinimizeHallWindow(c), plat::ProcessEnded);
    // Without a window-message channel there is no hall window either.
    c.link.Windows = nullptr;
    EXPECT_THROW(MinimizeHallWindow(c), plat::ProcessEnded);
}

TEST_F(HallWindowTest, ABlankHallCaptionDisablesBoth) {
    OpenHall("游戏大厅");
    for (const char* title : {"", "   "}) {
        c.window.HallTitle = title;
        RestoreHallWindow(c);
        MinimizeHallWindow(c);
    }
    EXPECT_TRUE(received.empty());
}

} // namespace
} // namespace qm
