/*
 * Exercises the message box along three paths: answered by an installed handler, answered at once
 * on a headless desktop, and shown as a real modal form on SDL's dummy driver. In the last case
 * MsgBox blocks the test body, so the answer has to come from a timer callback that runs inside
 * the box's own loop.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "platform/core/timer.h"
#include "ui_fixture.h"

namespace {

struct MessageBoxTest : uitest::UiFixture {};

TEST_F(MessageBoxTest, HandlerAnswersAndRecordsTextAndTitle) {
    struct Seen {
        std::string prompt, title;
        int buttons;
    };
    std::vector<Seen> seen;
    desktop.SetMessageBoxHandler([&](const std::string& p, const std::string& t, int b) {
        seen.push_back({p, t, b});
        // The answer depends on the button set, so the two calls below show that the handler's
        // return value becomes MsgBox's result.
        return b == plat::vbYesNo ? plat::vbNo : plat::vbOK;
    });
    EXPECT_EQ(plat::MsgBox(desktop, "连接已断开", plat::vbOKOnly, "提示"), plat::vbOK);
    EXPECT_EQ(plat::MsgBox(desktop, "退出?", plat::vbYesNo), plat::vbNo);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].prompt, "连接已断开");
    EXPECT_EQ(seen[0].title, "提示");
    EXPECT_EQ(seen[1].buttons, plat::vbYesNo);
    // The second call passed no title, and the handler receives an empty one.
    EXPECT_EQ(seen[1].title, "");
}

TEST_F(MessageBoxTest, HeadlessWithoutHandlerAnswersAtOnce) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(plat::MsgBox(desktop, "text", plat::vbOKCancel, "title"), plat::vbOK);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("text"), std::string::npos);
}

// The real box on SDL's dummy video driver: modal, its own loop, timers keep running meanwhile.
TEST_F(MessageBoxTest, RealBoxIsModalAndTimersRunWhileItWaits) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string why;
    auto sdl = plat::MakeSdlDisplay(&why);
    if (!sdl) GTEST_SKIP() << "SDL video unavailable: " << why;
    desktop.SetBackend(std::move(sdl));
    uitest::TestForm owner(desktop, "Owner");
    owner.FinishDesign();
    owner.Show();
    int ticks = 0;
    plat::Timer timer(loop);
    timer.SetInterval(100);
    // Filled in during the third tick and only compared with null after the box has closed; the
    // caption is copied while the form is still up.
    plat::Form* seenModal = nullptr;
    std::string seenCaption;
    timer.OnTimer = [&] {
        ++ticks;
        if (ticks == 3) {
            seenModal = desktop.ModalForm();
            // Clicks on the owner are ignored while the box is up.
            int ownerClicks = 0;
            owner.OnClick = [&] { ++ownerClicks; };
            desktop.Click(owner, 5, 5);
            EXPECT_EQ(ownerClicks, 0);
            ASSERT_NE(seenModal, nullptr);
            seenCaption = seenModal->Caption();
            // Button indexes start at 0, so with vbOKCancel index 1 is Cancel, which is why MsgBox
            // returns vbCancel.
            for (plat::Control* c : seenModal->Controls())
                if (c->Kind() == plat::ControlKind::CommandButton && c->Index() == 1) desktop.ClickControl(*c);
        }
    };
    timer.SetEnabled(true);
    const int answer = plat::MsgBox(desktop, "确定要离开吗?", plat::vbOKCancel, "提示");
    EXPECT_EQ(answer, plat::vbCancel);
    // The click in tick 3 ends the wait, and no further tick may run before MsgBox returns.
    EXPECT_EQ(ticks, 3);
    ASSERT_NE(seenModal, nullptr);
    EXPECT_EQ(seenCaption, "提示");
    EXPECT_EQ(desktop.ModalForm(), nullptr);
    EXPECT_EQ(desktop.ActiveForm(), &owner);
    timer.SetEnabled(false);
    desktop.SetBackend(std::make_unique<plat::HeadlessDisplay>());
}

} // namespace
