#include "game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

namespace tablesim {
namespace {

// A client on the other end of the link: records what the table sends and plays as the client's time-out move
// does (pass, then discard the last tile), unless a test takes over.
struct FakeClient {
    explicit FakeClient(Options o)
        : game(o, Game::Sink{[this](const Packet& p) { OnPacket(p); }, [this] { closed = true; },
                             [this](const std::string& l) { log.push_back(l); }, nullptr}),
          seatBit(static_cast<std::uint8_t>(1 << o.humanSeat)) {}

    void OnPacket(const Packet& p) {
        received.push_back(p);
        session = ReadSession(p);
        Header h = ReadHeader(p);
        if (h.cmd == kCmdDeal)
            for (int k = 0; k < 12; ++k)
                hand.push_back(static_cast<Tile>(GetU16Le(p, 16 + 2 * k)));
        if (h.cmd == kCmdDraw && h.seat == seatBit) hand.push_back(static_cast<Tile>(h.arg[3] & 0xFF));
        if (h.cmd == kCmdTableState && (h.arg[3] & 0xFF) == kTableStateSeated)
            reconnectId = static_cast<std::int32_t>(GetU32Le(p, 268));
        if (h.cmd == kCmdPrompt && h.seat == seatBit) pendingPrompt = h.arg[0] & 0xFF;
        if (h.cmd == kCmdSettlement) ++settlements;
    }

    Packet Out(int cmd, std::uint16_t a0 = 0, std::uint16_t a1 = 0, std::uint16_t a2 = 0, std::uint16_t a3 = 0) {
        Packet p = MakePacket(cmd, seatBit, a0, a1, a2, a3);
        StampSession(p, session);
        return p;
    }
    void Send(const Packet& p) { game.OnPacket(p, now); }
    void Login(const std::string& account = "alice") {
        Packet p{};
        p[3] = kCmdLogin;
        p[14] = 1;
        for (std::size_t i = 0; i < account.size(); ++i)
            p[16 + i] = static_cast<std::uint8_t>(account[i]);
        p[32] = 'x';
        game.OnConnect(now);
        Send(p);
    }
    // Answers the open prompt the way the time-out move does.
    void Answer() {
        int ops = *pendingPrompt;
        pendingPrompt.reset();
        Send(Out(kCmdOperation, kOpPass));
        if (ops & kOpPass) return; // a claim prompt: the pass is all
        Tile t = 0x11;
        if (!hand.empty()) {
            t = hand.back();
            hand.pop_back();
        }
        Send(Out(kCmdDiscard, 0, 0, 0, static_cast<std::uint16_t>(kDiscardTileFlag | t)));
    }
    // Moves time on step by step, answering prompts, until `done` or the limit.
    bool RunUntil(const std::function<bool()>& done, std::uint64_t limitMs = 600000) {
        std::uint64_t end = now + limitMs;
        while (!done() && now < end) {
            if (pendingPrompt) Answer();
            auto due = game.NextDue();
            now = due ? std::max(now, *due) : now + 100;
            game.Advance(now);
            // While a hand is played no tile is lost or made twice.
            auto phase = game.CurrentPhase();
            if (phase == Game::Phase::Turn || phase == Game::Phase::Claim || phase == Game::Phase::HandOver)
                tilesAlwaysAccounted &= game.TilesAccounted() == 136;
        }
        return done();
    }
    std::vector<int> Commands() const {
        std::vector<int> c;
        for (const Packet& p : received)
            c.push_back(p[3]);
        return c;
    }
    int Count(int cmd) const {
        auto c = Commands();
        return static_cast<int>(std::count(c.begin(), c.end(), cmd));
    }
    bool Logged(const std::string& part) const {
        return std::any_of(log.begin(), log.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }

    Game game;
    std::uint8_t seatBit;
    std::uint64_t now = 0;
    std::vector<Packet> received;
    std::vector<std::string> log;
    std::vector<Tile> hand;
    std::array<std::uint8_t, 2> session{};
    std::int32_t reconnectId = 0;
    std::optional<int> pendingPrompt;
    int settlements = 0;
    bool closed = false;
    bool tilesAlwaysAccounted = true;
};

Options Fast(std::uint32_t seed = 7) {
    Options o;
    o.seed = seed;
    o.botDelayMs = 50;
    o.gapMs = 10;
    o.readyDelayMs = 100;
    o.firstReadyWaitMs = 1000;
    return o;
}

TEST(TablesimGame, LoginSeatsTheTableAndAWholeHandEndsInResultsAndSettlement) {
    Options o = Fast();
    o.humanSeat = 2;
    FakeClient c(o);
    c.Login();
    c.game.Advance(c.now += 100);
    ASSERT_GE(c.received.size(), 5u);
    EXPECT_EQ(c.received[0][3], kCmdLogin);
    EXPECT_EQ(c.received[0][15], kLoginAccepted);
    EXPECT_EQ(c.received[1][3], kCmdUserInfo);
    EXPECT_EQ(c.received[1][6], 15); // the own record
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(c.received[i][6], 0) << i; // the others have no seat yet

    c.Send(c.Out(kCmdTableState, 0, 0, 0, 1)); // ready
    ASSERT_TRUE(c.RunUntil([&] { return c.settlements == 4; }));
    EXPECT_TRUE(c.tilesAlwaysAccounted);

    auto cmds = c.Commands();
    auto first = [&](int cmd) { return std::find(cmds.begin(), cmds.end(), cmd) - cmds.begin(); };
    EXPECT_LT(first(kCmdTableState), first(kCmdSeatName));
    EXPECT_LT(first(kCmdSeatName), first(kCmdNewHand));
    EXPECT_LT(first(kCmdNewHand), first(kCmdWildTiles));
    EXPECT_LT(first(kCmdWildTiles), first(kCmdDeal));
    EXPECT_EQ(c.Count(kCmdSeatName), 4);
    EXPECT_EQ(c.Count(kCmdHandResult), 4);
    EXPECT_EQ(c.Count(kCmdSettlement), 4);
    // The own seat's deal: 12 tiles, then the first draws give 13 or 14.
    EXPECT_NE(first(kCmdDeal), static_cast<long>(cmds.size()));
    // Every packet carries the session code of this login.
    for (const Packet& p : c.received)
        EXPECT_EQ(ReadSession(p), c.session);
    // The totals add up to zero.
    std::int64_t sum = 0;
    for (const Packet& p : c.received)
        if (p[3] == kCmdHandResult) sum += (p[11] ? 1 : -1) * static_cast<std::int64_t>(GetU64Le(p, 16));
    EXPECT_EQ(sum, 0);

    // Ready for the next hand: a second hand starts.
    c.Send(c.Out(kCmdTableState, 0, 0, 0, 1));
    ASSERT_TRUE(c.RunUntil([&] { return c.Count(kCmdNewHand) == 2; }));
}

// A table that allows items says so in the user information and ends each hand with the item score, before the
// settlement (the client asks its plug-in for the figures at the last settlement packet). Without the option
// neither happens.
TEST(TablesimGame, AnItemTableSendsTheItemScoreBeforeTheSettlement) {
    for (bool items : {false, true}) {
        SCOPED_TRACE(items);
        Options o = Fast();
        o.items = items;
        FakeClient c(o);
        c.Login();
        c.Send(c.Out(kCmdTableState, 0, 0, 0, 1));
        ASSERT_TRUE(c.RunUntil([&] { return c.settlements == 4; }));
        for (const Packet& p : c.received) {
            if (p[3] == kCmdUserInfo) {
                EXPECT_EQ(p[255], items ? 0 : 1);
            }
        }
        ASSERT_EQ(c.Count(kCmdItemScore), items ? 1 : 0);
        if (!items) continue;
        const auto cmds = c.Commands();
        const auto score = std::find(cmds.begin(), cmds.end(), kCmdItemScore) - cmds.begin();
        EXPECT_LT(score, std::find(cmds.begin(), cmds.end(), kCmdSettlement) - cmds.begin());
        const Packet& p = c.received[static_cast<std::size_t>(score)];
        std::int64_t sum = 0;
        for (int s = 0; s < 4; ++s)
            sum += static_cast<std::int32_t>(GetU32Le(p, 16 + 4 * s));
        EXPECT_EQ(static_cast<std::int32_t>(GetU32Le(p, 16 + 4 * o.humanSeat)), kItemPrize);
        EXPECT_EQ(sum, 0) << "the coins move between seats";
    }
}

// The win-kind bytes of the win announcement and of the winner's settlement name what the log says happened; a
// plain win carries none, so the sheet shows no special hand name for it.
TEST(TablesimGame, WinKindBytesMatchHowTheHandWasWon) {
    const std::pair<const char*, std::array<std::uint8_t, 4>> kinds[] = {
        {" on the discard of ", {0, 0, 0, 0}},
        {" self-drawn on a concealed kong's replacement", {0x02, 0, 0, 0}},
        {" self-drawn on a kong's replacement", {0x01, 0, 0, 0}},
        {" on the tiles as dealt", {0x20, 0, 0, 0}},
        {" self-drawn", {0, 0, 0, 0}},
    };
    std::set<std::string> seen;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        Options o = Fast(seed);
        o.kongPercent = 100;
        FakeClient c(o);
        c.Login();
        c.Send(c.Out(kCmdTableState, 0, 0, 0, 1));
        ASSERT_TRUE(c.RunUntil([&] { return c.settlements == 4; })) << seed;
        auto win = std::find_if(c.log.begin(), c.log.end(), [](const std::string& l) {
            return l.rfind("# ", 0) == 0 && l.find(" wins") != std::string::npos;
        });
        std::array<std::uint8_t, 4> announced{}, settled{};
        int winnerBit = 0;
        for (const Packet& p : c.received) {
            Header h = ReadHeader(p);
            if (h.cmd == kCmdOperation && h.arg[0] == kOpHu) {
                winnerBit = h.seat;
                for (int k = 0; k < 4; ++k)
                    announced[k] = p[16 + k];
            }
            if (h.cmd != kCmdSettlement) continue;
            for (int k = 0; k < 4; ++k) {
                if (h.seat == winnerBit)
                    settled[k] = p[94 + k];
                else
                    EXPECT_EQ(p[94 + k], 0) << seed; // losers and drawn hands carry none
            }
        }
        if (win == c.log.end()) continue; // a drawn hand
        auto kind = std::find_if(std::begin(kinds), std::end(kinds),
                                 [&](const auto& k) { return win->find(k.first) != std::string::npos; });
        ASSERT_NE(kind, std::end(kinds)) << *win;
        seen.insert(kind->first);
        EXPECT_EQ(announced, kind->second) << seed << *win;
        EXPECT_EQ(settled, kind->second) << seed << *win;
    }
    // Both plain kinds come up in these seeds.
    EXPECT_TRUE(seen.count(" on the discard of "));
    EXPECT_TRUE(seen.count(" self-drawn"));
}

TEST(TablesimGame, TheSameSeedPlaysTheSameHand) {
    auto run = [](std::uint32_t seed) {
        FakeClient c(Fast(seed));
        c.Login();
        c.Send(c.Out(kCmdTableState, 0, 0, 0, 1));
        c.RunUntil([&] { return c.settlements == 4; });
        std::vector<std::string> lines;
        for (const std::string& l : c.log)
            if (l.rfind("S>C", 0) == 0 && l.find("Login") == std::string::npos &&
                l.find("reconnectId") == std::string::npos)
                lines.push_back(l);
        return lines;
    };
    EXPECT_EQ(run(11), run(11));
    EXPECT_NE(run(11), run(12));
}

TEST(TablesimGame, LoginScenarios) {
    struct Case {
        const char* name;
        int loginResult;
        bool dropBefore;
        int expectResult; // -1: no answer at all
    };
    const Case cases[] = {
        {"refused", 3, false, 3},
        {"start failed", kLoginStartFailed, false, kLoginStartFailed},
        {"dropped before the login is accepted", kLoginAccepted, true, -1},
    };
    for (const Case& k : cases) {
        Options o = Fast();
        o.loginResult = k.loginResult;
        o.dropBeforeLogin = k.dropBefore;
        FakeClient c(o);
        c.Login();
        c.RunUntil([&] { return c.closed; }, 5000);
        EXPECT_TRUE(c.closed) << k.name;
        if (k.expectResult < 0) {
            EXPECT_TRUE(c.received.empty()) << k.name;
        } else {
            ASSERT_EQ(c.received.size(), 1u) << k.name;
            EXPECT_EQ(c.received[0][15], k.expectResult) << k.name;
        }
    }
}

TEST(TablesimGame, DropMidHandThenTheReconnectLoginResumesOrIsRefused) {
    for (bool goodId : {true, false}) {
        Options o = Fast();
        o.dropAfterDiscards = 3;
        FakeClient c(o);
        c.Login();
        c.Send(c.Out(kCmdTableState, 0, 0, 0, 1));
        ASSERT_TRUE(c.RunUntil([&] { return c.closed; }));
        EXPECT_EQ(c.Count(kCmdDiscard), 4);
        c.game.OnDisconnect(c.now);
        c.received.clear();
        c.closed = false;

        Packet r{};
        r[3] = kCmdReconnect;
        r[14] = 1;
        r[16] = 'a', r[17] = 'l', r[18] = 'i', r[19] = 'c', r[20] = 'e';
        StampSession(r, c.session);
        std::int32_t id = goodId ? c.reconnectId : c.reconnectId + 1;
        for (int i = 0; i < 4; ++i)
            r[268 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(id) >> (8 * i));
        c.game.OnConnect(c.now);
        c.Send(r);
        ASSERT_FALSE(c.received.empty());
        EXPECT_EQ(c.received[0][3], kCmdReconnectResult);
        EXPECT_EQ(c.received[0][15], goodId ? 1 : 0);
        if (goodId) {
            ASSERT_TRUE(c.RunUntil([&] { return c.settlements == 4; }));
            EXPECT_TRUE(c.tilesAlwaysAccounted);
        } else {
            c.RunUntil([&] { return c.closed; }, 5000);
            EXPECT_TRUE(c.closed);
        }
    }
}

// Until the table has told the client its seat, the client's keep-alives carry seat 0; after that, a packet
// without the client's seat is a fault of the client.
TEST(TablesimGame, TheSeatIsCheckedOnceTheClientWasToldIt) {
    FakeClient c(Fast()); // the first hand starts after a second without the client's ready
    c.Login();
    Packet unseated = MakePacket(kCmdKeepAlive, 0);
    StampSession(unseated, c.session);
    c.Send(unseated);
    EXPECT_FALSE(c.Logged("! seat")) << "before the seating";
    // The seating ends with the four players' details again, after the four of the login.
    ASSERT_TRUE(c.RunUntil([&] { return c.Count(kCmdUserInfo) >= 8; }, 10000));
    c.game.Advance(c.now + 100);
    c.Send(c.Out(kCmdKeepAlive));
    EXPECT_FALSE(c.Logged("  ! ")) << "a keep-alive with the seat";
    c.Send(unseated);
    EXPECT_TRUE(c.Logged("! seat 0, expected 1")) << "after the seating";
}

TEST(TablesimGame, FaultyClientMovesAreLoggedAndThePlayGoesOn) {
    FakeClient c(Fast(3));
    c.Login();
    c.Send(c.Out(kCmdTableState, 0, 0, 0, 1));
    // Wait for the first own turn (the dealer is seat 0, the client).
    ASSERT_TRUE(c.RunUntil([&] { return c.pendingPrompt.has_value(); }, 60000));
    ASSERT_FALSE(*c.pendingPrompt & kOpPass); // the client deals: its own turn comes first
    c.pendingPrompt.reset();
    c.Send(c.Out(kCmdDiscard, 0, 0, 0, 0x4000 | 0x3A)); // a code that is no tile
    EXPECT_TRUE(c.Logged("! discard of"));
    c.Send(c.Out(kCmdDiscard, 0, 0, 0, 0x4021)); // out of turn now
    EXPECT_TRUE(c.Logged("out of turn"));
    c.Send(c.Out(kCmdOperation, kOpHu)); // nothing to win
    c.hand.clear(); // the server chose the tile: the fake's own list is stale, it discards what the prompt says
    c.game.Advance(c.now);
    ASSERT_TRUE(c.RunUntil([&] { return c.settlements == 4; }));
    EXPECT_TRUE(c.tilesAlwaysAccounted);
}

TEST(TablesimGame, BadPacketsGoOutInTheFirstHandAndTheHandStillEnds) {
    Options o = Fast();
    o.badPackets = true;
    FakeClient c(o);
    c.Login();
    c.Send(c.Out(kCmdTableState, 0, 0, 0, 1));
    ASSERT_TRUE(c.RunUntil([&] { return c.settlements == 4; }));
    std::size_t bad = BuildBadPackets(1, 2).size();
    EXPECT_GE(bad, 10u);
    EXPECT_EQ(static_cast<std::size_t>(std::count_if(
                  c.log.begin(), c.log.end(), [](const std::string& l) { return l.rfind("# bad packet", 0) == 0; })),
              bad);
    EXPECT_EQ(c.Count(200), 1);
}

TEST(TablesimGame, TableScenariosAfterTheFirstHand) {
    {
        Options o = Fast();
        o.closeTable = true;
        FakeClient c(o);
        c.Login();
        c.Send(c.Out(kCmdTableState, 0, 0, 0, 1));
        ASSERT_TRUE(c.RunUntil([&] { return c.closed; }));
        EXPECT_EQ(c.received.back()[3], kCmdTableClosed);
        EXPECT_TRUE(c.game.Finished());
    }
    {
        Options o = Fast();
        o.userLeft = true;
        FakeClient c(o);
        c.Login();
        c.Send(c.Out(kCmdTableState, 0, 0, 0, 1));
        ASSERT_TRUE(c.RunUntil([&] { return c.Count(kCmdUserLeft) == 1 && c.settlements == 4; }));
        c.Send(c.Out(kCmdTableState, 0, 0, 0, 1));
        ASSERT_TRUE(c.RunUntil([&] { return c.Count(kCmdNewHand) == 2; }));
        EXPECT_EQ(c.Count(kCmdSeatName), 8); // the seats are given out again
    }
    {
        Options o = Fast();
        o.dealerDecision = true;
        FakeClient c(o);
        c.Login();
        c.Send(c.Out(kCmdTableState, 0, 0, 0, 1));
        ASSERT_TRUE(c.RunUntil([&] { return c.Count(kCmdDealerDecision) == 1; }));
        EXPECT_EQ(c.received.back()[15], 0);
        EXPECT_EQ(c.received.back()[11], kSitPrompt); // the client deals: it may sit as dealer
        c.Send(c.Out(kCmdDealerDecision, 0, kSitAnswer, 0, 1));
        ASSERT_TRUE(c.RunUntil([&] { return c.Count(kCmdDeal) == 1; }));
        auto it = std::find_if(c.received.begin(), c.received.end(),
                               [](const Packet& p) { return p[3] == kCmdDealerDecision && p[11] == kSitResult; });
        ASSERT_NE(it, c.received.end());
        EXPECT_EQ((*it)[15], 1);
    }
    {
        Options o = Fast();
        o.hands = 1;
        FakeClient c(o);
        c.Login();
        c.Send(c.Out(kCmdTableState, 0, 0, 0, 1));
        ASSERT_TRUE(c.RunUntil([&] { return c.settlements == 4; }));
        c.Send(c.Out(kCmdTableState, 0, 0, 0, 1));
        ASSERT_TRUE(c.RunUntil([&] { return c.closed; }));
        EXPECT_TRUE(c.game.Finished());
        EXPECT_EQ(c.Count(kCmdNewHand), 1);
    }
}

// A silent client: the table moves in its place only once the guard has run out, 20 s by default for a short turn
// and what --guard-seconds says otherwise (the end-to-end bench waits for the client's own, tick-counted move).
TEST(TablesimGame, TheGuardForASilentClientRunsItsWholeTime) {
    struct Case {
        int turnSeconds, guardSeconds;
        std::uint64_t wantMs;
    };
    for (const Case k : {Case{3, 0, 20000}, Case{15, 0, 27000}, Case{3, 60, 60000}}) {
        SCOPED_TRACE(k.guardSeconds);
        Options o = Fast(200);
        o.humanSeat = 0; // the dealer: the first turn is the client's
        o.turnSeconds = k.turnSeconds;
        o.guardSeconds = k.guardSeconds;
        FakeClient c(o);
        c.Login();
        c.Send(c.Out(kCmdTableState, 0, 0, 0, 1));
        auto step = [&] {
            auto due = c.game.NextDue();
            c.now = due ? std::max(c.now, *due) : c.now + 100;
            c.game.Advance(c.now);
        };
        for (int i = 0; i < 10000 && !c.pendingPrompt; ++i)
            step();
        ASSERT_TRUE(c.pendingPrompt.has_value());
        const std::uint64_t promptAt = c.now;
        const auto timedOut = [&] { return c.Logged("did not discard in time"); };
        while (!timedOut() && c.now - promptAt <= k.wantMs)
            step();
        ASSERT_TRUE(timedOut());
        EXPECT_EQ(c.now - promptAt, k.wantMs);
    }
}

// The phrase option: the chosen bot says its phrase once per hand, right after its first discard, in the layout a
// client sends (built-in kind, to the table, voice letter a, the number) with its line as the chat text.
TEST(TablesimGame, ABotSaysItsQuickPhraseAfterItsFirstDiscardOfEveryHand) {
    Options o = Fast(11);
    o.humanSeat = 0;
    o.phraseSeat = 2;
    o.phraseNumber = 7;
    o.hands = 2;
    FakeClient c(o);
    c.Login();
    c.Send(c.Out(kCmdTableState, 0, 0, 0, 1));
    ASSERT_TRUE(c.RunUntil([&] { return c.settlements == 4; }));
    c.Send(c.Out(kCmdTableState, 0, 0, 0, 1));
    ASSERT_TRUE(c.RunUntil([&] { return c.settlements == 8; }));
    std::vector<std::size_t> phrases;
    for (std::size_t i = 0; i < c.received.size(); ++i)
        if (c.received[i][3] == kCmdChat) phrases.push_back(i);
    ASSERT_EQ(phrases.size(), 2u);
    for (std::size_t at : phrases) {
        const Packet& p = c.received[at];
        const Header h = ReadHeader(p);
        EXPECT_EQ(h.seat, 4);
        EXPECT_EQ(h.arg, (std::array<std::uint16_t, 4>{2, 0, 97, 7}));
        const std::string line = Describe(p, Direction::ToClient);
        EXPECT_NE(line.find("text=\"机器人乙说道： 嘛钱不钱的，乐呵乐呵得了!\""), std::string::npos) << line;
        // Right behind that seat's discard, and its first one of the hand.
        ASSERT_GT(at, 0u);
        EXPECT_EQ(c.received[at - 1][3], kCmdDiscard);
        EXPECT_EQ(c.received[at - 1][6], 4);
        std::size_t handStart = at;
        while (handStart > 0 && c.received[handStart][3] != kCmdNewHand)
            --handStart;
        for (std::size_t i = handStart; i + 1 < at; ++i)
            EXPECT_FALSE(c.received[i][3] == kCmdDiscard && c.received[i][6] == 4) << "not its first discard";
    }
    EXPECT_EQ(QuickPhraseText(4), "");
    EXPECT_EQ(QuickPhraseText(3), "要不我先睡一觉?");
    EXPECT_EQ(QuickPhraseText(15), "还玩吗?别过话!");
}

} // namespace
} // namespace tablesim

namespace tablesim {
namespace {

TEST(TablesimGame, AChiOfTilesTheHandDoesNotHoldIsRefusedAndLogged) {
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        FakeClient c(Fast(seed));
        c.Login();
        c.Send(c.Out(kCmdTableState, 0, 0, 0, 1));
        if (!c.RunUntil([&] { return c.pendingPrompt && (*c.pendingPrompt & kOpChi); }, 120000)) continue;
        Tile t = 0;
        for (const Packet& p : c.received)
            if (p[3] == kCmdDiscard) t = static_cast<Tile>(ReadHeader(p).arg[3] & 0xFF);
        const std::vector<Tile> hand = c.game.Hand(0);
        // A run with the tile in play that names a tile the hand lacks.
        std::optional<std::pair<Tile, Tile>> bad;
        for (auto [lo, hi] : {std::pair{t - 2, t - 1}, std::pair{t - 1, t + 1}, std::pair{t + 1, t + 2}}) {
            if ((lo & 0x0F) < 1 || (hi & 0x0F) > 9 || (lo & 0xF0) != (t & 0xF0) || (hi & 0xF0) != (t & 0xF0)) continue;
            if (CountOf(hand, static_cast<Tile>(lo)) == 0 || CountOf(hand, static_cast<Tile>(hi)) == 0)
                bad = std::pair{static_cast<Tile>(lo), static_cast<Tile>(hi)};
        }
        if (!bad) continue;
        c.pendingPrompt.reset();
        const std::size_t before = c.received.size();
        c.Send(c.Out(kCmdOperation, kOpChi, static_cast<std::uint16_t>(0x2000 | bad->first),
                     static_cast<std::uint16_t>(0x2000 | bad->second), static_cast<std::uint16_t>(0x2000 | t)));
        c.game.Advance(c.now);
        EXPECT_TRUE(c.Logged("! chi refused"));
        for (std::size_t i = before; i < c.received.size(); ++i) {
            const Header h = ReadHeader(c.received[i]);
            EXPECT_FALSE(h.cmd == kCmdOperation && h.seat == c.seatBit && h.arg[0] == kOpChi) << "a chi was made";
        }
        EXPECT_EQ(c.game.Hand(0), hand);
        ASSERT_TRUE(c.RunUntil([&] { return c.settlements == 4; }));
        return;
    }
    FAIL() << "no seed offered the client a chi with a run it cannot make";
}

} // namespace
} // namespace tablesim
