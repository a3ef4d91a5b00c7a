/*
 * Plays whole hands on a Game inside the test process, with the test as a client that watches one
 * seat. The Watcher feeds packets in and collects what comes back through the sink callbacks:
 * packets, log lines and the close. Time is a plain counter that RunUntil moves to the next due
 * event, so a hand needs no real waiting. One test rebuilds the watched seat's hand from the
 * received packets; the other sends play commands in mid-hand and checks that hand and phase stay
 * as they were. Both log in before they run the clock.
 */
#include "game.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tablesim {
namespace {

// A watcher on the other end of the link: it logs in and then only listens.
struct Watcher {
    // The callbacks capture this, so a Watcher must stay where it was built: a copy or move would
    // leave them writing to the old object.
    explicit Watcher(Options o)
        : game(o, Game::Sink{[this](const Packet& p) { received.push_back(p); }, [this] { closed = true; },
                             [this](const std::string& l) { log.push_back(l); }, nullptr}) {}

    // The packet starts zeroed, so the bytes behind the account name, which fills 16 to 22, stay
    // 0. The connection is reported before the login packet that travels on it.
    void Login() {
        Packet p{};
        p[3] = kCmdLogin;
        p[14] = 1;
        const std::string account = "watcher";
        for (std::size_t i = 0; i < account.size(); ++i)
            p[16 + i] = static_cast<std::uint8_t>(account[i]);
        game.OnConnect(now);
        game.OnPacket(p, now);
    }
    // Returns without a sign when the limit is reached or nothing is due any more, so callers must
    // check their condition again. limitMs is a point on the clock, not a span: two calls on one
    // Watcher share the same 600000.
    void RunUntil(const std::function<bool()>& done, std::uint64_t limitMs = 600000) {
        while (!done() && now < limitMs) {
            auto due = game.NextDue();
            if (!due) break;
            // An event may already be overdue; max keeps the clock from running backwards.
            now = std::max(now, *due);
            game.Advance(now);
        }
    }
    bool Logged(const std::string& what) const {
        return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.find(what) != l.npos; });
    }

    Game game;
    std::uint64_t now = 0;
    std::vector<Packet> received;
    std::vector<std::string> log;
    bool closed = false;
};

Options WatchOptions(std::uint32_t seed, int watchedSeat) {
    Options o;
    o.seed = seed;
    o.watch = true;
    o.humanSeat = watchedSeat;
    o.gapMs = 10;
    o.botDelayMs = 50;
    o.readyDelayMs = 50;
    o.pengPercent = 100;
    o.hands = 1;
    return o;
}

int Count(const std::vector<Packet>& ps, int cmd) {
    return static_cast<int>(
        std::count_if(ps.begin(), ps.end(), [cmd](const Packet& p) { return ReadHeader(p).cmd == cmd; }));
}

// The watched seat's tiles as the watcher learns them: every tile it is dealt or draws must be real, every tile it
// discards or melds must be one it was sent.
TEST(TablesimWatch, AWatcherFollowsAWholeHandOfTheWatchedSeatWithoutBeingWaitedFor) {
    for (int watched : {0, 2}) {
        SCOPED_TRACE(watched);
        // Headers name a seat by its bit: seat 0 is 1, seat 2 is 4.
        const std::uint8_t bit = static_cast<std::uint8_t>(1 << watched);
        Watcher w(WatchOptions(8, watched)); // the watched seat takes a peng in both
        w.Login();
        w.RunUntil([&] { return w.game.Finished() && w.closed; });
        ASSERT_TRUE(w.game.Finished());
        EXPECT_EQ(w.game.HandsPlayed(), 1);
        EXPECT_FALSE(w.Logged("  !")) << "the table complained although the watcher only listened";

        const auto& r = w.received;
        // Fatal, because the checks below index r[0] to r[7].
        ASSERT_GE(r.size(), 8u);
        EXPECT_EQ(ReadHeader(r[0]).cmd, kCmdLogin);
        EXPECT_EQ(ReadHeader(r[0]).arg[3], kLoginAccepted);
        // The four players by their seats, each with its user id: the watcher finds the watched one by it.
        for (int s = 0; s < 4; ++s) {
            const Packet& u = r[1 + static_cast<std::size_t>(s)];
            EXPECT_EQ(ReadHeader(u).cmd, kCmdUserInfo);
            EXPECT_EQ(u[6], 1 << s);
            EXPECT_EQ(GetU64Le(u, 226), 10000u + static_cast<unsigned>(s));
        }
        EXPECT_EQ(ReadHeader(r[5]).cmd, kCmdNewHand);
        EXPECT_EQ(ReadHeader(r[6]).cmd, kCmdWildTiles);
        EXPECT_EQ(ReadHeader(r[7]).cmd, kCmdDeal);
        EXPECT_EQ(Count(r, kCmdSeatName), 0);
        EXPECT_EQ(Count(r, kCmdDealerDecision), 0);

        std::vector<Tile> hand;
        // Twelve 16-bit codes starting at byte 16, the last one at byte 38.
        for (int k = 0; k < 12; ++k)
            hand.push_back(static_cast<Tile>(GetU16Le(r[7], 16 + 2 * static_cast<std::size_t>(k))));
        int pengs = 0, watchedDraws = 0, watchedDiscards = 0;
        for (const Packet& p : r) {
            const Header h = ReadHeader(p);
            if (h.cmd == kCmdPrompt) {
                EXPECT_EQ(h.arg[0] & 0xFF, 0) << "a claim or turn offered to a watcher";
            }
            if (h.cmd == kCmdDraw) {
                const Tile t = static_cast<Tile>(h.arg[3] & 0xFF);
                if (h.seat == bit) {
                    ++watchedDraws;
                    EXPECT_TRUE(IsTileCode(t)) << int(t);
                    hand.push_back(t);
                } else {
                    EXPECT_EQ(t, 0) << "another seat's tile shown to the watcher";
                }
            }
            if (h.cmd == kCmdDiscard && h.seat == bit) {
                ++watchedDiscards;
                const Tile t = static_cast<Tile>(h.arg[3] & 0xFF);
                auto it = std::find(hand.begin(), hand.end(), t);
                // Must end the test here, since erasing end() is undefined. A discard removes one
                // copy only, so duplicates in the hand stay counted.
                ASSERT_NE(it, hand.end()) << "the watched seat discards a tile it was never sent";
                hand.erase(it);
            }
            if (h.cmd == kCmdOperation && h.arg[0] == kOpPeng) {
                pengs += h.seat == bit;
                // A peng takes two tiles out of the hand; the third is the claimed discard, which
                // was not in it.
                for (int k = 0; k < 2 && h.seat == bit; ++k) {
                    auto it = std::find(hand.begin(), hand.end(), static_cast<Tile>(h.arg[1] & 0xFF));
                    ASSERT_NE(it, hand.end());
                    hand.erase(it);
                }
            }
        }
        // The loop above would also pass if it met no draw, discard or peng of this seat; these
        // lower bounds rule that out.
        EXPECT_GE(watchedDraws, 2);
        EXPECT_GE(watchedDiscards, 1);
        EXPECT_GE(pengs, 1) << "no peng by the watched seat";
        EXPECT_EQ(Count(r, kCmdHandResult), 4);
        EXPECT_EQ(Count(r, kCmdSettlement), 4);
        EXPECT_EQ(w.game.TilesAccounted(), 136);
    }
}

// Whatever a watcher sends in the middle of a hand, the table plays on as before and takes none of it.
TEST(TablesimWatch, PlayCommandsFromAWatcherAreRefused) {
    struct Case {
        const char* what;
        int cmd;
        std::array<std::uint16_t, 4> arg;
    };
    const Case cases[] = {
        {"discard", kCmdDiscard, {0, 0, 0, kDiscardTileFlag | 0x21}},
        {"pass", kCmdOperation, {kOpPass, 0, 0, 0}},
        {"win", kCmdOperation, {kOpHu, 0, 0, 0}},
        {"ready", kCmdTableState, {0, 0, 0, 1}},
        {"dealer decision", kCmdDealerDecision, {0, kPullAnswer, 0, 1}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Watcher w(WatchOptions(7, 0));
        w.Login();
        // At seat 0's own turn a discard comes at the right moment, so a refusal has to do with
        // the sender and not with the timing.
        w.RunUntil([&] { return w.game.CurrentPhase() == Game::Phase::Turn && w.game.Turn() == 0; });
        ASSERT_EQ(w.game.CurrentPhase(), Game::Phase::Turn);
        const std::vector<Tile> before = w.game.Hand(0);
        Packet p = MakePacket(k.cmd, 1, k.arg[0], k.arg[1], k.arg[2], k.arg[3]);
        // The command carries the session of the latest packet received, as a client's own command
        // would.
        StampSession(p, ReadSession(w.received.back()));
        w.game.OnPacket(p, w.now);
        EXPECT_TRUE(w.Logged("play command from the watcher"));
        EXPECT_EQ(w.game.Hand(0), before);
        EXPECT_EQ(w.game.CurrentPhase(), Game::Phase::Turn);
        w.RunUntil([&] { return w.game.Finished(); });
        EXPECT_TRUE(w.game.Finished());
        EXPECT_EQ(w.game.HandsPlayed(), 1);
    }
}

} // namespace
} // namespace tablesim
