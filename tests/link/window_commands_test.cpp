// The command handlers on a laid-out main window: every control they touch exists and ends as the hand needs.
#include <gtest/gtest.h>

#include "link/dispatcher.h"
#include "link/receive.h"
#include "link/scheduler.h"
#include "link/session_commands.h"
#include "table/table_fixture.h"

namespace qm::test {
namespace {

// Sends hand-made packets through the client's own receive path and then checks the state of the
// window's controls. The constructor lays the window out at scale 1 and gives the four views their
// seat bits, so the seat byte of a packet decides which view a command concerns. Dispatches within
// one test build on each other, since the later ones act on the table and controls the earlier
// ones left.
class WindowCommandTest : public TableTest {
protected:
    WindowCommandTest() {
        LayOut(c, 1.0f);
        // The own seat is bit 1, so seat byte 8 means view 1, 4 means view 2 and 2 means view 3.
        c.table.SeatView[0].SeatFlag = 1;
        c.table.SeatView[1].SeatFlag = 8;
        c.table.SeatView[2].SeatFlag = 4;
        c.table.SeatView[3].SeatFlag = 2;
    }
    void Dispatch(Byte cmd, Byte seat, std::vector<std::uint16_t> args, std::function<void(Packet&)> body = {}) {
        Packet p;
        p[3] = cmd;
        p[6] = seat;
        for (std::size_t j = 0; j < args.size(); ++j) {
            // Arguments go high byte first from byte 8: 0x0203 as the first one gives p[8] = 2 and
            // p[9] = 3.
            p[static_cast<long>(8 + 2 * j)] = static_cast<Byte>(args[j] >> 8);
            p[static_cast<long>(9 + 2 * j)] = static_cast<Byte>(args[j]);
        }
        // Runs after the header and arguments are written, so it can add to or overwrite them.
        if (body) body(p);
        AppendReceived(c, p.data(), p.size());
        // Must come before the dispatch, which reads the command from the link.
        TakePacket(c);
        DispatchCommand(c, c.link.RecvCommand);
    }
};

TEST_F(WindowCommandTest, PromptShowsButtonsAndTheClock) {
    Dispatch(6, 1, {8 | 1}, [](Packet& p) { p[100] = 12; });
    for (int i = 0; i <= 4; ++i)
        EXPECT_TRUE(f.Operation[i].Visible()) << i;
    EXPECT_TRUE(f.Operation[1].Enabled());
    EXPECT_TRUE(SamePicture(f.Operation[1].Picture(), PictureId(c.pictures.OperationPictures[4])));
    EXPECT_EQ(f.Number.Caption(), "12");
    EXPECT_TRUE(f.Time_Img.Visible());
    EXPECT_FLOAT_EQ(f.Number.Left(), f.Time_Img.Left() + 48);
    // Another seat's turn moves the clock to that seat.
    Dispatch(6, 8, {}, [](Packet& p) { p[100] = 5; });
    EXPECT_FLOAT_EQ(f.Time_Img.Left(), f.Host.Left());
    EXPECT_EQ(f.Number.Caption(), "5");
}

TEST_F(WindowCommandTest, NewHandBuildsTheWallAndRollsTheDice) {
    Dispatch(4, 4, {2, 3, 4, 5}, [](Packet& p) { p[16] = 1; });
    // Seat byte 4 is the bit of view 2; -1 is the set value of the flag.
    EXPECT_EQ(c.table.SeatView[2].Dealer, -1);
    EXPECT_EQ(c.link.JuNum, 1);
    EXPECT_TRUE(f.lblDifen.Visible());
    EXPECT_EQ(f.lblDifen.Caption(), "5");
    EXPECT_TRUE(f.imgsezi[1].Visible());
    for (int i = 0; i <= 4; ++i)
        EXPECT_FALSE(f.Operation[i].Visible());
    EXPECT_TRUE(f.Zhuang.Visible());
    // The wild tiles open their gap and show the panel.
    Dispatch(14, 0, {0x0203, 0x45, 0x43, 0x44});
    EXPECT_TRUE(f.QVP_Image.Visible());
    EXPECT_TRUE(f.MJ_Image[c.table.IndicatorPos].Visible());
}

TEST_F(WindowCommandTest, DecisionButtonsAndBubbles) {
    c.link.Countdown = 8;
    Dispatch(26, 1, {0, PullPrompt});
    EXPECT_TRUE(f.operZ[0].Visible());
    EXPECT_FALSE(f.operZ[1].Visible());
    EXPECT_TRUE(f.operZ[2].Visible());
    Dispatch(26, 8, {0, PullResult, 0, 1});
    EXPECT_TRUE(f.Speak[3].Visible());
    // Both checks below flip what the pull prompt left: button 0 was showing and button 1 was
    // hidden.
    Dispatch(26, 1, {0, SitPrompt});
    EXPECT_FALSE(f.operZ[0].Visible());
    EXPECT_TRUE(f.operZ[1].Visible());
}

} // namespace
} // namespace qm::test
