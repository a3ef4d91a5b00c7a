/*
 * Checks how the dollar-separated command line becomes a running client. The first tests call the
 * parser alone; the later ones go through Start and then read the login packet, the socket, the
 * window and the recorded message boxes. A sixth field of 3 brings the window up without a
 * connection, which keeps most of these tests off the network. A start that ends early is
 * recognised by its single message box and by what stayed closed or unbuilt. The last part repeats
 * one start on several screen sizes.
 */
#include "window/startup.h"

#include "platform/core/text.h"
#include "platform/io/winsock.h"
#include "window/window_controls.h"
#include "window_fixture.h"

namespace qm::test {
namespace {

// ---- the command line ----

struct LineCase {
    const char* name;
    std::string line;
    bool ok;
    // The empty line is refused with an empty name, because no single field is at fault.
    const char* badField; // when refused
    // The values from here down are compared for accepted lines only; the loop moves on after a
    // refusal, so in refused rows they have no effect.
    bool watching;
    int proxyType;
    // -1 only when field 11 is exactly 1; with 2, text or nothing there it is 0, yet the hall
    // title in field 12 is still taken.
    int branded;
    std::string hallTitle;
    double userId;
};

TEST(LaunchLine, FieldsAndModes) {
    // 17 and 241 are each one more than the login packet has room for: the account starts at byte
    // 16 and the credential at byte 32, and 32 + 240 gives the 272 bytes checked in
    // LoginPacketBytes.
    const std::string longAccount(17, 'a');
    const std::string longCredential(241, 'k');
    const LineCase cases[] = {
        {"five fields", "alice$pw$10.0.0.1$4000$room$", true, "", false, 0, 0, "", 0},
        {"five and a watched id", "alice$pw$10.0.0.1$4000$room$123456", true, "", true, 0, 0, "", 123456},
        {"branded", "a$p$h$1$r$0$$$$$1$大厅$标题$1$7$", true, "", false, 0, -1, "大厅", 0},
        {"field 11 is 2", "a$p$h$1$r$0$$$$$2$大厅$标题$$$", true, "", false, 0, 0, "大厅", 0},
        {"field 11 empty", "a$p$h$1$r$0$$$$$$大厅$标题$$$", true, "", false, 0, 0, "大厅", 0},
        {"field 11 text", "a$p$h$1$r$0$$$$$yes$大厅$标题$$$", true, "", false, 0, 0, "大厅", 0},
        {"socks5", "a$p$1.2.3.4$80$r$5$127.0.0.1$1080$u$pw$", true, "", false, 5, 0, "", 0},
        {"empty line", "", false, "", false, 0, 0, "", 0},
        {"port zero", "a$p$h$0$r$", false, "ServerPort", false, 0, 0, "", 0},
        {"port too big", "a$p$h$65536$r$", false, "ServerPort", false, 0, 0, "", 0},
        {"port not a number", "a$p$h$80x$r$", false, "ServerPort", false, 0, 0, "", 0},
        {"proxy type not a number", "a$p$h$80$r$five$", false, "ProxyType", false, 0, 0, "", 0},
        {"socks5 without a proxy port", "a$p$h$80$r$5$ph$$", false, "ProxyPort", false, 0, 0, "", 0},
        {"watched id not a number", "a$p$h$80$r$12ab", false, "UserId", true, 0, 0, "", 0},
        {"account too long", longAccount + "$p$h$80$r$", false, "Account", false, 0, 0, "", 0},
        {"credential too long", "a$" + longCredential + "$h$80$r$", false, "Credential", false, 0, 0, "", 0},
    };
    for (const LineCase& k : cases) {
        SCOPED_TRACE(k.name);
        // A refusal must overwrite this, even with an empty name; a parser that left it untouched
        // would fail on the empty line.
        std::string bad = "unset";
        const auto got = ParseLaunchLine(k.line, &bad);
        ASSERT_EQ(got.has_value(), k.ok);
        if (!k.ok) {
            EXPECT_EQ(bad, k.badField);
            continue;
        }
        EXPECT_EQ(got->Watching, k.watching);
        EXPECT_EQ(got->ProxyType, k.proxyType);
        EXPECT_EQ(got->Branded, k.branded);
        EXPECT_EQ(got->HallTitle, k.hallTitle);
        EXPECT_EQ(got->WatchedUserId, k.userId);
    }
}

TEST(LaunchLine, FifteenFieldsAtMostAndTheLastNeedsItsDollar) {
    std::string line;
    // Field 4 has to be a number, or the port would already refuse the line and nothing would be
    // learnt about field 6.
    for (int i = 1; i <= 16; ++i)
        line += (i == 4 ? std::string("9") : "f" + std::to_string(i)) + "$";
    auto got = ParseLaunchLine(line.substr(0, line.size()), nullptr);
    // Field 6 ("f6") is not a number: the line is refused, which proves the fields were read in order.
    EXPECT_FALSE(got.has_value());
    // Five dollars close five fields, and the nothing after the last one adds no sixth. Blanks
    // inside the room text are kept.
    got = ParseLaunchLine("acc$pw$host$9$room with more than ten$", nullptr);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->Fields.size(), 5u);
    EXPECT_EQ(got->RoomText, "room with more than ten");
    EXPECT_EQ(got->ServerPort, 9);
}

TEST(LaunchLine, SplitArgumentsAreJoinedWithBlanks) {
    // A blank in the room name splits the line into two arguments; one blank is put back between
    // them and the outer blanks are trimmed.
    EXPECT_EQ(JoinArguments({"  alice$pw$h$80$my", "room$  "}), "alice$pw$h$80$my room$");
    EXPECT_EQ(JoinArguments({}), "");
}

// ---- the load event ----

class StartupTest : public WindowTest {};

TEST_F(StartupTest, LoginPacketBytes) {
    ASSERT_TRUE(Start({"player1$secret$127.0.0.1$1$练习房$9$"}));
    const auto& p = C().link.LoginPacket; // p[i] is byte i - 1
    std::vector<int> nonzero;
    for (int i = 1; i <= 272; ++i)
        if (p[i] != 0) nonzero.push_back(i - 1);
    // Bytes 3 and 14 are the 18 and the 1 checked below, 16 to 22 the seven letters of player1, 32
    // to 37 the six of secret. Comparing the whole list also catches a stray byte anywhere else.
    const std::vector<int> want = {3, 14, 16, 17, 18, 19, 20, 21, 22, 32, 33, 34, 35, 36, 37};
    EXPECT_EQ(nonzero, want);
    EXPECT_EQ(p[4], 18);
    EXPECT_EQ(p[15], 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&p[17]), 7), "player1");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&p[33]), 6), "secret");
}

TEST_F(StartupTest, DirectConnectionOrderAndHallWindow) {
    // A port that really listens, with proxy type 0, makes the start connect. The test does not
    // pump the loop, so the socket is still found connecting.
    LoopbackServer server;
    ASSERT_TRUE(Start({"me$pw$127.0.0.1$" + std::to_string(server.Port()) + "$room$0$"}));
    LinkState& L = C().link;
    EXPECT_TRUE(TimerBong(C()).Enabled());
    EXPECT_TRUE(L.LoginTaskOn);
    EXPECT_EQ(Winsock1(C()).State(), plat::WinsockControl::sckConnecting);
    EXPECT_TRUE(F().Visible());
    EXPECT_EQ(C().window.HallTitle, "Ombrel山庄");
    EXPECT_EQ(L.TurnLimit, 8);
    EXPECT_TRUE(F().MJ_Image.Exists(135));
    EXPECT_EQ(F().Sysmsg[0].List(0), "正在连接服务器...");
    // The hall's status query is answered by the replaced procedure, not the default one.
    EXPECT_NE(L.OldWndProc, nullptr);
    EXPECT_EQ(C().table.SeatView[0].Account, "me");
}

TEST_F(StartupTest, WindowShownBeforeTheRestOfTheTilesAreLoaded) {
    // Starts as true so that the final check fails if no resize ever comes.
    bool tilesAtFirstResize = true;
    bool seen = false;
    auto resize = F().OnResize;
    F().OnResize = [&] {
        // Sampled before the real handler runs, and only at the first resize, because later ones
        // may find the tiles loaded.
        if (!seen) tilesAtFirstResize = F().MJ_Image.Exists(135);
        seen = true;
        resize();
    };
    ASSERT_TRUE(Start({"me$pw$127.0.0.1$9$room$3$"}));
    EXPECT_TRUE(seen);
    EXPECT_FALSE(tilesAtFirstResize);
}

TEST_F(StartupTest, OnlyProxyTypesZeroAndFiveConnect) {
    // An unsupported type is no refusal: the start succeeds and the window shows, but socket,
    // timer and login task stay off.
    ASSERT_TRUE(Start({"me$pw$127.0.0.1$9$room$3$"}));
    EXPECT_EQ(Winsock1(C()).State(), plat::WinsockControl::sckClosed);
    EXPECT_FALSE(TimerBong(C()).Enabled());
    EXPECT_FALSE(C().link.LoginTaskOn);
    EXPECT_TRUE(F().Visible());
}

TEST_F(StartupTest, BrandedLineTakesCaptionsAndTurnLimit) {
    OpenHall("某大厅"); // the shown window minimises the hall it names
    // Fields 7 to 10 are empty so that the 1 lands in field 11; fields 12 and 13 then give the
    // hall title and the caption.
    ASSERT_TRUE(Start({"me$pw$127.0.0.1$9$一二三四五六七八九十一$3$$$$$1$某大厅$某游戏$$$"}));
    EXPECT_EQ(C().window.HallTitle, "某大厅");
    EXPECT_EQ(F().Caption(), "某游戏");
    EXPECT_EQ(C().link.TurnLimit, 1);
    EXPECT_EQ(F().Location.FontSize(), 10.0f); // 12 designed, 2 smaller for 11 characters
}

TEST_F(StartupTest, WatcherLine) {
    // Without a closing dollar the sixth field is the watched user's id; with one, as in the other
    // lines, it is the proxy type.
    ASSERT_TRUE(Start({"me$pw$127.0.0.1$9$room$4242"}));
    EXPECT_NE(C().link.Watching, 0);
    EXPECT_EQ(C().table.Player[0].UserId, 4242);
}

TEST_F(StartupTest, RefusalsShowAWarningAndEnd) {
    EXPECT_FALSE(Start({}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "本游戏需从游戏大厅中启动！");
    EXPECT_EQ(boxes[0].title, "警告");
    EXPECT_EQ(Winsock1(C()).State(), plat::WinsockControl::sckClosed);
}

TEST_F(StartupTest, BadPortNamesTheField) {
    EXPECT_FALSE(Start({"me$pw$127.0.0.1$99999$room$"}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "启动参数错误：ServerPort");
    EXPECT_EQ(boxes[0].title, "警告");
}

TEST_F(StartupTest, SecondCopyEndsBeforeAnythingElse) {
    plat::Process other;
    ASSERT_TRUE(other.AcquireSingleInstance(C().window.InstanceName));
    EXPECT_FALSE(Start({"me$pw$127.0.0.1$9$room$"}));
    // Released before the ASSERT below, which can leave the test early.
    other.ReleaseSingleInstance();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, " VarrowTolvane游戏已经运行！");
    EXPECT_FALSE(C().parts.Controls); // nothing was built
}

TEST_F(StartupTest, ArgumentsAreScrubbedOnceRead) {
    int scrubbed = 0;
    fake.process.SetArgvScrubber([&] { ++scrubbed; });
    ASSERT_TRUE(Start({"me$pw$127.0.0.1$9$room$3$"}));
    EXPECT_EQ(scrubbed, 1);
}

TEST_F(StartupTest, RestoreAfterBossKeyLeavesTheBossKeyState) {
    OpenHall();
    ASSERT_TRUE(Start({"me$pw$127.0.0.1$9$room$3$"}));
    // Each of these three differs from what the restore must leave: 0, 8 and 0.
    C().link.BossKeyed = -1;
    C().link.TurnLimit = 0;
    C().link.TimeoutCount = 2;
    F().SetWindowState(plat::vbMinimized);
    // Forgets what the start and the minimising sent, so the last message read below belongs to
    // the restore.
    hallGot.clear();
    F().SetWindowState(plat::vbNormal);
    EXPECT_EQ(C().link.TurnLimit, 8);
    EXPECT_EQ(C().link.BossKeyed, 0);
    EXPECT_EQ(C().link.TimeoutCount, 0);
    for (int i = 0; i < 5; ++i)
        fake.loop.Pump();
    ASSERT_FALSE(hallGot.empty());
    EXPECT_EQ(hallGot.back().first, plat::win::WM_SYSCOMMAND);
    EXPECT_EQ(hallGot.back().second, plat::win::SC_MINIMIZE);
}

// ---- the screen fit ----

struct ScreenCase {
    int w, h;
    // In twips, 15 to the pixel: a screen 1024 wide gives a form of 1024 x 15 = 15360. The picture
    // position is relative to the form.
    float formW, formH, picLeft, picTop;
    float scale;
};

class ScreenFitTest : public WindowTest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    // The screen size has to be known before Start, which fits the window to it.
    ScreenFitTest() : WindowTest(GetParam().w, GetParam().h) {}
};

TEST_P(ScreenFitTest, WindowTableAndScale) {
    const ScreenCase& k = GetParam();
    ASSERT_TRUE(Start({"me$pw$127.0.0.1$9$room$3$"}));
    EXPECT_EQ(F().Width(), k.formW);
    EXPECT_EQ(F().Height(), k.formH);
    EXPECT_EQ(F().Pic1.Left(), k.picLeft);
    EXPECT_EQ(F().Pic1.Top(), k.picTop);
    EXPECT_EQ(F().Pic1.Width(), k.formW - 2 * k.picLeft);
    // The 420 is the 300 above the table plus 120 below it: 11940 - 420 = 11520, or 768 pixels.
    // Without a top margin the table takes the whole height of the form.
    EXPECT_EQ(F().Pic1.Height(), k.picTop > 0 ? k.formH - 420 : k.formH);
    EXPECT_EQ(C().window.ScaleX, k.scale);
    EXPECT_EQ(C().window.ScaleY, k.scale);
    if (k.scale < 1) {
        EXPECT_EQ(F().Host.Left(), 6);
    }
}

// Width and height are fitted separately, which the mixed sizes show: 1280 x 720 has side margins
// but no top margin, 1024 x 1024 the reverse. The scale 0.78125 is 800 / 1024, and 1280 x 720 gets
// it too although it is wide enough, since its height is below 768.
INSTANTIATE_TEST_SUITE_P(Screens, ScreenFitTest,
                         ::testing::Values(ScreenCase{1280, 1024, 15600, 11940, 120, 300, 1.0f},
                                           ScreenCase{1024, 768, 15360, 11520, 0, 0, 1.0f},
                                           ScreenCase{800, 600, 12000, 9000, 0, 0, 0.78125f},
                                           ScreenCase{1280, 720, 15600, 10800, 120, 0, 0.78125f},
                                           ScreenCase{1366, 768, 15600, 11520, 120, 0, 1.0f},
                                           ScreenCase{1024, 1024, 15360, 11940, 0, 300, 1.0f}));

} // namespace
} // namespace qm::test
