// The reconnect window: loaded hidden by the connection check, one attempt every 3 s, unloaded once the socket
// is connected, the player told and the program ended after the 21st failed attempt, and its cancel button.
#include "../link/link_fixture.h"
#include "link/hall_link.h"
#include "link/reconnect.h"
#include "small_window_fixture.h"
#include "window/reconnect.h"

namespace qm::test {
namespace {

class ReconnectWindowTest : public SmallWindowTest {
protected:
    ReconnectWindowTest() {
        // Attempts that only close the socket: the test watches the count, not the network.
        c.link.ProxyType = 3;
        c.link.LoginPacket[4] = 18;
    }
    FrmReconnect& W() { return ReconnectWindow(c); }
    void LoadHidden() { LoadReconnectWindow(c); }
    // Past the countdown: the 1 ms timer has fired and the attempt timer runs.
    void PastCountdown() { fake.loop.Delay(20); }
};

TEST_F(ReconnectWindowTest, LoadedHiddenAndStaysOutOfSight) {
    c.link.ReconnectAttempts = 7;
    LoadHidden();
    EXPECT_TRUE(W().Loaded());
    EXPECT_FALSE(W().Visible());
    EXPECT_EQ(c.link.ReconnectAttempts, 0);
    EXPECT_EQ(W().lbTime.Caption(), "0 秒后自动重连");
    EXPECT_TRUE(W().TimerReconnect.Enabled());
    EXPECT_FALSE(W().TimerCount.Enabled());
    PastCountdown();
    EXPECT_FALSE(W().TimerReconnect.Enabled());
    EXPECT_TRUE(W().TimerCount.Enabled());
    EXPECT_EQ(c.link.ReconnectCountdown, 0);
    EXPECT_EQ(W().lbTime.Caption(), "0 秒后自动重连");
    EXPECT_FALSE(W().Visible());
    EXPECT_EQ(c.link.ReconnectAttempts, 0);
}

TEST_F(ReconnectWindowTest, OneAttemptEveryThreeSecondsThenGiveUp) {
    LoadHidden();
    PastCountdown();
    for (int n = 1; n <= 21; ++n) {
        fake.loop.Delay(3000);
        ASSERT_EQ(c.link.ReconnectAttempts, n);
    }
    EXPECT_EQ(c.link.LoginPacket[4], CmdReconnect);
    EXPECT_TRUE(messages.empty());
    // The message comes on the 22nd tick, not the 21st.
    EXPECT_THROW(fake.loop.Delay(3000), plat::ProcessEnded);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], ReconnectFailedText);
    EXPECT_EQ(c.link.ReconnectAttempts, 21);
}

TEST_F(ReconnectWindowTest, ConnectedSocketAtTheFirstTickUnloadsWithoutAnAttempt) {
    LoopbackServer server;
    fake.loop.SetIoGraceMs(20);
    Winsock1(c).Connect("127.0.0.1", server.Port());
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(fake.loop.RunUntil([&] { return Winsock1(c).State() == plat::WinsockControl::sckConnected; }, 5000));
    LoadHidden();
    PastCountdown();
    fake.loop.Delay(3000);
    EXPECT_FALSE(W().Loaded());
    EXPECT_EQ(c.link.ReconnectAttempts, 0);
    EXPECT_EQ(c.link.LoginPacket[4], 18);
    // A later drop loads it again, counting from 0.
    c.link.ReconnectAttempts = 5;
    Winsock1(c).Close();
    LoadHidden();
    EXPECT_TRUE(W().Loaded());
    EXPECT_EQ(c.link.ReconnectAttempts, 0);
    PastCountdown();
    fake.loop.Delay(3000);
    EXPECT_EQ(c.link.ReconnectAttempts, 1);
}

TEST_F(ReconnectWindowTest, ReconnectNowSkipsTheCountdown) {
    LoadHidden();
    W().Show();
    frmReconnect_pbReconnect_Click(c);
    EXPECT_FALSE(W().Visible());
    EXPECT_FALSE(W().TimerReconnect.Enabled());
    EXPECT_TRUE(W().TimerCount.Enabled());
}

TEST_F(ReconnectWindowTest, CancelWhileDownGoesBackToTheHall) {
    LoadHidden();
    c.link.TableReset = -1;
    frmReconnect_pbCancel_Click(c);
    EXPECT_FALSE(W().Loaded());
    EXPECT_EQ(f.WindowState(), plat::vbMinimized);
    EXPECT_FALSE(TimerBong(c).Enabled());
    // Unloaded: its timers make no more attempts.
    fake.loop.Delay(10000);
    EXPECT_EQ(c.link.ReconnectAttempts, 0);
}

TEST_F(ReconnectWindowTest, CancelWhileConnectedOnlyUnloads) {
    LoopbackServer server;
    fake.loop.SetIoGraceMs(20);
    Winsock1(c).Connect("127.0.0.1", server.Port());
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(fake.loop.RunUntil([&] { return Winsock1(c).State() == plat::WinsockControl::sckConnected; }, 5000));
    LoadHidden();
    frmReconnect_pbCancel_Click(c);
    EXPECT_FALSE(W().Loaded());
    EXPECT_EQ(f.WindowState(), plat::vbNormal);
    EXPECT_EQ(Winsock1(c).State(), plat::WinsockControl::sckConnected);
}

// The whole road: the link drops after a login, the connection check loads the window, its attempt connects
// again, the reconnect login goes out and the server's acceptance lets play go on.
TEST_F(ReconnectWindowTest, DroppedLinkIsLoggedInAgain) {
    const std::filesystem::path dir = folder / "windows";
    plat::WindowLink windows(fake.loop, dir);
    c.link.Windows = &windows;
    c.window.HallTitle = kHallCaption;
    plat::MessageWindow hall(windows, kHallCaption, [](unsigned, long, long) { return 0L; });
    LoopbackServer server;
    fake.loop.SetIoGraceMs(20);
    c.link.ProxyType = 0;
    c.link.ServerHost = "127.0.0.1";
    c.link.ServerPort = server.Port();
    c.link.LoginPacket[4] = 18;
    ConnectDirect(c);
    ASSERT_TRUE(server.Accept());
    // The login task has sent the packet once the connection check runs.
    ASSERT_TRUE(fake.loop.RunUntil([&] { return c.link.LinkCheckOn; }, 5000));
    ASSERT_EQ(server.Read(PacketSize).size(), static_cast<std::size_t>(PacketSize));
    // As an accepted login leaves it.
    c.link.LoggedIn = -1;
    c.link.ReconnectAllowed = -1;
    c.link.SessionCode[0] = 0x5A;

    server.ClosePeer();
    ASSERT_TRUE(fake.loop.RunUntil([&] { return ReconnectWindowLoaded(c); }, 5000));
    EXPECT_EQ(c.link.LoggedIn, 0);
    EXPECT_FALSE(ReconnectWindow(c).Visible());
    ASSERT_TRUE(fake.loop.RunUntil([&] { return c.link.ReconnectAttempts == 1; }, 5000));
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(fake.loop.RunUntil([&] { return c.link.LinkCheckOn; }, 5000));
    const std::vector<std::uint8_t> login = server.Read(PacketSize, 2000);
    ASSERT_EQ(login.size(), static_cast<std::size_t>(PacketSize));
    EXPECT_EQ(login[3], CmdReconnect);
    EXPECT_EQ(login[260], 0x5A);

    std::vector<std::uint8_t> verdict(PacketSize, 0);
    verdict[3] = 29;
    verdict[15] = 1;
    server.Write(verdict);
    ASSERT_TRUE(fake.loop.RunUntil([&] { return c.link.LoggedIn == -1; }, 5000));
    EXPECT_EQ(c.link.Reconnected, -1);
    ASSERT_TRUE(fake.loop.RunUntil([&] { return !ReconnectWindowLoaded(c); }, 5000));
    EXPECT_EQ(c.link.ReconnectAttempts, 1);
    EXPECT_TRUE(messages.empty());
    StopScheduler(c);
    c.link.Windows = nullptr;
}

} // namespace
} // namespace qm::test
