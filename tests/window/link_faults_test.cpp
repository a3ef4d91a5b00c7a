// Faults of the link seen from outside the client: the whole client as main() builds it, talking over loopback
// sockets to a server or proxy stand-in that the test drives byte by byte, and to a stand-in hall window. Each case
// checks what the peer or the hall receives and what the window and the table show.
#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "link/hall_link.h"
#include "link/receive.h"
#include "link/scheduler.h"
#include "platform/core/text.h"
#include "settle/score_forms.h"
#include "window_fixture.h"

namespace qm::test {
namespace {

constexpr unsigned kSysCommand = plat::win::WM_SYSCOMMAND;
// How long a silent peer may keep the connecting client waiting: as long as the connect itself may take.
constexpr long long kAnswerLimitMs = 10000;

std::string Gbk(const std::string& utf8) {
    return plat::Utf8ToGbk(utf8);
}

Packet WithText(Packet p, int at, const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i)
        p[static_cast<long>(at + static_cast<int>(i))] = static_cast<Byte>(bytes[i]);
    return p;
}

Packet SeatNamePacket(Byte seatByte, const std::string& gbkName) {
    return WithText(LinkTest::MakePacket(CmdSeatName, seatByte), 16, gbkName);
}

Packet LoginAccepted() {
    return LinkTest::MakePacket(18, 0, {0, 0, 0, 1});
}

// The four names of a table where the own account "me" sits at seat bit 1.
std::vector<Packet> TableWithMeAtSeat1() {
    return {SeatNamePacket(1, "me"), SeatNamePacket(2, "south"), SeatNamePacket(4, "west"), SeatNamePacket(8, "north")};
}

class LinkFaultsTest : public WindowTest {
protected:
    LinkFaultsTest() { fake.loop.SetIoGraceMs(20); }

    // Runs the client's loop for `ms` of its (manual) time; sockets get real time at every wait.
    void Run(long long ms) { fake.loop.Delay(ms); }
    std::string Port() const { return std::to_string(server.Port()); }

    // Starts the client on a direct line to the server and takes its login packet.
    void StartDirect(const std::string& account = "me") {
        ASSERT_TRUE(Start({account + "$pw$127.0.0.1$" + Port() + "$room$0$"}));
        ASSERT_TRUE(server.Accept());
        Run(400);
        ASSERT_EQ(server.Read(PacketSize).size(), static_cast<std::size_t>(PacketSize)) << "no login";
    }
    // The server's packets, then time for the client to take and dispatch every one of them.
    void Serve(const std::vector<Packet>& packets) {
        for (const Packet& p : packets)
            server.Write(std::vector<std::uint8_t>(p.data(), p.data() + PacketSize));
        Run(300 + 100 * static_cast<long long>(packets.size()));
    }
    // What the client sent since the last read, cut into packets.
    std::vector<Packet> Sent() {
        const std::vector<std::uint8_t> bytes = server.Read(0, 200);
        std::vector<Packet> out;
        for (std::size_t at = 0; at + PacketSize <= bytes.size(); at += PacketSize) {
            Packet p;
            std::copy_n(bytes.begin() + static_cast<long>(at), PacketSize, p.data());
            out.push_back(p);
        }
        return out;
    }
    int HallGot(unsigned msg, long wParam = 0) const {
        return static_cast<int>(std::count(hallGot.begin(), hallGot.end(), std::pair<unsigned, long>{msg, wParam}));
    }
    // The last window command the hall got (restore or minimise), 0 for none.
    long LastHallCommand() const {
        for (auto it = hallGot.rbegin(); it != hallGot.rend(); ++it)
            if (it->first == kSysCommand) return it->second;
        return 0;
    }
    std::string Ticker() { return F().Sysmsg[0].ListCount() > 0 ? F().Sysmsg[0].List(0) : std::string(); }

    LoopbackServer server;
};

// ---- seat names: a bad seat leaves nothing behind, a GBK account finds its seat ----

struct SeatNameCase {
    const char* name;
    std::string account;                               // UTF-8, as the command line gives it
    std::vector<std::pair<Byte, std::string>> packets; // seat byte and the UTF-8 name sent in GBK
    Byte ownSeat;
    std::array<std::string, 4> bySeatIndex; // the names the seats must end with
};

void PrintTo(const SeatNameCase& k, std::ostream* os) {
    *os << k.name;
}

class SeatNames : public LinkFaultsTest, public ::testing::WithParamInterface<SeatNameCase> {};

TEST_P(SeatNames, OwnSeatFoundAndEveryViewAssigned) {
    const SeatNameCase& k = GetParam();
    OpenHall();
    ASSERT_NO_FATAL_FAILURE(StartDirect(k.account));
    std::vector<Packet> packets;
    for (const auto& [seat, name] : k.packets)
        packets.push_back(SeatNamePacket(seat, Gbk(name)));
    Serve(packets);
    const Byte own = SeatIndex(k.ownSeat);
    for (int v = 0; v <= 3; ++v) {
        SCOPED_TRACE("view " + std::to_string(v));
        const Byte index = static_cast<Byte>((own + 4 - v) % 4);
        EXPECT_EQ(C().table.SeatView[v].SeatFlag, SeatBit(index));
        EXPECT_EQ(C().table.SeatView[v].Account, k.bySeatIndex[index]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    LinkFaults, SeatNames,
    ::testing::Values(SeatNameCase{"BadSeat3First",
                                   "me",
                                   {{3, "ghost"}, {1, "east"}, {2, "me"}, {4, "west"}, {8, "north"}},
                                   2,
                                   {"east", "me", "west", "north"}},
                      SeatNameCase{"BadSeat0AmongThem",
                                   "me",
                                   {{1, "east"}, {0, "ghost"}, {2, "me"}, {4, "west"}, {8, "north"}},
                                   2,
                                   {"east", "me", "west", "north"}},
                      SeatNameCase{"BadSeat15AfterTheOwn",
                                   "me",
                                   {{1, "east"}, {2, "me"}, {0x0F, "ghost"}, {4, "west"}, {8, "north"}},
                                   2,
                                   {"east", "me", "west", "north"}},
                      SeatNameCase{"GbkAccount",
                                   "张三",
                                   {{1, "east"}, {2, "李四"}, {4, "张三"}, {8, "north"}},
                                   4,
                                   {"east", "李四", "张三", "north"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A user-left notice that names the own account ends the client; the name is the login's GBK, sent as it is or
// with its first byte one higher.
class OwnGbkAccountLeft : public LinkFaultsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(OwnGbkAccountLeft, ClientEnds) {
    const bool oneHigher = GetParam();
    OpenHall();
    ASSERT_NO_FATAL_FAILURE(StartDirect("张三"));
    Serve({SeatNamePacket(1, Gbk("张三")), SeatNamePacket(2, "south"), SeatNamePacket(4, "west"),
           SeatNamePacket(8, "north")});
    ASSERT_EQ(C().table.SeatView[0].SeatFlag, 1);
    std::string name = Gbk("张三");
    if (oneHigher) name[0] = static_cast<char>(name[0] + 1);
    Packet left = WithText(LinkTest::MakePacket(21), 16, name);
    left[8] = oneHigher ? 1 : 0;
    EXPECT_THROW(Serve({left}), plat::ProcessEnded);
    EXPECT_EQ(LastHallCommand(), plat::win::SC_RESTORE);
}

INSTANTIATE_TEST_SUITE_P(LinkFaults, OwnGbkAccountLeft, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "FirstByteOneHigher" : "AsSent"); });

// ---- wild tiles: a tile word with a high byte is no tile ----

struct WildCase {
    const char* name;
    std::vector<std::uint16_t> args;
    bool applied;
};

void PrintTo(const WildCase& k, std::ostream* os) {
    *os << k.name;
}

class WildTileWords : public LinkFaultsTest, public ::testing::WithParamInterface<WildCase> {};

TEST_P(WildTileWords, AppliedWholeOrDroppedWhole) {
    const WildCase& k = GetParam();
    OpenHall();
    ASSERT_NO_FATAL_FAILURE(StartDirect());
    std::vector<Packet> table = TableWithMeAtSeat1();
    table.push_back(LinkTest::MakePacket(4, 1, {1, 1, 1, 1})); // new hand, the own seat deals
    Serve(table);
    ASSERT_EQ(C().link.HallInGame, -1) << "the hand did not start";
    const auto before = C().table.WildTiles;
    const Integer indicatorBefore = C().table.IndicatorTile;

    Serve({LinkTest::MakePacket(CmdWildTiles, 1, k.args)});
    if (k.applied) {
        EXPECT_EQ(C().table.WildTiles[0], 0x43);
        EXPECT_EQ(C().table.WildTiles[1], 0x44);
        EXPECT_EQ(C().table.WildTiles[2], 0x45);
        EXPECT_EQ(C().table.WildTiles[3], 0);
        EXPECT_TRUE(F().QVP_Image.Visible());
        return;
    }
    for (int j = 0; j <= 3; ++j)
        EXPECT_EQ(C().table.WildTiles[j], before[j]) << j;
    EXPECT_EQ(C().table.IndicatorTile, indicatorBefore);
    EXPECT_FALSE(F().QVP_Image.Visible());
    EXPECT_FALSE(F().imgTol.Visible());
}

INSTANTIATE_TEST_SUITE_P(LinkFaults, WildTileWords,
                         ::testing::Values(WildCase{"AsSent", {0x0302, 0x45, 0x43, 0x44}, true},
                                           WildCase{"HighByteOnTheFirst", {0x0302, 0x0145, 0x43, 0x44}, false},
                                           WildCase{"HighByteOnTheSecond", {0x0302, 0x45, 0x2043, 0x44}, false},
                                           WildCase{"HighByteOnTheIndicator", {0x0302, 0x45, 0x43, 0x8013}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- settlement: a field too large for the client is 0, and the hand's sheet still comes ----

struct SettleCase {
    const char* name;
    int byte; // set to 0x80 in the last seat's packet
};

void PrintTo(const SettleCase& k, std::ostream* os) {
    *os << k.name;
}

class OversizedSettlement : public LinkFaultsTest, public ::testing::WithParamInterface<SettleCase> {};

Packet SettlementPacket(Byte seat) {
    Packet p = LinkTest::MakePacket(CmdSettlement, seat);
    p[8] = 2; // item 2 (magnitude M1) marked positive
    p[9] = 1;
    p[10] = 6; // item 6 (magnitude M2) marked positive
    p[11] = 1;
    p[12] = 17; // a pair that names no item; its value byte says the coins are positive
    p[13] = 1;
    p[14] = 17;
    p[17] = 3;  // 768 coins
    p[87] = 10; // M1 = 10
    p[89] = 20; // M2 = 20
    p[93] = 50; // room base 50
    for (int i = 117; i <= 139; i += 2)
        p[i] = 17;
    return p;
}

TEST_P(OversizedSettlement, CountedWithTheFieldZeroed) {
    const SettleCase& k = GetParam();
    OpenHall();
    ASSERT_NO_FATAL_FAILURE(StartDirect());
    Serve(TableWithMeAtSeat1());
    std::vector<Packet> end;
    for (Byte seat : {1, 2, 4, 8})
        end.push_back(LinkTest::MakePacket(9, seat, {0, 1, 0, 0})); // hand results, every total 0
    for (Byte seat : {1, 2, 4, 8}) {
        Packet p = SettlementPacket(seat);
        if (seat == 8) p[k.byte] = 0x80;
        end.push_back(p);
    }
    Serve(end);

    ASSERT_TRUE(C().settle.Score);
    EXPECT_TRUE(C().settle.Score->Visible()) << "the sheet did not come";
    EXPECT_EQ(C().link.SettlementParts, 0);
    EXPECT_EQ(C().link.HoldDispatch, 0) << "user-left commands stay held";
    const Integer v = ViewOfSeat(C().table.SeatView[0].SeatFlag, 8);
    const Integer w = ViewOfSeat(C().table.SeatView[0].SeatFlag, 4);
    EXPECT_EQ(C().link.SeatScore(w, 1), 10);
    EXPECT_EQ(C().link.SeatScore(v, 1), k.byte == 86 ? 0 : 10);
    EXPECT_EQ(C().link.SeatScore(v, 5), k.byte == 88 ? 0 : 20);
    EXPECT_EQ(C().link.RoomBase, k.byte == 90 ? 0 : 50);
    EXPECT_EQ(C().link.RoundScore[v], k.byte == 23 ? 0 : 768);
}

INSTANTIATE_TEST_SUITE_P(LinkFaults, OversizedSettlement,
                         ::testing::Values(SettleCase{"MagnitudeM1", 86}, SettleCase{"MagnitudeM2", 88},
                                           SettleCase{"RoomBase", 90}, SettleCase{"CoinsPast63Bits", 23}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- leaving: a second leave message while the first one waits sends no second leave packet ----

struct LeaveCase {
    const char* name;
    unsigned first, second;
};

void PrintTo(const LeaveCase& k, std::ostream* os) {
    *os << k.name;
}

class LeaveTwice : public LinkFaultsTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveTwice, OneLeavePacketAndBothAnswered) {
    const LeaveCase& k = GetParam();
    OpenHall();
    ASSERT_NO_FATAL_FAILURE(StartDirect());
    std::vector<Packet> table = TableWithMeAtSeat1();
    table.insert(table.begin(), LoginAccepted());
    Serve(table);
    ASSERT_EQ(C().link.Connecting, 0);
    (void)Sent();

    const plat::Hwnd me = C().link.FindableMain->Handle();
    fake.windows->PostMessage(me, k.first, 0, 0);
    fake.windows->PostMessage(me, k.second, 0, 0);
    Run(3000);

    int leaves = 0;
    for (const Packet& p : Sent())
        if (p[3] == CmdTableState && p[6] == 1) ++leaves;
    EXPECT_EQ(leaves, 1);
    EXPECT_EQ(HallGot(GameMsgLeft), 2) << "each leave message is answered";
    EXPECT_EQ(Winsock1(C()).State(), plat::WinsockControl::sckClosed);
}

INSTANTIATE_TEST_SUITE_P(LinkFaults, LeaveTwice,
                         ::testing::Values(LeaveCase{"LeaveThenLeave", HallMsgLeave, HallMsgLeave},
                                           LeaveCase{"LeaveThenLeaveIfIdle", HallMsgLeave, HallMsgLeaveIfIdle},
                                           LeaveCase{"LeaveIfIdleThenLeave", HallMsgLeaveIfIdle, HallMsgLeave}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- a peer that takes the connection and stays silent is given up after the answer limit ----

struct SilentCase {
    const char* name;
    bool proxy;
    int answers; // proxy replies given before the silence: 0 none, 1 the method, 2 the status, 3 the CONNECT
};

void PrintTo(const SilentCase& k, std::ostream* os) {
    *os << k.name;
}

class SilentPeer : public LinkFaultsTest, public ::testing::WithParamInterface<SilentCase> {};

TEST_P(SilentPeer, HallToldOnceTheAnswerIsOverdue) {
    const SilentCase& k = GetParam();
    OpenHall();
    if (!k.proxy) {
        ASSERT_NO_FATAL_FAILURE(StartDirect());
    } else {
        ASSERT_TRUE(Start({"me$pw$10.1.2.3$6000$room$5$127.0.0.1$" + Port() + "$user$secret$"}));
        ASSERT_TRUE(server.Accept());
        ASSERT_EQ(server.Read(4).size(), 4u) << "no greeting";
        const std::vector<std::vector<std::uint8_t>> replies = {{5, 2}, {1, 0}, {5, 0, 0, 1, 10, 1, 2, 3, 23, 112}};
        const std::vector<std::size_t> requests = {1 + 1 + 4 + 1 + 6, 10, PacketSize}; // auth, CONNECT, login
        for (int i = 0; i < k.answers; ++i) {
            server.Write(replies[static_cast<std::size_t>(i)]);
            Run(100);
            ASSERT_EQ(server.Read(requests[static_cast<std::size_t>(i)]).size(), requests[static_cast<std::size_t>(i)])
                << "no request after answer " << i;
        }
    }
    ASSERT_EQ(HallGot(GameMsgLeft), 0);

    Run(kAnswerLimitMs - 500);
    EXPECT_EQ(HallGot(GameMsgLeft), 0) << "given up too early";
    EXPECT_EQ(Winsock1(C()).State(), plat::WinsockControl::sckConnected);

    Run(1000);
    EXPECT_EQ(HallGot(GameMsgLeft), 1) << "the hall was not told";
    EXPECT_EQ(LastHallCommand(), plat::win::SC_RESTORE);
    EXPECT_EQ(Winsock1(C()).State(), plat::WinsockControl::sckClosed);
    EXPECT_EQ(Ticker(), DisconnectedLine);
    EXPECT_EQ(C().link.Connecting, 0);
}

INSTANTIATE_TEST_SUITE_P(LinkFaults, SilentPeer,
                         ::testing::Values(SilentCase{"ServerAfterTheLogin", false, 0},
                                           SilentCase{"ProxyAfterTheGreeting", true, 0},
                                           SilentCase{"ProxyAfterUserAndPassword", true, 1},
                                           SilentCase{"ProxyAfterTheConnect", true, 2},
                                           SilentCase{"ServerAfterTheLoginThroughTheProxy", true, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- start-up through a proxy that cannot be reached: the hall is told, in both forms of the line ----

struct UnreachableCase {
    const char* name;
    std::string tail; // fields 9.. of the line
    std::string hall;
};

void PrintTo(const UnreachableCase& k, std::ostream* os) {
    *os << k.name;
}

class UnreachableProxy : public LinkFaultsTest, public ::testing::WithParamInterface<UnreachableCase> {};

TEST_P(UnreachableProxy, HallToldAndRestored) {
    const UnreachableCase& k = GetParam();
    OpenHall(k.hall);
    server.CloseListener(); // nothing listens on the proxy's port: the connect is refused
    ASSERT_TRUE(Start({"me$pw$10.1.2.3$6000$room$5$127.0.0.1$" + Port() + "$" + k.tail}));
    Run(500);
    EXPECT_EQ(HallGot(GameMsgLeft), 1) << "the hall was not told";
    EXPECT_EQ(LastHallCommand(), plat::win::SC_RESTORE) << "the hall was not left restored";
    EXPECT_EQ(Ticker(), DisconnectedLine);
    EXPECT_EQ(F().WindowState(), plat::vbMinimized);
}

INSTANTIATE_TEST_SUITE_P(LinkFaults, UnreachableProxy,
                         ::testing::Values(UnreachableCase{"Unbranded", "$$", "Ombrel山庄"},
                                           UnreachableCase{"Branded", "$$1$某大厅$品牌$", "某大厅"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the SOCKS5 user and password go out in GBK with their GBK lengths ----

TEST_F(LinkFaultsTest, ProxyUserAndPasswordInGbk) {
    OpenHall();
    ASSERT_TRUE(Start({"me$pw$10.1.2.3$6000$room$5$127.0.0.1$" + Port() + "$代理$密码$"}));
    ASSERT_TRUE(server.Accept());
    ASSERT_EQ(server.Read(4), (std::vector<std::uint8_t>{5, 2, 0, 2}));
    server.Write({5, 2});
    Run(100);
    const std::vector<std::uint8_t> want = {1, 4, 0xB4, 0xFA, 0xC0, 0xED, 4, 0xC3, 0xDC, 0xC2, 0xEB};
    EXPECT_EQ(server.Read(want.size()), want);
}

// ---- the hall is found by its caption exactly as the line gives it, by every lookup ----

class HallCaption : public LinkFaultsTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(HallCaption, PostedAndCommandedAlike) {
    const std::string& caption = GetParam();
    OpenHall(caption);
    ASSERT_NO_FATAL_FAILURE([&] {
        ASSERT_TRUE(Start({"me$pw$127.0.0.1$" + Port() + "$room$0$$$$$1$" + caption + "$品牌$"}));
        ASSERT_TRUE(server.Accept());
        Run(400);
    }());
    EXPECT_EQ(HallGot(kSysCommand, plat::win::SC_MINIMIZE), 1) << "the shown table did not minimise the hall";
    EXPECT_EQ(HallGot(GameMsgNoSession), 1) << "the login task's message did not reach the hall";
}

INSTANTIATE_TEST_SUITE_P(LinkFaults, HallCaption, ::testing::Values(" 某大厅 ", "某大厅 "),
                         [](const auto& info) { return std::string(info.index == 0 ? "BlanksAround" : "BlankAfter"); });

} // namespace
} // namespace qm::test
