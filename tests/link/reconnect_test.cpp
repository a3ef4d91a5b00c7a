// Logging in again after a dropped link: the reconnect login's bytes, the attempt on the socket, and the server's
// verdict.
#include <gtest/gtest.h>

#include "link/dispatcher.h"
#include "link/proxy.h"
#include "link/receive.h"
#include "link/reconnect.h"
#include "link_fixture.h"

namespace qm::test {
namespace {

// Starts each test with a patterned login packet, a known session code and a known reconnect id.
// LoginPacket counts from 1, while a Packet and the bytes read from a socket count from 0, so
// LoginPacket[4] is byte 3 on the wire and LoginPacket[261] is byte 260.
class ReconnectTest : public LinkTest {
protected:
    ReconnectTest() {
        // Multiples of 7, cut to a byte, give neighbours different values, so a shifted or
        // overwritten byte shows in the comparisons.
        for (int i = 1; i <= PacketSize; ++i)
            c.link.LoginPacket[i] = static_cast<Byte>(i * 7);
        c.link.LoginPacket[3] = 0;
        c.link.LoginPacket[4] = 18;
        c.link.SessionCode[0] = 0xAB;
        c.link.SessionCode[1] = 0xCD;
        // The lowest byte, 0x80, has its top bit set, so splitting the id has to treat it as a
        // plain byte.
        c.link.ReconnectId = 0x12345680;
    }

    // Goes round the ring: the packet becomes the received one directly. The header must be
    // decoded before the dispatch, which works on RecvCommand.
    void Dispatch(const Packet& p) {
        c.link.RecvPacket = p;
        DecodeHeader(c.link.RecvPacket, c.link.RecvCommand);
        DispatchCommand(c, c.link.RecvCommand);
    }

    // Byte 15 is the answer, and of the values tried only 1 accepts. Bytes 260 and 261 differ from
    // the fixture's 0xAB 0xCD, so a test can tell whether they were taken over.
    static Packet Verdict(Byte byte14, Byte byte15) {
        Packet p = MakePacket(CmdReconnectResult);
        p[14] = byte14;
        p[15] = byte15;
        p[260] = 0x11;
        p[261] = 0x22;
        return p;
    }
};

TEST_F(ReconnectTest, LoginPacketBecomesTheReconnectLoginInPlace) {
    // A copy from before the call, whereas p below is a reference and follows each later change.
    const auto original = c.link.LoginPacket;
    MakeReconnectLogin(c, c.link.LoginPacket);
    const auto& p = c.link.LoginPacket;
    EXPECT_EQ(p[3], 0);
    EXPECT_EQ(p[4], CmdReconnect);
    EXPECT_EQ(p[261], 0xAB);
    EXPECT_EQ(p[262], 0xCD);
    // Packet bytes 268-271: the id, lowest byte first.
    EXPECT_EQ(p[269], 0x80);
    EXPECT_EQ(p[270], 0x56);
    EXPECT_EQ(p[271], 0x34);
    EXPECT_EQ(p[272], 0x12);
    for (int i = 1; i <= PacketSize; ++i) {
        // Only the command, the session code and the four id bytes may change; the rest must stay
        // as it was at the start.
        if (i == 4 || i == 261 || i == 262 || i >= 269) continue;
        ASSERT_EQ(p[i], original[i]) << i;
    }
    // A later attempt still sends command 28, with the newest session code.
    c.link.SessionCode[1] = 0x01;
    MakeReconnectLogin(c, c.link.LoginPacket);
    EXPECT_EQ(p[4], CmdReconnect);
    EXPECT_EQ(p[262], 0x01);
}

TEST_F(ReconnectTest, NegativeIdGoesOutAsItsFourBytes) {
    // -2 is 0xFFFFFFFE, so the lowest byte 0xFE lands at 269 and the highest, 0xFF, at 272.
    c.link.ReconnectId = -2;
    MakeReconnectLogin(c, c.link.LoginPacket);
    EXPECT_EQ(c.link.LoginPacket[269], 0xFE);
    EXPECT_EQ(c.link.LoginPacket[272], 0xFF);
}

TEST_F(ReconnectTest, DirectAttemptConnectsAndTheLoginTaskSendsCommand28) {
    LoopbackServer server;
    fake.loop.SetIoGraceMs(20);
    Winsock1(c).SetRemoteHost("127.0.0.1");
    Winsock1(c).SetRemotePort(server.Port());
    c.link.LinkUp = false;
    c.link.ProxyType = 0;
    ReconnectServer(c, c.link.LoginPacket);
    EXPECT_TRUE(c.link.LinkUp);
    EXPECT_TRUE(c.link.LoginTaskOn);
    EXPECT_EQ(c.link.LoginTaskTicks, 0);
    ASSERT_EQ(Ticker(0).size(), 1u);
    EXPECT_EQ(Ticker(0)[0], ReconnectingLine);
    EXPECT_TRUE(Ticker(1).empty());
    ASSERT_TRUE(server.Accept());
    // ReconnectServer only starts the login task, at tick count 0. The packet goes out within
    // these four ticks, and the task then switches itself off.
    Tick(4);
    const std::vector<std::uint8_t> got = server.Read(PacketSize);
    ASSERT_EQ(got.size(), static_cast<std::size_t>(PacketSize));
    EXPECT_EQ(got[3], CmdReconnect);
    EXPECT_EQ(got[260], 0xAB);
    EXPECT_EQ(got[268], 0x80);
    EXPECT_FALSE(c.link.LoginTaskOn);
}

// A reconnection through the proxy keeps what was queued while the link was down and sends it once the server
// accepts; a connection the hall orders starts with empty rings.
TEST_F(ReconnectTest, ProxyReconnectionKeepsTheQueuedCommands) {
    OpenHall();
    fake.loop.SetIoGraceMs(20);
    c.link.ProxyType = 5;
    c.link.ProxyHost = "127.0.0.1";
    c.link.ServerHost = "10.1.2.3";
    c.link.ServerPort = 6000;
    c.link.ReconnectAllowed = -1;
    // The hall's connection runs first, on a login packet that still holds command 18;
    // ReconnectServer then rewrites that packet in place.
    for (bool reconnect : {false, true}) {
        SCOPED_TRACE(reconnect);
        LoopbackServer proxy;
        c.link.ProxyPort = proxy.Port();
        CommandRecord ready;
        ready.Cmd = 7;
        ready.Arg[0] = 0x0102;
        // This only queues the command. ProxyConnect empties the ring, while ReconnectServer
        // leaves this one packet in it.
        ASSERT_TRUE(SendCommand(c, ready));
        if (reconnect)
            ReconnectServer(c, c.link.LoginPacket);
        else
            ProxyConnect(c);
        EXPECT_EQ(PacketsWaiting(c), reconnect ? 1 : 0);
        ASSERT_TRUE(proxy.Accept());
        // The SOCKS5 exchange: the greeting is answered with version 5 and method 0, no
        // authentication. The connect request then has 10 bytes: 4 of header, 4 of IPv4 address
        // and 2 of port.
        ASSERT_EQ(proxy.Read(4).size(), 4u);
        proxy.Write({5, 0});
        ASSERT_TRUE(fake.loop.RunUntil([&] { return c.link.ProxyStep == 6; }, 3000));
        ASSERT_EQ(proxy.Read(10).size(), 10u);
        proxy.Write({5, 0, 0, 1, 10, 1, 2, 3, 23, 112});
        ASSERT_TRUE(fake.loop.RunUntil([&] { return c.link.LinkUp; }, 3000));
        const std::vector<std::uint8_t> login = proxy.Read(PacketSize);
        ASSERT_EQ(login.size(), static_cast<std::size_t>(PacketSize));
        EXPECT_EQ(login[3], reconnect ? CmdReconnect : 18);
        if (!reconnect) continue;
        // Nothing of the queue goes out before the verdict.
        EXPECT_TRUE(proxy.Read(1, 50).empty());
        const Packet verdict = Verdict(0, 1);
        proxy.Write(std::vector<std::uint8_t>(verdict.begin(), verdict.end()));
        ASSERT_TRUE(fake.loop.RunUntil([&] { return c.link.Reconnected == -1 && PacketsWaiting(c) == 0; }, 3000));
        const std::vector<std::uint8_t> sent = proxy.Read(PacketSize);
        ASSERT_EQ(sent.size(), static_cast<std::size_t>(PacketSize));
        EXPECT_EQ(sent[3], 7);
        // Command words travel high byte first, unlike the reconnect id.
        EXPECT_EQ(sent[8], 0x01);
        EXPECT_EQ(sent[9], 0x02);
    }
}

// Packets queued while the link was down, or in the tick the login goes out, reach the server only after the
// reconnect login, and only once the server accepted it.
TEST_F(ReconnectTest, DirectReconnectionHoldsTheQueueUntilTheLoginIsOut) {
    OpenHall();
    LoopbackServer server;
    fake.loop.SetIoGraceMs(20);
    Winsock1(c).SetRemoteHost("127.0.0.1");
    Winsock1(c).SetRemotePort(server.Port());
    c.link.ProxyType = 0;
    c.link.ReconnectAllowed = -1;
    CommandRecord chat;
    chat.Cmd = 7;
    chat.Arg[0] = 0x0102;
    ASSERT_TRUE(SendCommand(c, chat));
    ReconnectServer(c, c.link.LoginPacket);
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(fake.loop.RunUntil([&] { return Winsock1(c).State() == plat::WinsockControl::sckConnected; }, 5000));
    // After three ticks the login is still to come, so the server must have received nothing,
    // neither the login nor the queued command. The next tick sends the login.
    Tick(3);
    EXPECT_TRUE(server.Read(1, 50).empty());
    // Queued just before the tick in which the send task runs ahead of the login task.
    CommandRecord item;
    item.Cmd = 8;
    ASSERT_TRUE(SendCommand(c, item));
    Tick();
    const std::vector<std::uint8_t> login = server.Read(PacketSize);
    ASSERT_EQ(login.size(), static_cast<std::size_t>(PacketSize));
    EXPECT_EQ(login[3], CmdReconnect);
    EXPECT_TRUE(server.Read(1, 50).empty());
    // The login does not pass through the ring, so both commands are still waiting there.
    EXPECT_EQ(PacketsWaiting(c), 2);

    Dispatch(Verdict(0, 1));
    Tick(2);
    // Both packets leave in the order they were queued; the second one's command is at PacketSize
    // + 3.
    const std::vector<std::uint8_t> sent = server.Read(2 * PacketSize);
    ASSERT_EQ(sent.size(), 2u * PacketSize);
    EXPECT_EQ(sent[3], 7);
    EXPECT_EQ(sent[9], 0x02);
    EXPECT_EQ(sent[PacketSize + 3], 8);
}

// After a reconnection the hall may seat the player again: that connection logs in with command 18 and the
// start-up bytes; a later drop makes the reconnect login from those bytes again, with the newest session code.
TEST_F(ReconnectTest, HallConnectAfterAReconnectionSendsTheStartupLogin) {
    OpenHall();
    fake.loop.SetIoGraceMs(20);
    // Copied before ReconnectServer changes the packet, since later logins are compared with it.
    const auto startup = c.link.LoginPacket;
    c.link.ProxyType = 0;
    c.link.ServerHost = "127.0.0.1";
    auto connected = [&] { return Winsock1(c).State() == plat::WinsockControl::sckConnected; };

    LoopbackServer first;
    Winsock1(c).SetRemoteHost("127.0.0.1");
    Winsock1(c).SetRemotePort(first.Port());
    ReconnectServer(c, c.link.LoginPacket);
    ASSERT_TRUE(first.Accept());
    Tick(4);
    std::vector<std::uint8_t> got = first.Read(PacketSize);
    ASSERT_EQ(got.size(), static_cast<std::size_t>(PacketSize));
    EXPECT_EQ(got[3], CmdReconnect);
    HallWndProc(c, HallMsgLeave, 0, 0);

    LoopbackServer second;
    // The hall's connection goes to ServerHost and ServerPort. The new session code and id would
    // show in the next login if it were not the plain start-up one.
    c.link.ServerPort = second.Port();
    c.link.SessionCode[0] = 0x5A;
    c.link.SessionCode[1] = 0x5B;
    c.link.ReconnectId = 0x01020304;
    HallWndProc(c, HallMsgConnect, 0, 0);
    ASSERT_TRUE(second.Accept());
    ASSERT_TRUE(fake.loop.RunUntil(connected, 5000));
    TimerBong(c).SetEnabled(false);
    Tick(4);
    got = second.Read(PacketSize);
    ASSERT_EQ(got.size(), static_cast<std::size_t>(PacketSize));
    EXPECT_EQ(got[3], 18);
    // The comparison covers every byte, including those the first reconnect login had replaced, so
    // nothing of it may remain. startup counts from 1, got from 0.
    for (int i = 0; i < PacketSize; ++i)
        ASSERT_EQ(got[static_cast<std::size_t>(i)], startup[i + 1]) << "byte " << i;

    // The link drops again: the connection check hands over to the reconnect window.
    c.link.ReconnectAllowed = -1;
    c.link.LinkCheckOn = false;
    LoopbackServer third;
    Winsock1(c).SetRemotePort(third.Port());
    ReconnectServer(c, c.link.LoginPacket);
    ASSERT_TRUE(third.Accept());
    Tick(4);
    got = third.Read(PacketSize);
    ASSERT_EQ(got.size(), static_cast<std::size_t>(PacketSize));
    for (int i = 0; i < PacketSize; ++i) {
        // These bytes differ on purpose: the command, the session code and the id, checked below.
        if (i == 3 || i == 260 || i == 261 || i >= 268) continue;
        ASSERT_EQ(got[static_cast<std::size_t>(i)], startup[i + 1]) << "byte " << i;
    }
    EXPECT_EQ(got[3], CmdReconnect);
    EXPECT_EQ(got[260], 0x5A);
    EXPECT_EQ(got[261], 0x5B);
    // The id 0x01020304 goes out lowest byte first: 0x04 at 268 up to 0x01 at 271.
    EXPECT_EQ(got[268], 0x04);
    EXPECT_EQ(got[271], 0x01);
}

TEST_F(ReconnectTest, UnknownProxyTypeOnlyClosesTheSocket) {
    LoopbackServer server;
    ASSERT_TRUE(ConnectTo(server));
    // Neither the direct type 0 nor the proxy type 5. No attempt is started, yet the login packet
    // has been rewritten by then.
    c.link.ProxyType = 3;
    ReconnectServer(c, c.link.LoginPacket);
    EXPECT_EQ(Winsock1(c).State(), plat::WinsockControl::sckClosed);
    EXPECT_FALSE(c.link.LoginTaskOn);
    EXPECT_EQ(c.link.LoginPacket[4], CmdReconnect);
}

TEST_F(ReconnectTest, AcceptedResultResumesPlayAndKeepsTheSessionCode) {
    for (int prop : {0, 1}) {
        SCOPED_TRACE(prop);
        SetPlugin(prop == 1);
        // Cleared in each pass, so that the second cannot succeed on what the first left behind.
        c.link.LoggedIn = 0;
        c.link.Reconnected = 0;
        c.link.SendTaskOn = false;
        Dispatch(Verdict(0x05, 1));
        EXPECT_EQ(c.link.LoggedIn, -1);
        EXPECT_EQ(c.link.Reconnected, -1);
        EXPECT_TRUE(c.link.SendTaskOn);
        // The verdict carried 0x11 0x22, which must not replace the code in use.
        EXPECT_EQ(c.link.SessionCode[0], 0xAB);
        EXPECT_EQ(c.link.SessionCode[1], 0xCD);
        ASSERT_EQ(Ticker(0).size(), 1u);
        EXPECT_EQ(Ticker(0)[0], ReconnectedLine);
        if (prop == 1) {
            EXPECT_EQ(PluginCalls("rec_state"), std::vector<std::string>{"rec_state(Integer 3, Boolean True)"});
        } else {
            EXPECT_EQ(c.prop.PropState, 0);
        }
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(ReconnectTest, RefusedResultClosesThePluginTellsThePlayerAndEnds) {
    OpenHall();
    for (Byte verdict : {0, 2, 0xFF}) {
        SCOPED_TRACE(int(verdict));
        SetPlugin(true);
        // Both records start empty in each pass because the counts below are exact.
        messages.clear();
        hallCommands.clear();
        // The exception marks the end of the program and lets the test go on to check what was
        // done before it.
        EXPECT_THROW(Dispatch(Verdict(1, verdict)), plat::ProcessEnded);
        EXPECT_EQ(PluginCalls("InitExit"), std::vector<std::string>{"InitExit(Integer 0)"});
        EXPECT_EQ(c.prop.PropState, 0);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], ReconnectRefusedText);
        EXPECT_EQ(HallRestores(), 1);
        EXPECT_EQ(c.link.LoggedIn, 0);
    }
}

} // namespace
} // namespace qm::test
