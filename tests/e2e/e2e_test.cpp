// The real client as a separate process: hallsim starts qmrox against tablesim on a private Xvfb display. The
// checks read what the server logged (commands and bytes both ways), what the hall received, the exit, and pixel
// probes of screenshots at 1280 × 1024. Every wait is bounded; a test ends in well under a minute.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>

#include "e2e/e2e_case.h"

namespace e2e {
namespace {

// The same table, but the hand goes on long enough for the hall to interrupt it.
const std::vector<std::string> kLongHand = {
    "--seed",          "200", "--peng",      "100", "--turn-seconds", "3",  "--guard-seconds",    "60",
    "--timeout-limit", "0",   "--bot-delay", "200", "--gap",          "40", "--first-ready-wait", "0"};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream ss(text);
    std::string l;
    while (std::getline(ss, l))
        out.push_back(l);
    return out;
}

// The client's commands in the order the server got them, keep-alives left out: "Login(18)", "Discard(2)", ...
std::vector<std::string> ClientCommands(const std::string& log) {
    std::vector<std::string> out;
    for (const std::string& l : Lines(log)) {
        std::size_t at = l.find("C>S ");
        if (at == std::string::npos) continue;
        std::string name = l.substr(at + 4, l.find(' ', at + 4) - at - 4);
        if (name.rfind("KeepAlive", 0) != 0) out.push_back(name);
    }
    return out;
}

// The byte dump logged right after the first line that holds `what`.
std::string BytesAfter(const std::string& log, const std::string& what) {
    std::vector<std::string> lines = Lines(log);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].find(what) != std::string::npos) {
            const std::string& hex = lines[i + 1];
            std::size_t p = hex.find_first_not_of(' ', hex.find(']') + 1);
            return p == std::string::npos ? "" : hex.substr(p);
        }
    return "";
}

std::string SessionOf(const std::string& bytes) {
    std::size_t at = bytes.find("session=");
    return at == std::string::npos ? "" : bytes.substr(at + 8, 4);
}

std::string Joined(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& x : v)
        s += x + " ";
    return s;
}

double HandRowShare(const Shot& s) {
    return s.Share(31, 601, 721, 653, IsTileFace);
}
// The second column of the settlement sheet; the table's felt and wall where there is no sheet.
double SheetColumnShare(const Shot& s) {
    return s.Share(345, 450, 500, 615, IsTileFace);
}
// The cream top edges of the watched seat's standing hand, its first six tiles. The backs of the face-down tiles
// below them are as green as the felt.
double WatchedHandShare(const Shot& s) {
    return s.Share(370, 588, 650, 596, IsTileFace);
}

class E2e : public E2eCase {
protected:
    // Login to the settlement sheet: the checks a whole hand shares with and without the proxy.
    void PlayToTheSheet() {
        Bench& b = *bench;
        ASSERT_TRUE(b.WaitFor(b.TableLog(), "C>S Login(18)", 20)) << b.Read(b.HallLog());
        ASSERT_TRUE(b.WaitFor(b.TableLog(), "S>C Deal(1)", 20));
        ASSERT_TRUE(b.WaitFor(b.TableLog(), "C>S Discard(2)", 35)) << "the time-out move never discarded";
        Shot mid = b.Screenshot("table-mid-hand");
        ASSERT_TRUE(mid.Ok()) << "no screenshot";
        EXPECT_EQ(mid.width, 1280);
        EXPECT_EQ(mid.height, 1024);
        EXPECT_GT(HandRowShare(mid), 0.5) << "the own hand is not shown";
        EXPECT_LT(SheetColumnShare(mid), 0.5);
        EXPECT_TRUE(IsFelt(mid.At(500, 330))) << "no table felt at the centre";
        ASSERT_TRUE(b.WaitFor(b.TableLog(), "op=peng", 30)) << "no peng in the watched hand";

        ASSERT_TRUE(b.WaitFor(b.TableLog(), "S>C Operation(7) seat=2[S1] op=peng", 30)) << "no bot peng";
        ASSERT_TRUE(b.WaitFor(b.TableLog(), "S>C Settlement(17)", 40, 4)) << "the hand did not end";
        Shot sheet;
        EXPECT_TRUE(b.WaitUntil(
            [&] {
                sheet = b.Screenshot("settlement-sheet");
                return sheet.Ok() && SheetColumnShare(sheet) > 0.9;
            },
            20))
            << "the settlement sheet was not shown";

        const std::string log = b.Read(b.TableLog());
        // The client's packets, in order, the ready not yet.
        const std::vector<std::string> want = {"Login(18)", "Operation(7)", "Discard(2)", "Operation(7)", "Discard(2)"};
        EXPECT_EQ(Joined(ClientCommands(log)), Joined(want));
        // Bytes of the first discard: command 2, own seat bit 1, Arg(3) = the last tile of the (sorted) hand with
        // the discard flag, and the session code the server gave out. Which tile that is depends on the sort; the
        // server's log names it and its own checks refuse a tile the hand does not hold.
        const std::string discard = BytesAfter(log, "C>S Discard(2)");
        EXPECT_EQ(discard.rfind("00 00 00 02 00 00 01 00  00 00 00 00 00 00 40 ", 0), 0u) << discard;
        const std::string served = SessionOf(BytesAfter(log, "S>C UserInfo(20)"));
        EXPECT_FALSE(served.empty());
        EXPECT_EQ(SessionOf(discard), served);
        // The login: command 18, byte 14 = 1, the account, and a credential of the right length (masked in the log).
        const std::string login = BytesAfter(log, "C>S Login(18)");
        EXPECT_EQ(login.rfind("00 00 00 12 00 00 00 00  00 00 00 00 00 00 01 00 | body: 61 6c 69 63 65", 0), 0u)
            << login;
        EXPECT_EQ(Bench::Count(login, "2a"), static_cast<int>(std::string(kCredential).size())) << login;
        // The server flags every packet of the client that breaks the protocol with "  ! ".
        EXPECT_EQ(log.find("  ! "), std::string::npos) << log;

        const std::string hall = b.Read(b.HallLog());
        EXPECT_NE(hall.find("RECV 0x303 GameMsgSessionUp"), std::string::npos) << hall;
        EXPECT_NE(hall.find("RECV 0x467 GameMsgHandStarted"), std::string::npos) << hall;
    }

    // The ready for the next hand: the ready countdown that starts with the sheet ends in the ready packet.
    void ExpectReady() {
        Bench& b = *bench;
        EXPECT_TRUE(b.WaitFor(b.TableLog(), "C>S TableState(16) seat=1[S0] ready", 35)) << b.Read(b.TableLog());
        const std::string ready = BytesAfter(b.Read(b.TableLog()), "C>S TableState(16) seat=1[S0] ready");
        EXPECT_EQ(ready.rfind("00 00 00 10 00 00 01 00  00 00 00 00 00 00 00 01", 0), 0u) << ready;
        EXPECT_TRUE(b.HallProcessRunning()) << b.Read(b.HallLog());
    }
};

TEST_F(E2e, WholeHandFromLoginToTheSheetAndTheNextReady) {
    ASSERT_TRUE(bench->StartTable(kOneHand));
    ASSERT_TRUE(bench->StartHall(HallArgs()));
    PlayToTheSheet();
    if (HasFatalFailure()) return;
    ExpectReady();
}

TEST_F(E2e, SameHandThroughSocks5WithUserAndPassword) {
    ASSERT_TRUE(bench->StartTable(kOneHand));
    if (!bench->HaveTool("microsocks")) QM_MISSING_TOOL("microsocks is not installed (scripts/setup installs it)");
    ASSERT_TRUE(bench->StartProxy(kProxyUser, kProxyPassword, proxyPort)) << "microsocks did not start";
    ASSERT_TRUE(bench->StartHall(HallArgs(true)));
    PlayToTheSheet();
    if (HasFatalFailure()) return;
    // The table's only link came through the proxy.
    const std::string port = bench->Read(bench->Dir() / "port");
    const std::string proxyLog = bench->Read(bench->Dir() / "microsocks.out");
    EXPECT_NE(proxyLog.find("connected to 127.0.0.1:" + port.substr(0, port.find('\n'))), std::string::npos)
        << proxyLog;
    EXPECT_EQ(Bench::Count(bench->Read(bench->TableLog()), "# client connected"), 1);
}

TEST_F(E2e, LeaveThroughTheHallThenConnectAgain) {
    Bench& b = *bench;
    ASSERT_TRUE(b.StartTable(kLongHand));
    ASSERT_TRUE(b.StartHall(HallArgs()));
    ASSERT_TRUE(b.WaitFor(b.TableLog(), "C>S Discard(2)", 40));
    b.Hall("leave");
    ASSERT_TRUE(b.WaitFor(b.HallLog(), "RECV 0x400 GameMsgLeft", 15)) << b.Read(b.HallLog());
    ASSERT_TRUE(b.WaitFor(b.TableLog(), "# the client left the table", 10));
    const std::string log = b.Read(b.TableLog());
    // The leave packet: command 16 with the own seat and all four arguments zero.
    const std::string leave = BytesAfter(log, "C>S TableState(16)");
    EXPECT_EQ(leave.rfind("00 00 00 10 00 00 01 00  00 00 00 00 00 00 00 00", 0), 0u) << leave;
    EXPECT_TRUE(b.WaitFor(b.TableLog(), "# link closed", 10)) << "the client kept the link after leaving";
    EXPECT_TRUE(b.HallProcessRunning()) << "the client ended instead of waiting in the hall";

    b.Hall("connect");
    ASSERT_TRUE(b.WaitFor(b.TableLog(), "C>S Login(18)", 20, 2)) << b.Read(b.HallLog());
    EXPECT_EQ(Bench::Count(b.Read(b.TableLog()), "# client connected"), 2);
    EXPECT_TRUE(b.WaitFor(b.HallLog(), "RECV 0x303 GameMsgSessionUp", 10, 2));
    EXPECT_TRUE(b.WaitFor(b.TableLog(), "S>C Deal(1)", 20, 2)) << "no second hand after the new login";
    EXPECT_TRUE(b.HallProcessRunning());
}

struct Refusal {
    const char* scenario;
    const char* result; // as the server's log names it
};

void PrintTo(const Refusal& r, std::ostream* os) {
    *os << r.scenario;
}

class E2eRefusedLogin : public E2e, public ::testing::WithParamInterface<Refusal> {};

TEST_P(E2eRefusedLogin, TheHallGets22AndTheClientEnds) {
    Bench& b = *bench;
    ASSERT_TRUE(b.StartTable({"--scenario", GetParam().scenario}));
    ASSERT_TRUE(b.StartHall(HallArgs()));
    ASSERT_TRUE(b.WaitFor(b.TableLog(), GetParam().result, 20)) << b.Read(b.TableLog());
    // 22 once when the login task starts, once more for the refusal.
    ASSERT_TRUE(b.WaitFor(b.HallLog(), "RECV 0x16 GameMsgNoSession", 15, 2)) << b.Read(b.HallLog());
    EXPECT_EQ(b.Read(b.HallLog()).find("GameMsgSessionUp"), std::string::npos);
    b.Screenshot("refusal-message");
    // The client writes why on its status line and ends at once.
    const bool ended = b.WaitUntil([&] { return !b.HallProcessRunning(); }, 10);
    EXPECT_TRUE(ended) << b.Read(b.HallLog());
    EXPECT_TRUE(b.WaitFor(b.HallLog(), "client ended with 0", 2)) << b.Read(b.HallLog());
}

INSTANTIATE_TEST_SUITE_P(Results, E2eRefusedLogin,
                         ::testing::Values(Refusal{"refuse-login", "result=3 refused"},
                                           Refusal{"start-failed", "result=2"}),
                         [](const auto& info) {
                             return std::string(info.param.scenario[0] == 'r' ? "Refused" : "StartFailed");
                         });

TEST_F(E2e, ServerDropsBeforeTheLoginIsAccepted) {
    Bench& b = *bench;
    ASSERT_TRUE(b.StartTable({"--scenario", "drop-before-login"}));
    ASSERT_TRUE(b.StartHall(HallArgs()));
    ASSERT_TRUE(b.WaitFor(b.TableLog(), "# closing the link: scenario: drop before the login", 20));
    // The idle hall state: the hall is told the client left, and the client waits for the hall's next word.
    ASSERT_TRUE(b.WaitFor(b.HallLog(), "RECV 0x400 GameMsgLeft", 20)) << b.Read(b.HallLog());
    EXPECT_TRUE(b.HallProcessRunning()) << b.Read(b.HallLog());
    b.Hall("connect");
    EXPECT_TRUE(b.WaitFor(b.TableLog(), "C>S Login(18)", 20, 2)) << "the hall's connect was not answered";
    EXPECT_TRUE(b.HallProcessRunning());
}

TEST_F(E2e, HallWindowDisappearsAndTheClientEnds) {
    Bench& b = *bench;
    // The client looks for the hall when its link is lost: the table drops it after four discards.
    std::vector<std::string> args = kLongHand;
    for (const char* a : {"--scenario", "drop-mid-hand", "--drop-after", "4"})
        args.push_back(a);
    ASSERT_TRUE(b.StartTable(args));
    ASSERT_TRUE(b.StartHall(HallArgs()));
    ASSERT_TRUE(b.WaitFor(b.TableLog(), "C>S Discard(2)", 40));
    b.Hall("close-window");
    ASSERT_TRUE(b.WaitFor(b.TableLog(), "# closing the link: scenario: drop mid-hand", 30));
    EXPECT_TRUE(b.WaitUntil([&] { return !b.HallProcessRunning(); }, 20)) << b.Read(b.HallLog());
    EXPECT_NE(b.Read(b.HallLog()).find("client ended with 0"), std::string::npos) << b.Read(b.HallLog());
    // It did not try to win the table back without a hall to return to.
    EXPECT_EQ(Bench::Count(b.Read(b.TableLog()), "# client connected"), 1);
}

TEST_F(E2e, BadPacketsAreDroppedAndTheHandStillEnds) {
    Bench& b = *bench;
    std::vector<std::string> args = kOneHand;
    args.push_back("--scenario");
    args.push_back("bad-packets");
    ASSERT_TRUE(b.StartTable(args));
    ASSERT_TRUE(b.StartHall(HallArgs()));
    ASSERT_TRUE(b.WaitFor(b.TableLog(), "# bad packet: dealer decision", 30));
    ASSERT_TRUE(b.WaitFor(b.TableLog(), "S>C Prompt(6) seat=1[S0]", 20));
    b.Screenshot("after-bad-packets");
    ASSERT_TRUE(b.WaitFor(b.TableLog(), "S>C Settlement(17)", 45, 4)) << "the hand did not end";
    ASSERT_TRUE(b.HallProcessRunning()) << b.Read(b.HallLog());
    ExpectReady();
    const std::string log = b.Read(b.TableLog());
    EXPECT_GE(Bench::Count(log, "C>S Discard(2)"), 1);
    // A bad packet that got through would show in what the client sends back.
    EXPECT_EQ(log.find("  ! "), std::string::npos) << log;
}

// The seconds stamp "[    24.133]" of the first log line that holds `what`; -1 when there is none.
double StampOf(const std::string& log, const std::string& what) {
    for (const std::string& l : Lines(log))
        if (l.find(what) != std::string::npos && l.size() > 1 && l[0] == '[') return std::atof(l.c_str() + 1);
    return -1;
}

// The player presses 继续 on the sheet after the three bots got ready: the ready goes out at once, not when the
// 15 s countdown runs out. At 1280 × 1024 the table starts at (8, 20); the button is AnNiu(2) at (718, 699) on it,
// and the sheet's close box is at its top right corner.
TEST_F(E2e, ReadyButtonOnTheSheetAfterTheOthersAreReady) {
    Bench& b = *bench;
    if (!b.HaveTool("xdotool")) QM_MISSING_TOOL("xdotool is not installed (scripts/setup installs it)");
    ASSERT_TRUE(b.StartTable(kOneHand));
    ASSERT_TRUE(b.StartHall(HallArgs()));
    ASSERT_TRUE(b.WaitFor(b.TableLog(), "S>C Settlement(17)", 60, 4)) << "the hand did not end";
    ASSERT_TRUE(b.WaitFor(b.TableLog(), "S>C PlayerReady(23)", 20, 3)) << "the bots did not get ready";
    Shot sheet;
    ASSERT_TRUE(b.WaitUntil(
        [&] {
            sheet = b.Screenshot("sheet-before-ready");
            return sheet.Ok() && SheetColumnShare(sheet) > 0.9;
        },
        20))
        << "the settlement sheet was not shown";
    ASSERT_TRUE(b.Click(882, 142));
    EXPECT_TRUE(b.WaitUntil([&] { return SheetColumnShare(b.Screenshot("sheet-closed")) < 0.5; }, 5))
        << "the close box did not hide the sheet";
    ASSERT_TRUE(b.Click(751, 734));
    ASSERT_TRUE(b.WaitFor(b.TableLog(), "C>S TableState(16) seat=1[S0] ready", 20)) << b.Read(b.TableLog());
    const std::string log = b.Read(b.TableLog());
    const double sheetAt = StampOf(log, "S>C Settlement(17) seat=8");
    const double readyAt = StampOf(log, "C>S TableState(16) seat=1[S0] ready");
    EXPECT_LT(readyAt - sheetAt, 12.0) << "the ready waited for the countdown";
    EXPECT_EQ(Bench::Count(log, "C>S TableState(16) seat=1[S0] ready"), 1);
}

// A watch-only client of seat 0 (user id 10000), which a bot plays: seed 1 gives it a peng before a bot wins.
// The watcher sends nothing but its login and keep-alives, follows the whole hand and stays up afterwards.
TEST_F(E2e, WatcherFollowsTheWatchedSeatThroughAHandAndSendsNoPlay) {
    Bench& b = *bench;
    // The bots play at a watcher's pace. A watcher takes one packet each 100 ms and none at all while it shows a
    // claim (two seconds); a table that moves faster piles its packets up in the 128-packet receive ring, and a full
    // ring ends the client. At 200 ms a move the ring ran full in the second hand, sooner on a loaded machine.
    ASSERT_TRUE(b.StartTable({"--scenario", "watch", "--seat", "0", "--seed", "1", "--peng", "100", "--max-draws", "8",
                              "--bot-delay", "1200", "--gap", "40", "--ready-delay", "300"}));
    ASSERT_TRUE(b.StartHall({"--account", "watcher", "--credential-env", "QM_E2E_CREDENTIAL", "--watch", "10000"}));
    ASSERT_TRUE(b.WaitFor(b.TableLog(), "C>S Login(18)", 20)) << b.Read(b.HallLog());
    ASSERT_TRUE(b.WaitFor(b.TableLog(), "S>C Deal(1)", 20));
    // Early in the hand, as soon as the watcher has laid out the watched seat's tiles.
    Shot mid;
    EXPECT_TRUE(b.WaitUntil(
        [&] {
            mid = b.Screenshot("watch-mid-hand");
            return mid.Ok() && WatchedHandShare(mid) > 0.5;
        },
        30))
        << "the watched hand is not shown";
    ASSERT_TRUE(mid.Ok()) << "no screenshot";
    EXPECT_TRUE(IsFelt(mid.At(500, 330))) << "no table felt at the centre";

    ASSERT_TRUE(b.WaitFor(b.TableLog(), "S>C Settlement(17)", 40, 4)) << "the hand did not end";
    // The watcher itself has worked through the first hand when it tells the hall that the second one started.
    EXPECT_TRUE(b.WaitFor(b.HallLog(), "RECV 0x467 GameMsgHandStarted", 40, 2))
        << "the watcher did not go on to a second hand\n"
        << b.Read(b.HallLog());
    EXPECT_TRUE(b.HallProcessRunning()) << b.Read(b.ClientOutput());
    const std::string log = b.Read(b.TableLog());
    EXPECT_EQ(Joined(ClientCommands(log)), "Login(18) ") << "a watcher sent play commands";
    EXPECT_EQ(log.find("play command from the watcher"), std::string::npos);
}

} // namespace
} // namespace e2e
