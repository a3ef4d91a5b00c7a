// Stands in for the windowing system as the program sees it: the collection of loaded forms (VB Forms), the
// active form and focus, mouse routing with implicit capture, key routing with key preview, tooltips, the screen
// size, message boxes, and the display backend. One Desktop per program; tests build their own.
//
// Threading: loop thread only. Input arrives from the backend's input hook or from tests calling the input
// functions below (coordinates are form client pixels).
//
// Mouse rules: the topmost visible, enabled control under the pointer gets the event (windowed layer above the
// windowless one, z-order within each), else its container. A mouse-down captures: moves and the mouse-up go to
// the same control; Click only when released over it. A second press on the same target within 500 ms is DblClick
// (then MouseUp), as VB sends it. MouseMove goes to the control under the pointer; there are no enter/leave events.
// Keys: with KeyPreview the form's KeyDown/KeyPress/KeyUp run first; a handler that sets the code to 0 stops it.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/vb.h"
#include "platform/ui/display.h"
#include "platform/ui/message_box.h"

namespace plat {

class Control;
class Form;
class Loop;
class Process;

class Desktop {
public:
    static constexpr int kDoubleClickMs = 500;
    static constexpr int kToolTipDelayMs = 500;

    // Starts with a headless backend; `process`, when given, receives the screen size.
    explicit Desktop(Loop& loop, Process* process = nullptr);
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    Loop& GetLoop() const { return loop_; }

    // ---- backend ----
    // Installs the backend and hooks it into the loop; the screen size goes to the Process.
    void SetBackend(std::unique_ptr<DisplayBackend> backend);
    DisplayBackend& Backend() const { return *backend_; }
    // Screen in pixels and in twips (VB Screen.Width / Screen.Height).
    int ScreenWidth() const;
    int ScreenHeight() const;
    float ScreenWidthTwips() const { return float(ScreenWidth()) * 15.0f; }
    float ScreenHeightTwips() const { return float(ScreenHeight()) * 15.0f; }

    // ---- forms ----
    // The loaded forms, in load order (VB Forms).
    std::vector<Form*> Forms() const;
    Form* FindFormByCaption(std::string_view caption) const;
    Form* FindFormByTag(std::string_view tag) const;
    Form* FindFormByHandle(Long hWnd) const;
    // Every form object (loaded or not).
    const std::vector<Form*>& AllForms() const { return allForms_; }
    Form* ActiveForm() const { return activeForm_; }
    Control* FocusedControl() const;
    // The top modal form (a message box) while one is open: input to other forms is ignored meanwhile.
    Form* ModalForm() const { return modal_.empty() ? nullptr : modal_.back(); }

    // ---- input (form client pixels) ----
    void MouseDown(Form& form, float x, float y, int button, int shift = 0);
    void MouseUp(Form& form, float x, float y, int button, int shift = 0);
    void MouseMove(Form& form, float x, float y, int buttons = 0, int shift = 0);
    void MouseWheel(Form& form, float x, float y, int delta);
    // Keys go to the active form (its focused control, with key preview the form first).
    void KeyDown(int keyCode, int shift = 0);
    void KeyUp(int keyCode, int shift = 0);
    // A control key's KeyPress (Enter, Backspace, Esc, Tab) or a typed character's code.
    void KeyPress(int keyAscii);
    // Typed text (UTF-8, CJK from the input method): each character is a KeyPress, then goes into a text box.
    void TextInput(std::string_view utf8);
    // Conveniences for tests: a press and release at a point, or at a control's centre.
    void Click(Form& form, float x, float y, int button = 1, int shift = 0);
    void ClickControl(Control& control, int button = 1, int shift = 0);
    // Two left presses and releases at the point, within the double-click time.
    void DoubleClick(Form& form, float x, float y, int shift = 0);
    // Where a control's centre lies in its form's client pixels.
    std::pair<float, float> CenterOf(const Control& control) const;
    // KeyDown, KeyPress (for control keys) and KeyUp, as a key stroke.
    void PressKey(int keyCode, int shift = 0);
    // The control that gets a mouse event at the point (nullptr: the form itself).
    Control* HitTest(Form& form, float x, float y) const;
    // Drops the implicit capture (ReleaseCapture): the pending mouse-up goes to whatever lies under it, no Click.
    void ReleaseCapture();
    Control* CaptureControl() const { return captureControl_; }

    // ---- focus ----
    // Moves the focus (LostFocus on the old control, GotFocus on the new); activates the control's form.
    void SetFocus(Control* control);
    // Makes the form the active one (Activate / Deactivate).
    void Activate(Form* form);

    // ---- message box ----
    void SetMessageBoxHandler(MessageBoxHandler handler) { msgBoxHandler_ = std::move(handler); }
    const MessageBoxHandler& GetMessageBoxHandler() const { return msgBoxHandler_; }

    // ---- tooltip ----
    struct ToolTipState {
        Form* form = nullptr;
        std::string text;
        int x = 0, y = 0; // form pixels of its top-left corner
    };
    const ToolTipState& ToolTip() const { return toolTip_; }

    // ---- used by forms and controls ----
    void RegisterForm(Form* f);
    void UnregisterForm(Form* f);
    void FormLoaded(Form* f);
    void FormUnloaded(Form* f);
    void FormHidden(Form* f);
    void ControlGoing(Control* c);
    void ControlHidden(Control* c);
    Long NewHandle() { return nextHandle_ += 4; }
    void PushModal(Form* f) { modal_.push_back(f); }
    void PopModal(Form* f);
    // A drag was started on the form (the pending mouse-up will not click).
    void WindowDragStarted(Form& form);

private:
    struct Target {
        Form* form = nullptr;
        Control* control = nullptr; // nullptr: the form
        bool operator==(const Target&) const = default;
    };
    Target Resolve(Form& form, float x, float y) const;
    bool InputAllowed(Form& form) const;
    bool Inside(const Target& t, float x, float y) const;
    void ScheduleToolTip(Form& form, Control* c, float x, float y);
    void HideToolTip();
    void RedrawFocus(Form* form);
    Form* KeyForm() const;
    void ForgetLastDown();
    bool IsKnownControl(Form& form, Control* c) const;

    Loop& loop_;
    Process* process_;
    std::unique_ptr<DisplayBackend> backend_;
    std::vector<Form*> allForms_;
    std::vector<Form*> loadedForms_;
    std::vector<Form*> modal_;
    Form* activeForm_ = nullptr;
    Form* captureForm_ = nullptr;
    Control* captureControl_ = nullptr;
    int captureButton_ = 0;
    bool captureReleased_ = false;
    bool captureDbl_ = false; // the press was the second of a double click: its release does not click
    bool swallowUp_ = false;  // a window drag took the press: its release is not delivered
    int lastDownButton_ = 0;
    bool hooked_ = false;
    Control* toolTipControl_ = nullptr;
    Target lastDown_;
    std::uint64_t lastDownMs_ = 0;
    bool haveLastDown_ = false;
    MessageBoxHandler msgBoxHandler_;
    ToolTipState toolTip_;
    std::uint64_t toolTipTimer_ = 0;
    Long nextHandle_ = 0x10000;
};

} // namespace plat
