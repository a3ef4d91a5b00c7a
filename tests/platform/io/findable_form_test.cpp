// A form made findable by its caption: messages from another link run the form's current window procedure.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/clock.h"
#include "platform/core/loop.h"
#include "platform/core/process.h"
#include "platform/core/temp_dir.h"
#include "platform/io/window_link.h"
#include "platform/ui/ui.h"

namespace {

namespace win = plat::win;

// The caption is the key other links search by. It mixes Chinese and ASCII text, so the lookups
// cover multibyte characters too.
struct TableForm : plat::Form {
    explicit TableForm(plat::Desktop& d) : plat::Form(d, "MainForm") {
        SetCaption("麻将 table");
        FinishDesign();
    }
};

// The order of the members matters: the loop needs the clock, the desktop needs the loop and the
// process, and the form needs the desktop. They are destroyed in reverse.
struct FindableFormTest : ::testing::Test {
    qmtest::TempDir tmp;
    plat::ManualClock clock;
    plat::Loop loop{clock};
    plat::Process process;
    plat::Desktop desktop{loop, &process};
    // Both links use the same directory, which is how a window made through one is found through
    // the other.
    plat::WindowLink link{loop, tmp / "w"};
    plat::WindowLink hall{loop, tmp / "w"}; // stands for the other program
    TableForm form{desktop};

    FindableFormTest() { loop.SetIoGraceMs(200); }
};

TEST_F(FindableFormTest, HallMessagesReachTheReplacedProcedureWhichChains) {
    form.Show();
    plat::FindableForm findable(link, form);
    ASSERT_NE(findable.Handle(), 0) << link.LastError();
    std::vector<unsigned> seen;
    plat::WndProc old;
    // The procedure captures `old` by reference because the previous procedure is known only when
    // SetWindowProc returns. No message may run it before that assignment.
    old = form.SetWindowProc([&](unsigned msg, long w, long l) -> long {
        seen.push_back(msg);
        if (msg == 0x465) return 0;
        return plat::CallWindowProc(old, msg, w, l);
    });

    const plat::Hwnd h = hall.FindWindow("麻将 table");
    ASSERT_NE(h, 0);
    ASSERT_TRUE(hall.PostMessage(h, 0x465, 0, 0));
    ASSERT_TRUE(hall.PostMessage(h, win::WM_SYSCOMMAND, win::SC_MINIMIZE, 0));
    // Posted messages are handled while the loop runs, so nothing is checked before both have been
    // seen.
    ASSERT_TRUE(loop.RunUntil([&] { return seen.size() == 2; }, 5000));
    EXPECT_EQ(seen, (std::vector<unsigned>{0x465, win::WM_SYSCOMMAND}));
    EXPECT_EQ(form.WindowState(), plat::vbMinimized) << "the chained built-in procedure minimised the form";
}

TEST_F(FindableFormTest, FollowsTheCaptionAndAnUnloadedFormAnswersNothing) {
    plat::FindableForm findable(link, form);
    EXPECT_NE(hall.FindWindow("麻将 table"), 0);
    form.SetCaption("other");
    findable.Refresh();
    EXPECT_EQ(hall.FindWindow("麻将 table"), 0);
    EXPECT_NE(hall.FindWindow("other"), 0);
    EXPECT_EQ(link.FindWindow("other"), findable.Handle());

    int calls = 0;
    // This procedure would answer 1 on its first call, so the 0 expected below cannot have come
    // from it.
    form.SetWindowProc([&](unsigned, long, long) -> long { return ++calls; });
    form.Unload();
    EXPECT_EQ(link.SendMessage(findable.Handle(), win::WM_USER, 0, 0), 0);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(form.Loaded()) << "a message for an unloaded form does not load it";

    form.SetCaption("");
    findable.Refresh();
    EXPECT_EQ(findable.Handle(), 0) << "a window without a caption cannot be found by one";
}

} // namespace
