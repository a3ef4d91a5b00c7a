#include <gtest/gtest.h>

#include "link/dispatcher.h"
#include "link/hand_commands.h"
#include "link/play_calls.h"
#include "link/play_commands.h"
#include "link/receive.h"
#include "link_fixture.h"

namespace qm::test {
namespace {

class CommandTest : public LinkTest {
protected:
    CommandTest() {
        c.table.SeatView[0].SeatFlag = 2; // own seat index 1
        c.link.Hooks.OnTilesReceived = [this](Byte seat, Byte count, TileArgs& t) {
            given.push_back({seat, count, {t[0], t[1], t[2], t[3]}});
        };
        c.link.Hooks.WatchGiveTiles = [this](Byte seat, Byte count, TileArgs& t) {
            watched.push_back({seat, count, {t[0], t[1], t[2], t[3]}});
        };
    }
    void Dispatch(const Packet& p) {
        Receive(p);
        TakePacket(c);
        DispatchCommand(c, c.link.RecvCommand);
    }
    struct Given {
        Byte seat;
        Byte count;
        std::vector<Integer> tiles;
        bool operator==(const Given&) const = default;
    };
    std::vector<Given> given;
    std::vector<Given> watched;
};

Packet DealPacket(std::uint16_t perSeat, int tilesInBody = 12) {
    Packet p = LinkTest::MakePacket(CmdDeal, 0, {0, perSeat});
    for (int k = 0; k < tilesInBody; ++k)
        p[16 + 2 * k] = static_cast<Byte>(0x41 + k % 9); // 1..9 万
    return p;
}

TEST_F(CommandTest, DealRoundsGoOwnSeatFirstThenRoundTheTable) {
    Dispatch(DealPacket(12));
    ASSERT_EQ(given.size(), 12u);
    // Own seat bit 2 first, then 4, 8, 1; each round's four codes to every seat.
    const Byte order[4] = {2, 4, 8, 1};
    for (int g = 0; g < 3; ++g)
        for (int k = 0; k < 4; ++k) {
            const Given& x = given[static_cast<std::size_t>(4 * g + k)];
            EXPECT_EQ(x.seat, order[k]);
            EXPECT_EQ(x.count, 4);
            EXPECT_EQ(x.tiles[0], 0x41 + (4 * g) % 9);
        }
    c.link.Watching = -1;
    Dispatch(DealPacket(4));
    EXPECT_EQ(watched.size(), 4u);
    EXPECT_EQ(given.size(), 12u);
}

TEST_F(CommandTest, DealCountValidation) {
    struct Case {
        std::uint16_t perSeat;
        std::size_t deliveries; // -1: dropped
        bool applied;
    };
    const Case cases[] = {{0, 0, true}, {4, 4, true}, {12, 12, true}, {13, 0, false}, {16, 0, false}, {255, 0, false}};
    for (const Case& k : cases) {
        given.clear();
        c.link.ChanFlag = -1;
        Dispatch(DealPacket(k.perSeat));
        EXPECT_EQ(given.size(), k.deliveries) << k.perSeat;
        // The per-hand flags are cleared only by a deal that was taken.
        EXPECT_EQ(c.link.ChanFlag, k.applied ? 0 : -1) << k.perSeat;
    }
    // A bad tile code among the dealt ones drops the packet.
    given.clear();
    Packet bad = DealPacket(4);
    bad[18] = 0x1A;
    Dispatch(bad);
    EXPECT_TRUE(given.empty());
    // So does a dealt code with a high byte, small or past the Integer's range.
    for (Byte high : {Byte{0x01}, Byte{0x80}}) {
        Packet wide = DealPacket(4);
        wide[21] = high;
        Dispatch(wide);
        EXPECT_TRUE(given.empty()) << int(high);
    }
    // A high byte beyond the tiles this packet deals does not matter.
    Packet unused = DealPacket(4);
    unused[39] = 0x80;
    Dispatch(unused);
    EXPECT_EQ(given.size(), 4u);
}

TEST_F(CommandTest, PromptOffersAndAllowedOps) {
    c.table.SeatView[0].ConcealedCount = 14;
    Packet p = MakePacket(CmdPrompt, 2, {16 | 128});
    p[100] = 10;
    Dispatch(p);
    EXPECT_EQ(c.link.OfferedOps[2], 2);
    EXPECT_EQ(c.link.OfferedOps[3], 2);
    EXPECT_EQ(c.link.OfferedOps[4], 0);
    EXPECT_EQ(c.link.AllowedOps, 16 | 128);
    EXPECT_EQ(c.table.MayDiscard, -1);
    EXPECT_TRUE(c.link.TurnTimerOn);
    EXPECT_EQ(c.link.OwnCountdown, -1);
    // Only peng: the kong options stay as they were.
    Dispatch(MakePacket(CmdPrompt, 2, {8}));
    EXPECT_EQ(c.link.AllowedOps, 16 | 128);
    EXPECT_EQ(c.link.OfferedOps[1], 2);
    EXPECT_EQ(c.link.OfferedOps[2], 0);
    // Bit 2 offers nothing.
    Dispatch(MakePacket(CmdPrompt, 2, {2 | 1}));
    EXPECT_EQ(c.link.OfferedOps[4], 2);
    for (int i = 0; i <= 3; ++i)
        EXPECT_EQ(c.link.OfferedOps[i], 0);
}

TEST_F(CommandTest, AWatcherIsNeverPromptedForTheWatchedSeat) {
    c.link.Watching = -1;
    c.table.SeatView[0].ConcealedCount = 14;
    Packet p = MakePacket(CmdPrompt, 2, {8 | 128});
    p[100] = 10;
    Dispatch(p);
    for (int i = 0; i <= 4; ++i)
        EXPECT_EQ(c.link.OfferedOps[i], 0) << i;
    EXPECT_EQ(c.table.MayDiscard, 0);
    EXPECT_EQ(c.link.OwnCountdown, 0);
    EXPECT_EQ(c.link.Countdown, 10);
}

TEST_F(CommandTest, PromptCountdownTable) {
    struct Case {
        Byte seat;
        Byte seconds;
        Integer boss;
        Integer countdown;
    };
    const Case cases[] = {{2, 2, 0, 8}, {2, 3, 0, 3}, {4, 2, 0, 2}, {4, 0, 0, 0}, {2, 2, -1, 1}, {4, 9, -1, 1}};
    for (const Case& k : cases) {
        c.link.BossKeyed = k.boss;
        Packet p = MakePacket(CmdPrompt, k.seat);
        p[100] = k.seconds;
        Dispatch(p);
        EXPECT_EQ(c.link.Countdown, k.countdown) << int(k.seat) << " " << int(k.seconds) << " " << k.boss;
        EXPECT_EQ(c.link.OwnCountdown, k.seat == 2 ? -1 : 0);
    }
}

TEST_F(CommandTest, DiscardAndOperationFlags) {
    std::vector<Integer> discarded;
    c.link.Hooks.OnTileDiscarded = [&](Byte, Integer tile, Integer) { discarded.push_back(tile); };
    std::vector<std::vector<Byte>> hu;
    c.link.Hooks.ShowCall = [&](Integer op, Byte, CallTiles&) {
        if (op == OpHu) hu.push_back({c.link.HuKind[0], c.link.HuKind[1], c.link.HuKind[2], c.link.HuKind[3]});
    };
    c.link.Hooks.WatchShowCall = [](Integer, Byte, CallTiles&) {};
    Packet d = MakePacket(CmdDiscard, 4, {3, 1, 0, 0x4015});
    Dispatch(d);
    EXPECT_EQ(discarded, std::vector<Integer>{0x15}); // the flag byte is dropped
    EXPECT_EQ(c.link.ChanFlag, -1);
    EXPECT_EQ(c.link.AnimateDiscards, -1);
    EXPECT_EQ(c.link.RecvPacket[9], 0);
    // Watching: the chan byte stays and the flag is not set.
    c.link.ChanFlag = 0;
    c.link.Watching = -1;
    c.link.Hooks.WatchShowDiscard = [](Byte, Integer, Integer) {};
    Dispatch(d);
    EXPECT_EQ(c.link.ChanFlag, 0);
    EXPECT_EQ(c.link.RecvPacket[9], 3);
    // A win while watching leaves HuKind alone; while playing it is copied.
    Packet win = MakePacket(CmdOperation, 8, {128, 0x2011, 0, 0});
    win[16] = 7;
    win[19] = 9;
    Dispatch(win);
    EXPECT_TRUE(hu.empty());
    EXPECT_EQ(c.link.HuKind[0], 0);
    c.link.Watching = 0;
    Dispatch(win);
    EXPECT_EQ(hu, (std::vector<std::vector<Byte>>{{7, 0, 0, 9}}));
}

TEST_F(CommandTest, BadSeatsAndTilesAreDroppedWithoutEffect) {
    std::vector<Integer> discarded;
    c.link.Hooks.OnTileDiscarded = [&](Byte, Integer tile, Integer) { discarded.push_back(tile); };
    int calls = 0;
    c.link.Hooks.ShowCall = [&](Integer, Byte, CallTiles&) { ++calls; };
    const Packet bad[] = {
        MakePacket(CmdDiscard, 3, {0, 0, 0, 0x15}),
        MakePacket(CmdDiscard, 4, {0, 0, 0, 0x18}),
        MakePacket(CmdDiscard, 4, {0, 0, 0, 0x00}),
        MakePacket(CmdDraw, 0, {0x15}),
        MakePacket(CmdOperation, 4, {3, 0x15}),
        MakePacket(CmdOperation, 4, {8, 0x9A}),
        MakePacket(CmdPrompt, 5, {8}),
    };
    c.link.SessionCode[0] = 0;
    for (Packet p : bad) {
        p[260] = 0x77;
        Dispatch(p);
    }
    EXPECT_TRUE(discarded.empty());
    EXPECT_TRUE(given.empty());
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(c.link.TurnTimerOn);
    // The session code is still taken from a dropped packet.
    EXPECT_EQ(c.link.SessionCode[0], 0x77);
}

} // namespace
} // namespace qm::test
