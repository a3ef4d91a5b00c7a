/*
 * Checks the hall side of the launch and message exchange: the text line that starts the client,
 * the mapping between message numbers and words, and window messages going both ways. The first
 * two parts only compare strings. The last one needs a real clock, an event loop and a link over a
 * temporary directory, in which the hall and a client window find each other by caption, and it
 * runs the loop until each message has arrived.
 */
#include "hall.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/core/clock.h"
#include "platform/core/loop.h"

namespace hallsim {
namespace {

TEST(HallsimLaunchLine, FieldsInOrderEachEndedByDollar) {
    LaunchOptions o;
    o.account = "alice";
    o.credential = "pw";
    o.port = 6000;
    o.room = "一号房";
    std::string line, error;
    ASSERT_TRUE(BuildLaunchLine(o, line, error)) << error;
    // An unset field still keeps its "$". After the room come proxy type 0, an empty host, port 0,
    // empty user and password, branding 0, two empty titles, then 0 and 0 for the prop fields: 15
    // fields in all.
    EXPECT_EQ(line, "alice$pw$127.0.0.1$6000$一号房$0$$0$$$0$$$0$0$");

    o.proxyType = 5;
    o.proxyHost = "127.0.0.1";
    o.proxyPort = 1080;
    o.proxyUser = "u";
    o.proxyPassword = "p";
    o.branded = true;
    o.hallTitle = "Hall";
    o.brandCaption = "Game";
    o.propAllowed = 1;
    o.propInitArg = 7;
    ASSERT_TRUE(BuildLaunchLine(o, line, error));
    EXPECT_EQ(line, "alice$pw$127.0.0.1$6000$一号房$5$127.0.0.1$1080$u$p$1$Hall$Game$1$7$");
    // Both secrets are looked for together with their separators, so each search stands for a
    // whole field: the credential "pw" and the proxy password "p".
    EXPECT_EQ(MaskedLaunchLine(o).find("$pw$"), std::string::npos);
    EXPECT_EQ(MaskedLaunchLine(o).find("$p$"), std::string::npos);

    // The proxy and brand options are still set from above, yet the watch id replaces everything
    // after the room.
    o.watchUserId = "10002";
    ASSERT_TRUE(BuildLaunchLine(o, line, error));
    EXPECT_EQ(line, "alice$pw$127.0.0.1$6000$一号房$10002"); // no final "$": watch-only mode
}

// The fields have no quoting, so a "$" inside a value would end it early: the room "a$b" would
// become two fields and push each later one along by one place.
TEST(HallsimLaunchLine, RefusesWhatWouldShiftTheFields) {
    struct Case {
        const char* name;
        LaunchOptions o;
    };
    // Each case starts from default options and spoils one field; 70000 lies above 65535, the
    // highest port number.
    std::vector<Case> cases(4);
    cases[0] = {"dollar in the room", {}};
    cases[0].o.room = "a$b";
    cases[1] = {"dollar in the credential", {}};
    cases[1].o.credential = "$";
    cases[2] = {"watch id not a number", {}};
    cases[2].o.watchUserId = "12a";
    cases[3] = {"port out of range", {}};
    cases[3].o.port = 70000;
    for (const Case& c : cases) {
        // A fresh error text for each case keeps the message of an earlier refusal from satisfying
        // the check below.
        std::string line, error;
        EXPECT_FALSE(BuildLaunchLine(c.o, line, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(HallsimMessages, NamesAndCommandWords) {
    EXPECT_EQ(ParseHallMessage("connect"), kHallMsgConnect);
    EXPECT_EQ(ParseHallMessage("leave"), kHallMsgLeave);
    EXPECT_EQ(ParseHallMessage("leave-idle"), kHallMsgLeaveIfIdle);
    EXPECT_EQ(ParseHallMessage("query"), kHallMsgQueryState);
    // Raw numbers are accepted in hexadecimal with 0x or in decimal; 22 is the same message that
    // is printed as 0x16 further down.
    EXPECT_EQ(ParseHallMessage("0x467"), 0x467u);
    EXPECT_EQ(ParseHallMessage("22"), 22u);
    EXPECT_FALSE(ParseHallMessage("-1"));
    EXPECT_FALSE(ParseHallMessage("soon"));
    EXPECT_EQ(ClientMessageName(0x303), "0x303 GameMsgSessionUp");
    EXPECT_EQ(ClientMessageName(22), "0x16 GameMsgNoSession");
    EXPECT_EQ(HallMessageName(0x400), "0x400 HallMsgLeave");
    // The client's restore and minimise of the hall window are named by their system command.
    EXPECT_EQ(ClientMessageName(0x112, 0xF120), "0x112 WM_SYSCOMMAND SC_RESTORE");
    EXPECT_EQ(ClientMessageName(0x112, 0xF020), "0x112 WM_SYSCOMMAND SC_MINIMIZE");
    // A system command without a known name is still shown, by its number.
    EXPECT_EQ(ClientMessageName(0x112, 0xF060), "0x112 WM_SYSCOMMAND 0xf060");
    EXPECT_EQ(ClientMessageName(0x999), "0x999 unknown");
}

TEST(HallsimHall, PostsToTheClientWindowAndRecordsWhatTheClientPosts) {
    // The process id keeps test runs that overlap apart, and the removal clears what an earlier
    // run with the same id may have left.
    auto dir = std::filesystem::temp_directory_path() / ("hallsim-test-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    plat::RealClock clock;
    plat::Loop loop(clock);
    plat::WindowLink link(loop, dir);
    ASSERT_TRUE(link.Available()) << link.LastError();
    Hall hall(loop, link, kDefaultHallCaption, "TestClient");
    EXPECT_FALSE(hall.Post(kHallMsgLeave)); // no client window yet
    ASSERT_TRUE(hall.Open());

    // Declared before the window whose handler writes to it, so it is destroyed after that window.
    std::vector<unsigned> clientGot;
    plat::MessageWindow client(link, "TestClient", [&](unsigned msg, long, long) -> long {
        clientGot.push_back(msg);
        return 0;
    });
    ASSERT_TRUE(hall.Post(kHallMsgQueryState));
    ASSERT_TRUE(loop.RunUntil([&] { return !clientGot.empty(); }, 2000));
    EXPECT_EQ(clientGot[0], kHallMsgQueryState);

    plat::Hwnd h = link.FindWindow(kDefaultHallCaption);
    ASSERT_NE(h, 0);
    ASSERT_TRUE(link.PostMessage(h, kGameMsgSessionUp, 0, 0));
    ASSERT_TRUE(loop.RunUntil([&] { return !hall.ReceivedMessages().empty(); }, 2000));
    EXPECT_EQ(hall.ReceivedMessages()[0].msg, kGameMsgSessionUp);
    // The system command reaches the log with its wParam.
    std::vector<std::string> named;
    // The hook is set only after the first message has arrived, so it names just the second one,
    // while the hall's own list holds both.
    hall.OnReceived = [&](unsigned msg, long wParam) { named.push_back(ClientMessageName(msg, wParam)); };
    ASSERT_TRUE(link.PostMessage(h, kWmSysCommand, kScRestore, 0));
    ASSERT_TRUE(loop.RunUntil([&] { return hall.ReceivedMessages().size() == 2; }, 2000));
    EXPECT_EQ(hall.ReceivedMessages()[1].wParam, kScRestore);
    EXPECT_EQ(named, std::vector<std::string>{"0x112 WM_SYSCOMMAND SC_RESTORE"});

    hall.Close();
    // Closing must also take the caption out of the link, or a client would still find a hall that
    // is gone.
    EXPECT_EQ(link.FindWindow(kDefaultHallCaption), 0);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace hallsim
