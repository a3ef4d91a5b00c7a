// The ready button after a hand, clicked through the desktop as the player clicks it: the settlement sheet unlocks
// it, and the others getting ready first must not take it away again.
#include "link/dispatcher.h"
#include "link/receive.h"
#include "settle/score_forms.h"
#include "settle/settlement.h"
#include "window_fixture.h"

namespace qm::test {
namespace {

class ReadyAfterSettlementTest : public WindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(Start({"me$pw$127.0.0.1$9$room$3$"}));
        Client& c = C();
        c.link.LoggedIn = -1;
        c.link.InGame = 1;
        c.link.JuNum = 1;
        const char* accounts[] = {"me", "left", "top", "right"};
        for (int v = 0; v <= 3; ++v) {
            c.table.SeatView[v].Account = accounts[v];
            F().Nid[v].SetCaption(std::string("[玩家] ") + accounts[v]);
        }
        c.table.SeatView[0].SeatFlag = 4;
        c.window.AnNiuLocked[2] = true; // as the hand left it
        BuildSettlementText(c);
        ShowSettlement(c);
        fake.loop.Pump();
    }
    void Dispatch(int cmd, const std::string& account, int arg3) {
        Packet p;
        p[3] = static_cast<Byte>(cmd);
        p[15] = static_cast<Byte>(arg3);
        for (std::size_t i = 0; i < account.size(); ++i)
            p[static_cast<long>(16 + i)] = static_cast<Byte>(account[i]);
        C().link.RecvPacket = p;
        DecodeHeader(C().link.RecvPacket, C().link.RecvCommand);
        DispatchCommand(C(), C().link.RecvCommand);
    }
    void OthersReady() {
        for (const char* who : {"left", "top", "right"})
            Dispatch(23, who, 1);
    }
    void ClickReady() {
        fake.desktop.ClickControl(F().AnNiu[2]);
        fake.loop.Pump();
    }
    // The ready countdown of 15 s, and a little more, at 20 ticks a second.
    void RunOutTheCountdown() {
        for (int i = 0; i < 20 * 17; ++i)
            TimerBong_Timer(C());
    }
    int ReadiesSent() {
        int n = 0;
        for (const Packet& p : Queued())
            if (p[3] == CmdTableState && Arg(p, 3) == 1) ++n;
        return n;
    }
};

TEST_F(ReadyAfterSettlementTest, ClickSendsTheReadyOnceWhetherOrNotTheOthersAreReady) {
    for (const bool othersFirst : {false, true}) {
        SCOPED_TRACE(othersFirst ? "others ready first" : "own click first");
        if (othersFirst) {
            OthersReady();
            ASSERT_EQ(C().link.TableReset, -1) << "the all-ready check did not run";
        }
        ClickReady();
        ClickReady();
        EXPECT_EQ(ReadiesSent(), 1);
        EXPECT_TRUE(C().window.AnNiuLocked[2]);
        EXPECT_FALSE(C().link.ReadyTimerOn);
        // The countdown was stopped by the click: nothing more goes out.
        RunOutTheCountdown();
        EXPECT_EQ(ReadiesSent(), 0);
        // The next hand's sheet.
        C().link.InGame = 1;
        for (int v = 1; v <= 3; ++v)
            F().OK[v].SetVisible(false);
        BuildSettlementText(C());
        ShowSettlement(C());
    }
}

TEST_F(ReadyAfterSettlementTest, CountdownAfterTheOthersAreReadySendsOnceAndLocks) {
    OthersReady();
    ASSERT_EQ(C().link.TableReset, -1) << "the all-ready check did not run";
    RunOutTheCountdown();
    EXPECT_EQ(ReadiesSent(), 1);
    // The countdown's ready locks the button like a click's.
    ClickReady();
    EXPECT_EQ(ReadiesSent(), 0);
}

TEST_F(ReadyAfterSettlementTest, SheetCloseBoxHidesTheSheet) {
    ScoreForm& s = *C().settle.Score;
    ASSERT_TRUE(s.Visible());
    OthersReady();
    fake.desktop.ClickControl(s.Image1);
    EXPECT_FALSE(s.Visible());
    ClickReady();
    EXPECT_EQ(ReadiesSent(), 1);
}

} // namespace
} // namespace qm::test
