// The window's own text at both screen sizes, read from the composed frame: the message lists' lines, the
// countdown's digits and the chat-history label; and the drag bar along the whole top of the framed window.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/ui/display.h"
#include "seated_fixture.h"
#include "window/window_controls.h"

namespace qm::test {
namespace {

struct Box {
    int left, top, right, bottom; // frame pixels, right and bottom exclusive
};

class WindowTextTest : public SeatedTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    WindowTextTest() : SeatedTest(GetParam().first, GetParam().second) {}

    const plat::Frame& Frame() {
        const plat::Frame& frame = F().ComposedFrame();
        // QM_DUMP_DIR=<folder> keeps the frame for a look.
        if (const char* dir = std::getenv("QM_DUMP_DIR"))
            frame.SavePng(std::string(dir) + "/window-" + std::to_string(GetParam().first) + ".png");
        return frame;
    }
    Box BoxOf(const plat::Control& ctl) {
        const auto [cx, cy] = fake.desktop.CenterOf(ctl);
        const float w = ctl.Width(), h = ctl.Height();
        const int left = static_cast<int>(cx - w / 2 + 0.5f), top = static_cast<int>(cy - h / 2 + 0.5f);
        return {left, top, left + static_cast<int>(w + 0.5f), top + static_cast<int>(h + 0.5f)};
    }
    // Pixels of the box's rows [top, bottom) that `ink` picks out, per row.
    template <class Ink> std::vector<int> InkPerRow(const Box& b, int top, int bottom, Ink ink) {
        const plat::Frame& frame = Frame();
        std::vector<int> rows;
        for (int y = top; y < bottom; ++y) {
            int n = 0;
            for (int x = b.left; x < b.right; ++x)
                n += ink(frame.Pixel(x, y)) ? 1 : 0;
            rows.push_back(n);
        }
        return rows;
    }
    // Width from the first to the last column of the box with ink.
    template <class Ink> int InkWidth(const Box& b, Ink ink) {
        const plat::Frame& frame = Frame();
        int first = -1, last = -1;
        for (int x = b.left; x < b.right; ++x)
            for (int y = b.top; y < b.bottom; ++y)
                if (ink(frame.Pixel(x, y))) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
        return first < 0 ? 0 : last - first + 1;
    }
};

bool White(plat::Rgba p) {
    return p.r > 150 && p.g > 150 && p.b > 150;
}
bool Green(plat::Rgba p) {
    return p.g > 180 && p.r < 100 && p.b < 100;
}
bool Yellow(plat::Rgba p) {
    return p.r > 150 && p.g > 150 && p.b < 100;
}

TEST_P(WindowTextTest, TheMessageListsShowTheirLineWhole) {
    for (int i = 0; i <= 1; ++i) {
        SCOPED_TRACE(i);
        plat::ListBox& list = F().Sysmsg[i];
        list.Clear();
        list.AddItem("请点击【继续】按钮继续游戏！");
        const Box b = BoxOf(list);
        // Inside the list's border: the line's text, and clear rows below it before the border.
        const std::vector<int> rows = InkPerRow(b, b.top + 2, b.bottom - 2, White);
        ASSERT_FALSE(rows.empty());
        int inked = 0;
        for (int n : rows)
            inked += n > 0 ? 1 : 0;
        EXPECT_GE(inked, 5) << "no line shown";
        EXPECT_EQ(rows.back(), 0) << "the line runs into the bottom of the list: cut "
                                  << ::testing::PrintToString(rows);
    }
}

TEST_P(WindowTextTest, TheCountdownShowsBothDigitsAndTheChatLabelItsTwoCharactersOnOneLine) {
    F().Number.SetCaption("27");
    F().Number.SetVisible(true);
    F().Number.ZOrder(0);
    EXPECT_GT(InkWidth(BoxOf(F().Number), Green), 12) << "one digit of two";
    EXPECT_GT(InkWidth(BoxOf(F().Lbchat), Yellow), 16) << "聊天 wrapped: one character a line";
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowTextTest,
                         ::testing::Values(std::pair{1280, 1024}, std::pair{1024, 768}, std::pair{800, 600}));

// The framed window of a screen larger than the table.
class DragBarTest : public SeatedTest {};

TEST_F(DragBarTest, EveryPartOfTheDragBarDragsTheWindow) {
    const WindowControls& k = *C().parts.Controls;
    const plat::Label& bar = k.LbMove;
    // Along the bar's whole length, at a height where the caption lies over its left part (twips to pixels).
    const float top = std::max(bar.Top(), k.lcaption.Top());
    const float bottom = std::min(bar.Top() + bar.Height(), k.lcaption.Top() + k.lcaption.Height());
    ASSERT_LT(top, bottom);
    const float y = (top + bottom) / 2 / 15;
    int drags = display->DragCount();
    for (float part : {0.05f, 0.2f, 0.4f, 0.6f, 0.95f}) {
        const float x = (bar.Left() + part * bar.Width()) / 15;
        SCOPED_TRACE(part);
        fake.desktop.MouseDown(F(), x, y, 1);
        fake.desktop.MouseUp(F(), x, y, 1);
        fake.loop.Pump();
        EXPECT_EQ(display->DragCount(), drags + 1);
        drags = display->DragCount();
    }
}

} // namespace
} // namespace qm::test
