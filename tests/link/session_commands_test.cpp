/*
 * Checks how the client handles the server's login answer and the dealer-decision packets. The
 * login tests mostly send the answer over a loopback socket and let the scheduler pick it up on
 * the manual clock, while the address and decision tests put packets straight into the receive
 * ring and dispatch them by hand. Both routes end in the same command dispatch and are judged by
 * the state of `c`, the status line, the hall's messages and the packets sent back.
 */
#include <gtest/gtest.h>

#include "link/dispatcher.h"
#include "link/receive.h"
#include "link/session_commands.h"
#include "link_fixture.h"

namespace qm::test {
namespace {

class LoginTest : public LinkTest {
protected:
    LoginTest() {
        OpenHall();
        c.table.SeatView[0].SeatFlag = 4;
    }
    // The result is the fourth word and the advertisement address is plain text from byte 16.
    // Bytes 260 and 261 carry the session code, given two different values so that a swap would be
    // noticed in the keep-alive.
    static Packet LoginResult(std::uint16_t result, const std::string& ad = "") {
        Packet p = MakePacket(18, 0, {0x0103, 0x17, 0, result});
        for (std::size_t i = 0; i < ad.size(); ++i)
            p[static_cast<long>(16 + i)] = static_cast<Byte>(ad[i]);
        p[260] = 0x3C;
        p[261] = 0xC3;
        return p;
    }
    // The server answers; the scheduler runs on the manual clock until `done`.
    void Serve(LoopbackServer& server, const Packet& p, const std::function<bool()>& done, long long ms) {
        server.Write(std::vector<std::uint8_t>(p.begin(), p.end()));
        TimerBong(c).SetEnabled(true);
        // Ends when `done` holds or after `ms` on the loop's clock. A refused login leaves it
        // through the `ProcessEnded` exception instead.
        fake.loop.RunUntil(done, ms);
    }
    // The address the advertisement panel WebBrowser1 was sent to, if any.
    std::vector<std::string> Ads() {
        const plat::WebBrowser& w = F().WebBrowser1;
        // An empty list stands for a panel that was never sent anywhere, so tests can compare the
        // whole result at once.
        if (w.LocationURL().empty()) return {};
        return {w.LocationURL()};
    }
};

TEST_F(LoginTest, AcceptedLoginStartsTheSessionAndTheKeepAlive) {
    F().WebBrowser1.SetScript([](const std::string&) { return 0; }); // the advertisement page is there
    LoopbackServer server;
    ASSERT_TRUE(ConnectTo(server));
    // Set as if a connection attempt were under way, so that the check for 0 below shows the login
    // cleared it.
    c.link.Connecting = -1;
    Serve(
        server, LoginResult(1, "http://ad.example/p"), [&] { return c.link.LoggedIn != 0; }, 3000);
    ASSERT_EQ(c.link.LoggedIn, -1);
    EXPECT_EQ(c.link.Connecting, 0);
    EXPECT_EQ(c.link.TurnLimit, 14);
    EXPECT_EQ(c.link.TimeoutLimit, 3);
    EXPECT_EQ(c.link.ReconnectAllowed, -1);
    EXPECT_EQ(c.link.ServerAdUrl, "http://ad.example/p");
    // The second address is the server's own with `.gamead` appended.
    EXPECT_EQ(c.link.ShuffleAdUrl, "http://ad.example/p.gamead");
    fake.loop.Pump(); // the panel's navigation ends on the loop
    EXPECT_EQ(Ads(), std::vector<std::string>{"http://ad.example/p"});
    EXPECT_EQ(Ticker(0), std::vector<std::string>{LoginOkText});
    Pump();
    EXPECT_EQ(hallGot, std::vector<unsigned>{GameMsgSessionUp});
    // Five seconds later the keep-alive leaves with the server's session code.
    EXPECT_TRUE(server.Read(1, 20).empty());
    // The condition is never true, so the loop runs the full 5200 ms, just past the five-second
    // keep-alive interval.
    fake.loop.RunUntil([] { return false; }, 5200);
    const auto keep = server.Read(272, 500);
    ASSERT_EQ(keep.size(), 272u);
    EXPECT_EQ(keep[3], 24);
    EXPECT_EQ(keep[6], 4);
    EXPECT_EQ(keep[260], 0x3C);
    EXPECT_EQ(keep[261], 0xC3);
}

TEST_F(LoginTest, RefusedLoginTellsTheHallRestoresItAndEnds) {
    struct Case {
        std::uint16_t result;
        const char* text;
    };
    // Only 2 has a text of its own; 0 and the arbitrary 7 share the rejection text, so an
    // unfamiliar code is treated as a refusal.
    for (Case k : {Case{2, LoginStartFailedText}, Case{0, LoginRejectedText}, Case{7, LoginRejectedText}}) {
        LoopbackServer server;
        ASSERT_TRUE(ConnectTo(server));
        messages.clear();
        hallGot.clear();
        hallCommands.clear();
        // The program's end appears as an exception, which lets the test go on and look at what
        // was done before it.
        EXPECT_THROW(Serve(
                         server, LoginResult(k.result), [] { return false; }, 3000),
                     plat::ProcessEnded);
        EXPECT_TRUE(messages.empty()) << "the reason is on the status line; nothing waits for the player";
        EXPECT_EQ(Ticker(0), std::vector<std::string>{k.text});
        EXPECT_EQ(HallRestores(), 1);
        Pump();
        EXPECT_EQ(hallGot, std::vector<unsigned>{GameMsgNoSession});
        EXPECT_EQ(c.link.LoggedIn, 0);
        // The context outlives the loop pass, so the socket and any bytes still in the rings must
        // not reach the next case.
        Winsock1(c).Close();
        ResetRings(c);
    }
}

TEST_F(LoginTest, OnlyWebAddressesReachThePanel) {
    for (const char* url : {"javascript:alert(1)", "file:///etc/passwd", "ftp://x"}) {
        // The login itself is accepted; only the address is unusable. It is still stored as
        // received, but the panel is neither navigated nor shown.
        Receive(LoginResult(1, url));
        TakePacket(c);
        DispatchCommand(c, c.link.RecvCommand);
        EXPECT_TRUE(Ads().empty()) << url;
        EXPECT_FALSE(F().WebBrowser1.Visible()) << url;
        EXPECT_EQ(c.link.ServerAdUrl, url);
    }
    // The scheme is compared without regard to case.
    EXPECT_TRUE(IsWebAddress("HTTPS://a"));
}

class DecisionTest : public LinkTest {
protected:
    DecisionTest() { c.table.SeatView[0].SeatFlag = 1; }
    // The second word is the kind of prompt or result, and the fourth tells whether the player
    // accepted; prompts leave it at 0.
    void Decide(Byte seat, std::uint16_t kind, std::uint16_t accepted = 0) {
        Receive(MakePacket(26, seat, {0, kind, 0, accepted}));
        TakePacket(c);
        DispatchCommand(c, c.link.RecvCommand);
    }
};

TEST_F(DecisionTest, PromptsAndResults) {
    // Prompts about another seat change nothing.
    Decide(8, PullPrompt);
    Decide(8, SitPrompt);
    EXPECT_EQ(c.link.DecisionKind, 0);
    Decide(1, PullPrompt);
    EXPECT_EQ(c.link.DecisionKind, 1);
    EXPECT_EQ(c.link.DecisionTicks, 160);
    EXPECT_EQ(c.link.DecisionRound, 1);
    // A second prompt replaces the one still open: the kind goes from 1 to 2 without an answer in
    // between.
    Decide(1, SitPrompt);
    EXPECT_EQ(c.link.DecisionKind, 2);
    // Results for the seat at view 1 (bit 8): pulled, pulled again, then once more counts as a first pull.
    const Integer states[] = {1, 2, 1};
    for (Integer want : states) {
        Decide(8, PullResult, 1);
        EXPECT_EQ(c.link.LaZhuang[1], want);
        EXPECT_EQ(c.link.BubbleTicks[1], 40);
    }
    // Declined: the bubble shows, no state changes.
    c.link.BubbleState[2] = 0;
    // Cleared first, so that a non-zero state afterwards can only come from this packet.
    Decide(4, PullResult, 0);
    EXPECT_NE(c.link.BubbleState[2], 0);
    EXPECT_EQ(c.link.LaZhuang[2], 0);
    // Seat flag 4 is view 2 when the own flag is 1, so that view gets state 3 and is also recorded
    // as the sitting dealer.
    Decide(4, SitResult, 1);
    EXPECT_EQ(c.link.LaZhuang[2], 3);
    EXPECT_EQ(c.link.SitDealerView, 2);
    // The own seat's accepted result sets its state.
    Decide(1, PullResult, 1);
    EXPECT_EQ(c.link.LaZhuang[0], 1);
}

TEST_F(DecisionTest, UnansweredPromptIsDeclinedByTheScheduler) {
    // No login packet was dispatched here, so the logged-in state is set by hand.
    c.link.LoggedIn = -1;
    Decide(1, SitPrompt);
    // The prompt starts a count of 160 ticks and the refusal leaves on the one after, hence 161.
    Tick(161);
    Packet p;
    ASSERT_TRUE(TakeQueuedPacket(c, p));
    EXPECT_EQ(p[3], 26);
    EXPECT_EQ(p[11], SitAnswer);
    // Byte 11 says which question is answered, and 0 in byte 15 declines it.
    EXPECT_EQ(p[15], 0);
    EXPECT_EQ(c.link.DecisionKind, 0);
}

} // namespace
} // namespace qm::test
