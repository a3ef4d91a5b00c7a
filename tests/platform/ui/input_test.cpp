/*
 * Sends mouse, key and text input through the desktop and checks which control receives which
 * events, in what order and in what coordinates. Board logs presses, releases and clicks on
 * overlapping controls, and KeyForm logs the keys of a form and its focused text box. The desktop
 * remembers things between calls, such as the mouse capture, the focus, the previous press and the
 * modal form, so the table-driven tests build a new form for each case. Positions passed to the
 * desktop are pixels of the form, while handlers get positions relative to the control.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui_fixture.h"

namespace {

using plat::ControlKind;

// A pixel form with two overlapping controls of each layer and a picture box holding one.
struct Board : uitest::TestForm {
    plat::Image imgA{*this, "imgA"};      // windowless, 0..100
    plat::Label lblB{*this, "lblB"};      // windowless, 50..150, created later: above imgA
    plat::PictureBox picC{*this, "picC"}; // windowed, 80..180
    plat::ListBox lstD{*this, "lstD"};    // windowed, 160..260
    plat::Image inner{picC, "inner"};     // inside picC at 10..40
    std::vector<std::string> log;

    explicit Board(plat::Desktop& d) : uitest::TestForm(d, "Board") {
        SetScaleMode(plat::ScaleMode::Pixels);
        Move(0, 0, 400 * 15, 300 * 15);
        imgA.Move(0, 0, 100, 100);
        lblB.Move(50, 0, 100, 100);
        picC.Move(80, 0, 100, 100);
        lstD.Move(160, 0, 100, 100);
        inner.Move(10, 10, 30, 30);
        // The list includes inner, which sits in the picture box, so nested controls are logged
        // too. The lambdas copy the pointer because the loop variable is gone by the time they
        // run.
        for (plat::Control* c : Controls()) {
            c->OnMouseDown = [this, c](int b, int, float, float) {
                log.push_back(c->Name() + ".Down" + std::to_string(b));
            };
            c->OnMouseUp = [this, c](int b, int, float, float) {
                log.push_back(c->Name() + ".Up" + std::to_string(b));
            };
            c->OnClick = [this, c] { log.push_back(c->Name() + ".Click"); };
            c->OnDblClick = [this, c] { log.push_back(c->Name() + ".DblClick"); };
        }
        OnMouseDown = [this](int b, int, float, float) { log.push_back("Form.Down" + std::to_string(b)); };
        OnMouseUp = [this](int b, int, float, float) { log.push_back("Form.Up" + std::to_string(b)); };
        OnClick = [this] { log.push_back("Form.Click"); };
        FinishDesign();
        // Shown at once, as input tests need a visible form. Showing adds nothing to the log,
        // which holds mouse events only.
        Show();
    }
};

struct InputTest : uitest::UiFixture {};

TEST_F(InputTest, HitTestFollowsLayersAndZOrder) {
    Board f(desktop);
    struct Case {
        float x, y;
        // Written as control, dot, action, with up to two steps joined by a plus sign.
        std::string before; // what setup to apply
        const char* want;   // control name, or "" for the form
    } cases[] = {
        {20, 50, "", "imgA"},
        {60, 50, "", "lblB"},             // later windowless control above the earlier one
        {60, 50, "imgA.ZOrder0", "imgA"}, // brought to the front of its layer
        {85, 50, "imgA.ZOrder0", "picC"}, // but never above a windowed control
        {95, 20, "", "inner"},            // a picture box's child
        {95, 20, "inner.hide", "picC"},
        {170, 50, "", "lstD"}, // the later windowed control
        {170, 50, "picC.ZOrder0", "picC"},
        {170, 50, "lstD.disable", "picC"}, // a disabled control lets the one beneath have it
        {60, 50, "lblB.hide", "imgA"},
        {300, 50, "", ""},
        {95, 20, "picC.ZOrder1+lstD.hide", "inner"},
    };
    // At y 50, x 60 lies in imgA and lblB, x 85 also in picC, and x 170 in picC and lstD. The
    // point 95, 20 falls in inner, which covers 90 to 120 across in form pixels.
    for (const auto& c : cases) {
        // A new board for every case, so hiding or reordering in one case does not reach the next.
        Board b(desktop);
        // Splits at the first plus sign: "picC.ZOrder1+lstD.hide" gives "picC.ZOrder1" and
        // "lstD.hide". Without a plus sign the second part is empty and is skipped.
        for (std::string step :
             {c.before.substr(0, c.before.find('+')),
              c.before.find('+') == std::string::npos ? std::string() : c.before.substr(c.before.find('+') + 1)}) {
            if (step.empty()) continue;
            const std::string name = step.substr(0, step.find('.'));
            const std::string what = step.substr(step.find('.') + 1);
            plat::Control* ctl = nullptr;
            for (plat::Control* k : b.Controls())
                if (k->Name() == name) ctl = k;
            // A misspelt control name stops the test here, before the pointer is used.
            ASSERT_NE(ctl, nullptr) << step;
            if (what == "ZOrder0") ctl->ZOrder(0);
            if (what == "ZOrder1") ctl->ZOrder(1);
            if (what == "hide") ctl->SetVisible(false);
            if (what == "disable") ctl->SetEnabled(false);
        }
        plat::Control* hit = desktop.HitTest(b, c.x, c.y);
        // A null hit means the form itself, which the table writes as an empty name.
        EXPECT_EQ(hit ? hit->Name() : std::string(), c.want) << c.x << "," << c.y << " after " << c.before;
    }
}

TEST_F(InputTest, ImplicitCaptureAndTheClickRule) {
    struct Case {
        float downX, upX;
        int button;
        std::vector<std::string> want;
    } cases[] = {
        {20, 30, 1, {"imgA.Down1", "imgA.Up1", "imgA.Click"}},
        {20, 60, 1, {"imgA.Down1", "imgA.Up1"}}, // released over B: the up still goes to A, no click
        {60, 20, 1, {"lblB.Down1", "lblB.Up1"}},
        {20, 30, 2, {"imgA.Down2", "imgA.Up2"}}, // the right button does not click
        {300, 310, 1, {"Form.Down1", "Form.Up1", "Form.Click"}},
        {300, 20, 1, {"Form.Down1", "Form.Up1"}},
    };
    for (const auto& c : cases) {
        Board f(desktop);
        // The height stays at 50, so x alone picks the target: 20 is imgA, 60 is lblB lying above
        // it, and 300 is bare form.
        desktop.MouseDown(f, c.downX, 50, c.button);
        desktop.MouseUp(f, c.upX, 50, c.button);
        // A click needs the left button and a release over the control that was pressed. The
        // release itself goes to the pressed control in either case.
        EXPECT_EQ(f.log, c.want) << c.downX << "->" << c.upX << " button " << c.button;
    }
}

TEST_F(InputTest, MovesDuringAPressGoToTheCapturingControl) {
    Board f(desktop);
    std::vector<std::string> moves;
    for (plat::Control* c : f.Controls())
        c->OnMouseMove = [&, c](int, int, float x, float) {
            moves.push_back(c->Name() + ":" + std::to_string(int(x)));
        };
    desktop.MouseMove(f, 60, 50); // no press: the control under the pointer
    desktop.MouseDown(f, 20, 50, 1);
    desktop.MouseMove(f, 170, 50, 1); // over the list box: still imgA, in imgA's coordinates
    desktop.MouseUp(f, 170, 50, 1);
    // The release has ended the capture, so this move goes to the list box under the pointer.
    desktop.MouseMove(f, 170, 50);
    // Each x is measured from the receiving control: 60 - 50 for lblB, 170 - 0 for imgA, which
    // still holds the capture, and 170 - 160 for lstD.
    EXPECT_EQ(moves, (std::vector<std::string>{"lblB:10", "imgA:170", "lstD:10"}));
}

TEST_F(InputTest, ReleaseCaptureSendsTheUpToWhatLiesBeneathWithoutClick) {
    Board f(desktop);
    // Replaces the logging handler of Board, which is why no "imgA.Down1" shows up in the log.
    f.imgA.OnMouseDown = [&](int, int, float, float) { desktop.ReleaseCapture(); };
    desktop.MouseDown(f, 20, 50, 1);
    // Nothing holds the capture now, so the release goes to lblB at x 60. As lblB was never
    // pressed, there is no click.
    desktop.MouseUp(f, 60, 50, 1);
    EXPECT_EQ(f.log, (std::vector<std::string>{"lblB.Up1"}));
}

TEST_F(InputTest, SecondQuickPressIsADoubleClick) {
    Board f(desktop);
    desktop.MouseDown(f, 20, 50, 1);
    desktop.MouseUp(f, 20, 50, 1);
    // Time moves only in the fixture's clock. 300 ms is short enough for a double click, and the
    // 600 ms used below is not.
    clock.Advance(300);
    desktop.MouseDown(f, 20, 50, 1);
    desktop.MouseUp(f, 20, 50, 1);
    // The second press gives DblClick in place of Down, and its release brings an Up but no
    // further Click.
    EXPECT_EQ(f.log, (std::vector<std::string>{"imgA.Down1", "imgA.Up1", "imgA.Click", "imgA.DblClick", "imgA.Up1"}));
    f.log.clear();
    clock.Advance(600); // too slow: two clicks
    desktop.MouseDown(f, 20, 50, 1);
    desktop.MouseUp(f, 20, 50, 1);
    EXPECT_EQ(f.log, (std::vector<std::string>{"imgA.Down1", "imgA.Up1", "imgA.Click"}));
    f.log.clear();
    desktop.Click(f, 20, 50);
    // No time passes between these two calls, yet they must not join into a double click. Other
    // tests can therefore click the same spot repeatedly.
    desktop.Click(f, 20, 50);
    EXPECT_EQ(f.log.back(), "imgA.Click") << "test clicks are single clicks";
}

TEST_F(InputTest, PictureBoxMouseEventsCountInItsOwnUnits) {
    uitest::TestForm f(desktop);
    f.Move(0, 0, 300 * 15, 300 * 15); // twips
    plat::PictureBox box(f, "Pic1");
    box.Move(100 * 15, 50 * 15, 100 * 15, 100 * 15);
    plat::Image img(f, "img");
    img.Move(10 * 15, 10 * 15, 20 * 15, 20 * 15);
    f.FinishDesign();
    f.Show();
    // Starting at -1 makes a handler that never ran show up as a wrong value.
    float bx = -1, by = -1, ix = -1, iy = -1;
    box.OnMouseDown = [&](int, int, float x, float y) { bx = x, by = y; };
    img.OnMouseDown = [&](int, int, float x, float y) { ix = x, iy = y; };
    // The box begins at pixel 100, 50, so this press is 30, 10 inside it and is reported in
    // pixels.
    desktop.Click(f, 130, 60);
    // The image begins at pixel 10, 10, so the press is 5, 2 inside it. Times 15 that makes 75 and
    // 30 twips, the form's unit.
    desktop.Click(f, 15, 12);
    EXPECT_FLOAT_EQ(bx, 30.0f) << "pixels inside the box";
    EXPECT_FLOAT_EQ(by, 10.0f);
    EXPECT_FLOAT_EQ(ix, 75.0f) << "twips of the form, relative to the image";
    EXPECT_FLOAT_EQ(iy, 30.0f);
}

// Key routing: a form with a text box that has the focus.
struct KeyForm : uitest::TestForm {
    plat::TextBox txt{*this, "txt"};
    std::vector<std::string> log;
    int stopAt = 0; // the form's KeyDown cancels this key
    explicit KeyForm(plat::Desktop& d) : uitest::TestForm(d, "KeyForm") {
        txt.Move(0, 0, 1500, 300);
        OnKeyDown = [this](int& k, int) {
            log.push_back("Form.KeyDown" + std::to_string(k));
            // The key comes by reference, and setting it to 0 keeps it from the text box. With
            // stopAt left at 0 the line changes nothing.
            if (k == stopAt) k = 0;
        };
        OnKeyPress = [this](int& k) { log.push_back("Form.KeyPress" + std::to_string(k)); };
        txt.OnKeyDown = [this](int& k, int) { log.push_back("txt.KeyDown" + std::to_string(k)); };
        txt.OnKeyPress = [this](int& k) { log.push_back("txt.KeyPress" + std::to_string(k)); };
        txt.OnChange = [this] { log.push_back("txt.Change"); };
        FinishDesign();
        Show();
        // Comes after Show, because a control that is not visible cannot take the focus.
        txt.SetFocus();
    }
};

TEST_F(InputTest, KeyPreviewOrder) {
    struct Case {
        bool preview;
        int stopAt;
        std::vector<std::string> want;
    } cases[] = {
        {false, 0, {"txt.KeyDown112"}},
        {true, 0, {"Form.KeyDown112", "txt.KeyDown112"}},
        {true, 112, {"Form.KeyDown112"}}, // the form's handler cancels the key
    };
    for (const auto& c : cases) {
        KeyForm f(desktop);
        // Preview lets the form see a key before the focused control does. Without it the form is
        // passed over.
        f.SetKeyPreview(c.preview);
        f.stopAt = c.stopAt;
        desktop.KeyDown(plat::vbKeyF1);
        EXPECT_EQ(f.log, c.want) << "preview " << c.preview;
    }
}

TEST_F(InputTest, FormGetsKeysWhenNoControlHasTheFocus) {
    KeyForm f(desktop);
    // Hiding the text box takes the focus from it. Keys then go to the form, although KeyPreview
    // was never switched on.
    f.txt.SetVisible(false);
    f.log.clear();
    desktop.KeyDown(plat::vbKeyEscape);
    EXPECT_EQ(f.log, (std::vector<std::string>{"Form.KeyDown27"}));
}

TEST_F(InputTest, TextBoxTypingKeyPressBeforeTheEditChangeAfter) {
    KeyForm f(desktop);
    // Logs the text as it stands during the event. "txt.KeyPress97:" ends at the colon because the
    // a is not in the box yet.
    f.txt.OnKeyPress = [&](int& k) {
        f.log.push_back("txt.KeyPress" + std::to_string(k) + ":" + f.txt.Text());
        if (k == 'x') k = 0; // refused
    };
    desktop.TextInput("ax你");
    EXPECT_EQ(f.txt.Text(), "a你");
    // The caret counts characters and not bytes, so it is 2 after a Latin and a Chinese letter.
    EXPECT_EQ(f.txt.SelStart(), 2);
    // Two entries for each accepted character and one for the refused x, which causes no change
    // event.
    ASSERT_EQ(f.log.size(), 5u);
    EXPECT_EQ(f.log[0], "txt.KeyPress97:");
    EXPECT_EQ(f.log[1], "txt.Change");
    EXPECT_EQ(f.log[2], "txt.KeyPress120:a");
    // Skips the 12 letters of "txt.KeyPress" and reads the number up to the colon. The character's
    // GBK code is C4E3 in hex, 50403, and as a signed 16-bit value that is -15133.
    EXPECT_LT(std::stoi(f.log[3].substr(12)), 0) << "a CJK character's KeyAscii is its negative GBK code";
    desktop.PressKey(plat::vbKeyBack);
    EXPECT_EQ(f.txt.Text(), "a");
    // Home moves the caret to the start, so the next character lands before the a.
    desktop.PressKey(plat::vbKeyHome);
    desktop.TextInput("中");
    EXPECT_EQ(f.txt.Text(), "中a");
}

TEST_F(InputTest, TextBoxMaxLengthRefusesTypingButNotCode) {
    KeyForm f(desktop);
    f.txt.SetMaxLength(3);
    // The limit counts characters too: three of the five are taken and the other two are refused.
    desktop.TextInput("一二三四五");
    EXPECT_EQ(f.txt.Text(), "一二三");
    // Text set from code ignores the limit of 3 and puts the caret back at the start.
    f.txt.SetText("abcdef");
    EXPECT_EQ(f.txt.Text(), "abcdef");
    EXPECT_EQ(f.txt.SelStart(), 0);
    // A position past the end is pulled back to the length of the text, here 6, without an error.
    f.txt.SetSelStart(99);
    EXPECT_EQ(f.txt.SelStart(), 6);
}

TEST_F(InputTest, FocusEventsAndClicksOnFocusableControls) {
    uitest::TestForm f(desktop);
    f.SetScaleMode(plat::ScaleMode::Pixels);
    f.Move(0, 0, 300 * 15, 100 * 15);
    plat::TextBox t1(f, "t1"), t2(f, "t2");
    t1.Move(0, 0, 100, 20);
    t2.Move(0, 50, 100, 20);
    std::vector<std::string> log;
    t1.OnGotFocus = [&] { log.push_back("t1.Got"); };
    t1.OnLostFocus = [&] { log.push_back("t1.Lost"); };
    t2.OnGotFocus = [&] { log.push_back("t2.Got"); };
    f.FinishDesign();
    f.Show();
    t1.SetFocus();
    // Clicking a text box moves the focus to it, and the old control hears of its loss before the
    // new one hears of its gain.
    desktop.ClickControl(t2);
    EXPECT_EQ(log, (std::vector<std::string>{"t1.Got", "t1.Lost", "t2.Got"}));
    EXPECT_EQ(desktop.FocusedControl(), &t2);
    // Hiding the focused control leaves the focus with no control at all; it does not pass back to
    // t1.
    t2.SetVisible(false);
    EXPECT_EQ(desktop.FocusedControl(), nullptr);
    EXPECT_THROW(t2.SetFocus(), plat::RuntimeError) << "a hidden control cannot take the focus";
}

TEST_F(InputTest, ListBoxItemsSelectionAndClick) {
    uitest::TestForm f(desktop);
    f.SetScaleMode(plat::ScaleMode::Pixels);
    f.Move(0, 0, 200 * 15, 200 * 15);
    plat::ListBox lst(f, "lst");
    lst.Move(0, 0, 150, 100);
    int clicks = 0;
    lst.OnClick = [&] { ++clicks; };
    f.FinishDesign();
    f.Show();
    lst.AddItem("b");
    lst.AddItem("a", 0);
    lst.AddItem("c");
    // NewIndex is the place of the item added last. The second call put "a" in front, so the list
    // reads a, b, c.
    EXPECT_EQ(lst.NewIndex(), 2);
    EXPECT_EQ(lst.ListCount(), 3);
    EXPECT_EQ(lst.List(0), "a");
    // Reading text past the end gives an empty string, whereas item data, insertion and removal
    // raise an error for a bad index.
    EXPECT_EQ(lst.List(7), "");
    lst.SetItemData(1, 77);
    EXPECT_EQ(lst.ItemData(1), 77);
    EXPECT_THROW(lst.ItemData(3), plat::RuntimeError);
    EXPECT_THROW(lst.AddItem("x", 9), plat::RuntimeError);
    EXPECT_THROW(lst.RemoveItem(3), plat::RuntimeError);
    lst.SetListIndex(1);
    EXPECT_EQ(clicks, 1) << "setting ListIndex clicks";
    // The insertion pushes the selected "b" from row 1 to row 2, and the selection moves along
    // with it.
    lst.AddItem("z", 0);
    EXPECT_EQ(lst.ListIndex(), 2) << "the selected item stays selected";
    // Removing the selected item clears the selection. Neither this nor the insertion fires a
    // click, as the count of 2 further down shows.
    lst.RemoveItem(2);
    EXPECT_EQ(lst.ListIndex(), -1);
    // A press on the first row selects it and clicks once.
    const int rh = plat::LineHeight(lst.Font());
    // Aims at about the middle of the first row, using the height of a line in the list's own
    // font.
    desktop.Click(f, 20, 2 + rh / 2);
    EXPECT_EQ(lst.ListIndex(), 0);
    EXPECT_EQ(clicks, 2);
    // Moving the selection by key fires the click event as well, just like setting it from code.
    desktop.PressKey(plat::vbKeyDown);
    EXPECT_EQ(lst.ListIndex(), 1);
    EXPECT_EQ(clicks, 3);
    lst.Clear();
    EXPECT_EQ(lst.ListCount(), 0);
    EXPECT_EQ(lst.ListIndex(), -1);
}

TEST_F(InputTest, ModalFormTakesAllInput) {
    Board f(desktop);
    uitest::TestForm box(desktop, "Box");
    box.FinishDesign();
    box.Show();
    // Showing the box does not make it modal; this call does. While it holds, input aimed at the
    // board is dropped, not kept for later, and PopModal ends that.
    desktop.PushModal(&box);
    desktop.Click(f, 20, 50);
    EXPECT_TRUE(f.log.empty());
    desktop.PopModal(&box);
    desktop.Click(f, 20, 50);
    EXPECT_FALSE(f.log.empty());
}

TEST_F(InputTest, ToolTipShowsAfterTheDelayAndIsDrawn) {
    Board f(desktop);
    f.imgA.SetToolTipText("提示");
    desktop.MouseMove(f, 20, 50);
    EXPECT_EQ(desktop.ToolTip().form, nullptr);
    // Runs the loop a little past the delay, so that the tip's timer has surely come due.
    loop.Delay(plat::Desktop::kToolTipDelayMs + 20);
    EXPECT_EQ(desktop.ToolTip().form, &f);
    EXPECT_EQ(desktop.ToolTip().text, "提示");
    // A press takes the tip away at once, without waiting for a move or a timer.
    desktop.MouseDown(f, 20, 50, 1);
    EXPECT_EQ(desktop.ToolTip().form, nullptr);
}

} // namespace
