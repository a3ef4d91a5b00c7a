/*
 * Asks the user a question and returns the chosen button's number. MsgBox tries an installed
 * handler first, then the headless shortcut, and otherwise builds a MessageBoxForm and pumps the
 * desktop's loop until an answer is there. Buttons, the Escape key and unloading all report
 * through the form's answer_, where 0 means still open. The box is pushed as modal after it is
 * shown and popped before it is unloaded.
 */
#include "platform/ui/message_box.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/core/loop.h"
#include "platform/ui/controls.h"
#include "platform/ui/desktop.h"
#include "platform/ui/form.h"
#include "platform/ui/keys.h"

namespace plat {

namespace {

// The answer of a box that nobody can answer: its first button.
int FirstAnswer(int buttons) {
    // The low three bits choose the buttons, the icon lies above them: vbYesNo + vbQuestion is 36,
    // and 36 & 7 is 4.
    switch (buttons & 7) {
    case vbOKCancel:
        return vbOK;
    case vbYesNo:
        return vbYes;
    default:
        return vbOK;
    }
}

struct ButtonChoice {
    const char* caption;
    int answer;
};

std::vector<ButtonChoice> ButtonsOf(int buttons) {
    switch (buttons & 7) {
    case vbOKCancel:
        return {{"确定", vbOK}, {"取消", vbCancel}};
    case vbYesNo:
        return {{"是(&Y)", vbYes}, {"否(&N)", vbNo}};
    default:
        return {{"确定", vbOK}};
    }
}

// The box itself: a small topmost form with the text and its buttons.
class MessageBoxForm : public Form {
public:
    MessageBoxForm(Desktop& d, std::string_view prompt, int buttons, std::string_view title)
        : Form(d, "MsgBox"), text_(*this, "lblText") {
        const plat::Font font{"宋体", 9.0f};
        const auto lines = LayoutTextLines(prompt, font, 360);
        int textW = 0;
        for (const auto& l : lines)
            textW = std::max(textW, MeasureText(font, l).width);
        // An empty prompt still gets the height of one line.
        const int textH = std::max<int>(1, static_cast<int>(lines.size())) * LineHeight(font);
        const auto choices = ButtonsOf(buttons);
        const int buttonW = 75, buttonH = 23, gap = 8;
        const int buttonsW = static_cast<int>(choices.size()) * buttonW + (static_cast<int>(choices.size()) - 1) * gap;
        // The wider of text and button row decides: two buttons take 75 + 8 + 75 = 158, so such a
        // box is at least 206 pixels wide.
        const int w = std::max(textW + 48, buttonsW + 48), h = textH + 24 + buttonH + 32;
        SetScaleMode(ScaleMode::Pixels);
        SetCaption(std::string(title));
        SetBackColor(kButtonFace);
        // The form itself is placed in twips, its children in pixels because of the scale mode set
        // above. Halving before the multiplication keeps the box on a whole pixel.
        Move(float((d.ScreenWidth() - w) / 2 * kTwipsPerPixel), float((d.ScreenHeight() - h) / 2 * kTwipsPerPixel),
             float(w * kTwipsPerPixel), float(h * kTwipsPerPixel));
        text_.SetBackStyle(0);
        text_.SetFont(font);
        text_.SetCaption(std::string(prompt));
        text_.Move(24, 20, float(w - 48), float(textH));
        int x = (w - buttonsW) / 2;
        for (const auto& s : choices) {
            auto b = std::make_unique<CommandButton>(*this, "cmd", static_cast<int>(buttons_.size()));
            b->SetCaption(s.caption);
            b->SetFont(font);
            b->Move(float(x), float(h - buttonH - 14), float(buttonW), float(buttonH));
            const int answer = s.answer;
            // Captures answer by value, since choices is gone by the time of a click.
            b->OnClick = [this, answer] { answer_ = answer; };
            buttons_.push_back(std::move(b));
            x += buttonW + gap;
        }
        KeyPreviewAnswers(choices);
        FinishDesign();
    }
    int Answer() const { return answer_; }
    void FocusFirst() {
        if (!buttons_.empty()) buttons_.front()->SetFocus();
    }

private:
    void KeyPreviewAnswers(const std::vector<ButtonChoice>& choices) {
        SetKeyPreview(true);
        const int first = choices.front().answer;
        // Escape means the last button, so Cancel or No, and OK where that is the only one.
        const int escape = choices.size() > 1 ? choices.back().answer : first;
        OnKeyDown = [this, escape](int& key, int) {
            if (key == vbKeyEscape) {
                answer_ = escape;
                key = 0;
            }
        };
        OnUnload = [this, escape](int&) {
            // Closing the box without a choice counts as Escape; an answer already given is kept.
            if (answer_ == 0) answer_ = escape;
        };
        (void)first;
    }
    Label text_;
    std::vector<std::unique_ptr<CommandButton>> buttons_;
    int answer_ = 0;
};

} // namespace

int MsgBox(Desktop& desktop, std::string_view prompt, int buttons, std::string_view title) {
    // Comes before the headless test, so a handler also decides in unattended runs.
    if (const auto& handler = desktop.GetMessageBoxHandler())
        return handler(std::string(prompt), std::string(title), buttons);
    if (desktop.Backend().Headless()) {
        // The views need not end in a null character, so their lengths are passed along.
        std::fprintf(stderr, "[MsgBox] %.*s: %.*s\n", static_cast<int>(title.size()), title.data(),
                     static_cast<int>(prompt.size()), prompt.data());
        return FirstAnswer(buttons);
    }
    // Must be read before the box is shown, as this is the form to activate again afterwards.
    Form* previous = desktop.ActiveForm();
    MessageBoxForm box(desktop, prompt, buttons, title);
    box.Show();
    box.SetTopmost(true);
    box.FocusFirst();
    desktop.PushModal(&box);
    // The predicate given to RunUntil looks at the answer alone; an unloaded box or a quit request
    // is noticed by the outer condition between calls.
    Loop& loop = desktop.GetLoop();
    // Its own loop: timers and sockets keep running while the box waits.
    while (box.Answer() == 0 && box.Loaded() && !loop.QuitRequested())
        loop.RunUntil([&] { return box.Answer() != 0; }, 250);
    desktop.PopModal(&box);
    // A quit request can leave the answer at 0, and the first button then stands in. It is taken
    // before Unload, whose handler would put the Escape answer there instead.
    const int answer = box.Answer() != 0 ? box.Answer() : FirstAnswer(buttons);
    if (box.Loaded()) box.Unload();
    if (previous && previous->Loaded() && previous->Visible()) desktop.Activate(previous);
    return answer;
}

} // namespace plat
