// The real client as a user meets it: started by a normal account with the shipped item plug-in at a table that
// allows items, through a hand, the treasure-chest round and the sheet; and ended by the system's request to end
// (SIGTERM), in play and while its second-copy box waits, within two seconds and with the hall window restored.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "e2e/e2e_case.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Seed 200, as the whole-hand test: a bot wins on the client's second discard.
const std::vector<std::string> kItemHand = [] {
    std::vector<std::string> args = kOneHand;
    args.insert(args.end(), {"--scenario", "items"});
    return args;
}();
const std::vector<std::string> kLongHand = {
    "--seed",          "200", "--peng",      "100", "--turn-seconds", "3",  "--guard-seconds",    "60",
    "--timeout-limit", "0",   "--bot-delay", "200", "--gap",          "40", "--first-ready-wait", "0"};

// The shipped module's closed chest: a brown lid and body with gold fittings.
bool IsChest(Rgb p) {
    const bool wood = p.r >= 100 && p.r <= 150 && p.g >= 50 && p.g <= 85 && p.b <= 40;
    const bool gold = p.r >= 210 && p.g >= 160 && p.g <= 190 && p.b >= 30 && p.b <= 70;
    return wood || gold;
}
// Where the chests stand on the table (three rows of five in the middle).
double ChestShare(const Shot& s) {
    return s.Share(330, 270, 720, 470, IsChest);
}
double SheetColumnShare(const Shot& s) {
    return s.Share(345, 450, 500, 615, IsTileFace);
}
// Text on the sheet's cream columns.
bool IsInk(Rgb p) {
    return p.r < 90 && p.g < 90 && p.b < 90;
}
// The band of the sheet where a seat's item line stands, in the client's own column and in the last column (a
// seat without items).
double OwnItemLineInk(const Shot& s) {
    return s.Share(155, 455, 340, 495, IsInk);
}
double NoItemLineInk(const Shot& s) {
    return s.Share(715, 455, 885, 495, IsInk);
}

class PluginAndSignals : public E2eCase {
protected:
    std::vector<std::string> HallArgs(bool items) {
        std::vector<std::string> a = {"--account", "alice", "--credential-env", "QM_E2E_CREDENTIAL"};
        if (items) a.insert(a.end(), {"--prop-allowed", "1"});
        return a;
    }
    // Sends SIGTERM and waits for the end; the seconds it took, or -1 when it did not end within five.
    static double Terminate(pid_t pid, int& code) {
        const auto start = Clock::now();
        kill(pid, SIGTERM);
        while (!Bench::Ended(pid, code)) {
            if (Clock::now() - start > std::chrono::seconds(5)) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::chrono::duration<double>(Clock::now() - start).count();
    }
};

TEST_F(PluginAndSignals, ANormalUserPlaysAnItemHandThroughTheChestRoundToTheSheet) {
    Bench& b = *bench;
    std::string why;
    const bool normalUser = b.RunAsNormalUser(why);
    if (!normalUser) std::cerr << "running as this account: " << why << "\n";
    ASSERT_TRUE(b.StartTable(kItemHand));
    ASSERT_TRUE(b.StartHall(HallArgs(true)));
    ASSERT_TRUE(b.WaitFor(b.TableLog(), "S>C Deal(1)", 30)) << b.Read(b.HallLog()) << b.Read(b.ClientOutput());
    // The table allows items; the client starts the module and an F-key uses an item through the connection.
    EXPECT_NE(b.Read(b.TableLog()).find("noItems=0"), std::string::npos);
    ASSERT_TRUE(b.WaitFor(b.TableLog(), "C>S Discard(2)", 35));
    ASSERT_TRUE(b.Key("F3", 500, 330));
    EXPECT_TRUE(b.WaitFor(b.TableLog(), "C>S ItemRelay(45)", 10))
        << "the plug-in did not start: " << b.Read(b.ClientOutput());

    ASSERT_TRUE(b.WaitFor(b.TableLog(), "S>C ItemScore(46)", 40)) << "the hand did not end";
    Shot chests;
    EXPECT_TRUE(b.WaitUntil(
        [&] {
            chests = b.Screenshot("chest-round");
            return chests.Ok() && ChestShare(chests) > 0.1;
        },
        15))
        << "no treasure chests on the table";
    // The choice runs out (five seconds), the coins count up, then the sheet with the item line.
    Shot sheet;
    EXPECT_TRUE(b.WaitUntil(
        [&] {
            sheet = b.Screenshot("item-sheet");
            return sheet.Ok() && SheetColumnShare(sheet) > 0.9;
        },
        30))
        << "the settlement sheet was not shown";
    EXPECT_LT(ChestShare(sheet), 0.02) << "the chests stayed on the table";
    // The item line in the own column, not in a column of a seat without items.
    EXPECT_GT(OwnItemLineInk(sheet), 0.02);
    EXPECT_LT(NoItemLineInk(sheet), 0.005);
    EXPECT_TRUE(b.HallProcessRunning()) << b.Read(b.HallLog());
    const std::string out = b.Read(b.ClientOutput());
    EXPECT_EQ(out.find("cannot be registered"), std::string::npos) << out;
    // The default store is the user's own, under the data home.
    EXPECT_TRUE(std::filesystem::exists(b.UserHome() / ".local/share/qmrox/registry"));
}

TEST_F(PluginAndSignals, SigtermEndsAPlayingClientWithinTwoSeconds) {
    Bench& b = *bench;
    ASSERT_TRUE(b.StartTable(kLongHand));
    ASSERT_TRUE(b.StartHall(HallArgs(false)));
    ASSERT_TRUE(b.WaitFor(b.TableLog(), "S>C Deal(1)", 30)) << b.Read(b.HallLog());
    const pid_t pid = b.ClientPid();
    ASSERT_GT(pid, 0) << b.Read(b.HallLog());
    const std::size_t before = b.Read(b.HallLog()).size();
    // hallsim reaps its child: the test sees the end in the hall's log.
    const auto start = Clock::now();
    kill(pid, SIGTERM);
    ASSERT_TRUE(b.WaitFor(b.HallLog(), "client ended with", 5)) << b.Read(b.HallLog());
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_LT(took, 2.0);
    const std::string after = b.Read(b.HallLog()).substr(before);
    EXPECT_NE(after.find("RECV 0x112 WM_SYSCOMMAND SC_RESTORE"), std::string::npos) << after;
    EXPECT_NE(after.find("client ended with 143"), std::string::npos) << after;
    EXPECT_TRUE(b.WaitFor(b.TableLog(), "# link closed", 5)) << "the link was not closed";
}

TEST_F(PluginAndSignals, SigtermEndsASecondCopyWhoseBoxIsOpen) {
    Bench& b = *bench;
    ASSERT_TRUE(b.StartTable(kLongHand));
    ASSERT_TRUE(b.StartHall(HallArgs(false)));
    ASSERT_TRUE(b.WaitFor(b.TableLog(), "C>S Login(18)", 30)) << b.Read(b.HallLog());
    const pid_t second = b.StartProcess({QM_E2E_QMROX, "x$y$127.0.0.1$9$room$0$"}, "second-copy.out");
    ASSERT_GT(second, 0);
    // Its box waits for an answer: the copy stays.
    int code = -1;
    ASSERT_FALSE(b.WaitUntil([&] { return Bench::Ended(second, code); }, 3)) << b.Read(b.Dir() / "second-copy.out");
    b.Screenshot("second-copy-box");
    const double took = Terminate(second, code);
    EXPECT_GE(took, 0) << "SIGTERM did not end the second copy";
    EXPECT_LT(took, 2.0);
    EXPECT_EQ(code, 143);
    EXPECT_TRUE(b.HallProcessRunning()) << "the first copy is untouched";
}

} // namespace
} // namespace e2e
