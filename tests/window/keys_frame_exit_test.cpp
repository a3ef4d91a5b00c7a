#include "window/exit_windows.h"
#include "window/keys.h"
#include "window/skin.h"
#include "window/toolbar.h"
#include "window/window_controls.h"
#include "window_fixture.h"

namespace qm::test {
namespace {

class KeysTest : public WindowTest {
protected:
    // The boss key acts on both the hall and the plugin, so both are in place before a test
    // starts.
    void SetUp() override {
        OpenHall();
        ASSERT_TRUE(Start({"me$pw$127.0.0.1$9$room$3$"}));
        ActivatePlugin();
        fake.random.Script({0.7, 0.7, 0.7, 0.7});
    }
};

TEST_F(KeysTest, BossKeyByHandler) {
    struct Case {
        const char* name;
        std::function<void(Client&)> press;
        std::size_t propCalls;
        bool turnLimitZero;
        bool exitUnloaded;
    };
    // Every handler passes the key on once, minimises the window and marks the boss-key state. The
    // form's handler differs in leaving TurnLimit and the exit window alone; the handlers of the
    // controls clear the first and unload the second.
    const Case cases[] = {
        {"chat box", [](Client& c) { Chat_KeyDown(c, 112, 0); }, 1, true, true},
        {"form", [](Client& c) { MainForm_Form_KeyDown(c, 112, 0); }, 1, false, false},
        {"Pic2", [](Client& c) { Pic2_KeyDown(c, 112, 0); }, 1, true, true},
        {"system messages", [](Client& c) { Sysmsg_KeyDown(c, 1, 112, 0); }, 1, true, true},
        {"table surface", [](Client& c) { Pic1_KeyDown(c, 112, 0); }, 1, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The previous round left the window minimised and may have left TurnLimit at 0, so both
        // are set again to make the changes visible.
        F().SetWindowState(plat::vbNormal);
        C().link.TurnLimit = 8;
        ToggleExitWindow(C());
        ASSERT_TRUE(ExitWindowVisible(C()));
        plugin->Clear();
        hallGot.clear();
        k.press(C());
        EXPECT_EQ(PropKeys(), std::vector<int>(k.propCalls, 112));
        EXPECT_EQ(C().link.BossKeyed, -1);
        EXPECT_EQ(C().link.TurnLimit == 0, k.turnLimitZero);
        EXPECT_EQ(!C().parts.frmExit->Loaded(), k.exitUnloaded);
        EXPECT_EQ(F().WindowState(), plat::vbMinimized);
        for (int i = 0; i < 5; ++i)
            fake.loop.Pump();
        ASSERT_FALSE(hallGot.empty());
        EXPECT_EQ(hallGot.back().second, plat::win::SC_MINIMIZE);
        // The form's case leaves the exit window loaded. Without this call the toggle at the start
        // of the next round would close the window instead of opening it.
        UnloadExitWindow(C());
    }
}

TEST_F(KeysTest, KeyPreviewRunsTheFormFirstAndForwardsF1Twice) {
    F().SetWindowState(plat::vbNormal);
    fake.desktop.SetFocus(&F().Sysmsg[0]);
    fake.desktop.KeyDown(112);
    // One key press runs two handlers, the form's and then that of the focused list, and each
    // passes the key on.
    EXPECT_EQ(PropKeys(), (std::vector<int>{112, 112}));
    // The form's handler does not touch TurnLimit, so the 0 shows that the list's handler ran too.
    EXPECT_EQ(C().link.TurnLimit, 0);
    // Restoring the window leaves the boss-key state.
    F().SetWindowState(plat::vbNormal);
    EXPECT_EQ(C().link.TurnLimit, 8);
    EXPECT_EQ(C().link.BossKeyed, 0);
}

TEST_F(KeysTest, FunctionKeysReachThePluginOnceFromTheChatBox) {
    fake.desktop.SetFocus(&F().Chat);
    // The chat box having the focus is a state of its own: form and chat box both take part in
    // this key press, yet the plugin may get the key just once.
    ASSERT_NE(C().window.ChatFocused, 0);
    fake.desktop.KeyDown(114); // F3
    EXPECT_EQ(PropKeys(), (std::vector<int>{114}));
    plugin->Clear();
    fake.desktop.SetFocus(&F().Pic1);
    fake.desktop.KeyDown(114); // only the form forwards it
    EXPECT_EQ(PropKeys(), (std::vector<int>{114}));
    plugin->Clear();
    // These two handlers pass on F1 but not F3, which is left to the form; called directly they
    // must send nothing.
    Sysmsg_KeyDown(C(), 0, 114, 0);
    Pic2_KeyDown(C(), 114, 0);
    EXPECT_TRUE(PropKeys().empty());
    EXPECT_EQ(C().link.BossKeyed, 0);
}

TEST_F(KeysTest, AltThenCOpensTheHistoryInEitherOrder) {
    // Entry 0 remembers Alt (18) and entry 1 remembers C (67). Alt sets entry 0, the A key (65)
    // clears it, C sets entry 1, and the second Alt completes the pair, after which both are 0
    // again.
    auto& s = C().window.AltCState;
    Pic1_KeyDown(C(), 18, 0);
    Pic1_KeyDown(C(), 65, 0); // another key clears both
    EXPECT_EQ(s[0], 0);
    Pic1_KeyDown(C(), 67, 0);
    EXPECT_EQ(s[1], 1);
    EXPECT_EQ(s[0], 0);
    Pic1_KeyDown(C(), 18, 0); // C then Alt: both seen, then cleared when the history opens
    EXPECT_EQ(s[0], 0);
    EXPECT_EQ(s[1], 0);
}

TEST_F(KeysTest, EscapeOpensAndClosesTheExitWindow) {
    C().link.HallInGame = -1;
    Pic1_KeyDown(C(), 27, 0);
    ASSERT_TRUE(ExitWindowVisible(C()));
    FrmExit& x = *C().parts.frmExit;
    EXPECT_TRUE(x.Label2.Visible());
    // The exit window is centred across the main window, not across the screen.
    EXPECT_EQ(x.Left(), F().Left() + (F().Width() - x.Width()) / 2);
    EXPECT_EQ(x.Label1.Caption(), "您真的要退出吗？");
    Pic1_KeyDown(C(), 27, 0);
    EXPECT_FALSE(ExitWindowVisible(C()));
}

// ---- the frame ----

class FrameTest : public WindowTest {
protected:
    void SetUp() override { ASSERT_TRUE(Start({"me$pw$127.0.0.1$9$room$3$"})); }
    WindowControls& K() { return *C().parts.Controls; }
    // For both buttons index 0 is the one on show and the others hold its pictures: 1 normal, 2
    // under the pointer, 3 pressed.
    bool Shows(plat::Image& button, plat::Image& holder) { return button.Picture().Data() == holder.Picture().Data(); }
};

TEST_F(FrameTest, PaintedFrameAndButtonPlaces) {
    EXPECT_EQ(K().ImgClose[0].Left(), F().ScaleWidth() - K().ImgClose[0].Width() - 70);
    EXPECT_EQ(K().ImgMin[0].Left(), K().ImgClose[0].Left() - K().ImgMin[0].Width() - 30);
    EXPECT_EQ(K().LbMove.Left(), 290);
    // The drag area ends exactly where the minimise button begins, so the two do not overlap.
    EXPECT_EQ(K().LbMove.Width(), K().ImgMin[0].Left() - 290);
    EXPECT_EQ(F().Pic1.Left(), 120);
    // The frame pieces come from the skin picture: the edges beside the table and the caption bar above it.
    const plat::Rgba skin{200, 10, 10, 255};
    // With one solid colour every piece cut from the skin looks the same, so a pixel check needs
    // no knowledge of the cutting. The samples lie on the left, right, top and bottom edges; the
    // last one, in the middle, must not be skin.
    K().Skin.SetPicture(plat::Picture::Solid(46, 220, skin));
    PaintSkin(C());
    const plat::Frame& frame = F().ComposedFrame();
    EXPECT_EQ(frame.Pixel(3, 400), skin);
    EXPECT_EQ(frame.Pixel(1036, 400), skin);
    EXPECT_EQ(frame.Pixel(600, 5), skin);
    EXPECT_EQ(frame.Pixel(600, 793), skin);
    EXPECT_NE(frame.Pixel(500, 400), skin);
}

TEST_F(FrameTest, ButtonPicturesCycle) {
    plat::Image& close = K().ImgClose[0];
    plat::Image& min = K().ImgMin[0];
    EXPECT_TRUE(Shows(close, K().ImgClose[1]));
    ImgClose_MouseMove(C(), 0);
    EXPECT_TRUE(Shows(close, K().ImgClose[2]));
    // One flag for both: the other button gets no hover picture now.
    ImgMin_MouseMove(C(), 0);
    EXPECT_TRUE(Shows(min, K().ImgMin[1]));
    ImgClose_MouseDown(C(), 0, 1);
    EXPECT_TRUE(Shows(close, K().ImgClose[3]));
    // Letting go returns to the hover picture and not to the normal one, since the pointer is
    // still on the button.
    ImgClose_MouseUp(C(), 0);
    EXPECT_TRUE(Shows(close, K().ImgClose[2]));
    // Moving over the table puts the normal pictures back and sets ChromeNormal, which frees the
    // shared flag: the minimise button can now get its hover picture.
    Pic1_MouseMove(C(), 0, 0, 500, 300);
    EXPECT_TRUE(Shows(close, K().ImgClose[1]));
    EXPECT_EQ(C().window.ChromeNormal, -1);
    ImgMin_MouseMove(C(), 0);
    EXPECT_TRUE(Shows(min, K().ImgMin[2]));
    LbMove_MouseMove(C());
    EXPECT_TRUE(Shows(min, K().ImgMin[1]));
}

TEST_F(FrameTest, DragOnlyWithTheLeftButton) {
    LbMove_MouseDown(C(), 2);
    EXPECT_EQ(display->DragCount(), 0);
    LbMove_MouseDown(C(), 1);
    EXPECT_EQ(display->DragCount(), 1);
    EXPECT_EQ(K().LbMove.MousePointer(), plat::vbSizeAll);
}

TEST_F(FrameTest, CloseButtonOpensTheExitWindowAndMinimiseMinimises) {
    ImgClose_Click(C(), 0);
    EXPECT_TRUE(ExitWindowVisible(C()));
    ImgMin_Click(C(), 0);
    EXPECT_EQ(F().WindowState(), plat::vbMinimized);
}

// ---- leaving through the exit windows ----

class ExitTest : public WindowTest {};

TEST_F(ExitTest, ConfirmedLeaveSendsLeaveThenResetsThenRestoresTheHall) {
    OpenHall();
    LoopbackServer server;
    fake.loop.SetIoGraceMs(20);
    // A leave packet needs a real connection, so the client gets the loopback server's own port
    // and the test waits until the socket is connected.
    ASSERT_TRUE(Start({"me$pw$127.0.0.1$" + std::to_string(server.Port()) + "$room$0$"}));
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(fake.loop.RunUntil([&] { return Winsock1(C()).State() == plat::WinsockControl::sckConnected; }, 5000));
    (void)server.Read(272); // the login
    // The seat value is set to 4 so that it can be found again in byte 6 of the leave packet.
    C().table.SeatView[0].SeatFlag = 4;
    C().link.HallInGame = -1;
    AnNiu_Click(C(), 8);
    ASSERT_TRUE(ExitWindowVisible(C()));
    // Earlier messages are dropped, so the last one found below must come from leaving.
    hallGot.clear();
    frmExit_pbCloseMe_Click(C());
    // The packet arrives although the socket is no longer connected afterwards: it has to be sent
    // before the connection is reset.
    const auto leave = server.Read(272);
    ASSERT_GE(leave.size(), 272u);
    EXPECT_EQ(leave[3], 16);
    EXPECT_EQ(leave[6], 4);
    EXPECT_EQ(C().link.HallInGame, 0);
    EXPECT_FALSE(C().parts.frmExit->Loaded());
    EXPECT_EQ(F().WindowState(), plat::vbMinimized);
    EXPECT_NE(Winsock1(C()).State(), plat::WinsockControl::sckConnected);
    for (int i = 0; i < 5; ++i)
        fake.loop.Pump();
    ASSERT_FALSE(hallGot.empty());
    EXPECT_EQ(hallGot.back().second, plat::win::SC_RESTORE);
}

TEST_F(ExitTest, WithoutAConnectionNoLeavePacketAndAGoneHallEnds) {
    ASSERT_TRUE(Start({"me$pw$127.0.0.1$9$room$3$"}));
    ToggleExitWindow(C());
    // No hall was opened, so there is nothing to return to and the process ends, which the
    // platform layer reports as an exception. Without a connection no leave packet may be queued
    // either.
    EXPECT_THROW(frmExit_pbCloseMe_Click(C()), plat::ProcessEnded);
    EXPECT_EQ(Queued().size(), 0u);
}

TEST_F(ExitTest, OtherExitCancelIsRefusedDuringAHand) {
    OpenHall();
    ASSERT_TRUE(Start({"me$pw$127.0.0.1$9$room$3$"}));
    ShowOtherExit(C(), "金币不足");
    // HallInGame -1 makes the cancel button do nothing, so the window stays loaded. With 0 the
    // same click unloads it and records in PlayerLeft that a player has gone.
    C().link.HallInGame = -1;
    frmOtherExit_imgCancel_Click(C());
    EXPECT_TRUE(C().parts.frmOtherExit->Loaded());
    C().link.HallInGame = 0;
    frmOtherExit_imgCancel_Click(C());
    EXPECT_FALSE(C().parts.frmOtherExit->Loaded());
    EXPECT_NE(C().link.PlayerLeft, 0);
}

} // namespace
} // namespace qm::test
