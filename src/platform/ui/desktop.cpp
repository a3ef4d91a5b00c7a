/*
 * Routes mouse, keyboard, focus and tooltip events between a display backend and the forms and
 * their controls. Mouse input passes through a permission check and a hit-test before it reaches a
 * control or, where none is hit, the form; a press then holds a capture that steers later moves
 * and the release. Keys go to the top modal form or else the active one. Event handlers can hide,
 * unload or refocus things in mid-flight, so state is updated before events fire and looked up
 * again afterwards. Forms and controls must report loading, hiding and destruction here, because
 * the desktop keeps plain pointers to them.
 */
#include "platform/ui/desktop.h"

#include <algorithm>
#include <cmath>

#include "platform/core/loop.h"
#include "platform/core/process.h"
#include "platform/core/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/keys.h"

namespace plat {

namespace {

// True when `c` is `ancestor` or lies inside it (picture boxes hold controls).
bool IsWithin(const Control* c, const Control* ancestor) {
    // The walk starts at `c` itself, so a control counts as within itself, and ends when a
    // container is not a control.
    while (c) {
        if (c == ancestor) return true;
        c = c->Container().AsControl();
    }
    return false;
}

// The topmost visible, enabled control of a container under the point (form pixels), searching picture boxes.
Control* HitIn(const ControlContainer& container, int x, int y) {
    const auto& kids = container.Children();
    // Layer 1 holds the windowed controls and is searched first, so a windowed control wins over a
    // windowless one even if the latter comes later in the child list. Within a layer the list
    // runs backwards because the last child is topmost.
    for (int layer = 1; layer >= 0; --layer) {
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            Control* c = *it;
            if (c->Windowed() != (layer == 1)) continue;
            // Hidden and disabled controls are skipped rather than blocking, so the event reaches
            // whatever lies beneath them.
            if (!c->EffectivelyVisible() || !c->EffectivelyEnabled()) continue;
            if (!c->VisibleRectOnForm().Contains(x, y)) continue;
            // A box whose children all miss is itself the hit, through the return below.
            if (const ControlContainer* box = c->AsContainer()) {
                if (Control* inner = HitIn(*box, x, y)) return inner;
            }
            return c;
        }
    }
    return nullptr;
}

// Rounds down rather than toward zero: -0.5 becomes -1, where a plain cast would give 0 and hit
// the first pixel column or row.
int Floor(float v) {
    return static_cast<int>(std::floor(v));
}

} // namespace

void Desktop::ForgetLastDown() {
    haveLastDown_ = false;
    lastDown_ = Target{};
}

Desktop::Desktop(Loop& loop, Process* process) : loop_(loop), process_(process) {
    // Without a Process the headless screen is 1280 by 1024. No loop hooks are installed here;
    // that happens only in SetBackend.
    backend_ = std::make_unique<HeadlessDisplay>(process ? process->ScreenWidth() : 1280,
                                                 process ? process->ScreenHeight() : 1024);
    backend_->Attach(*this);
}

Desktop::~Desktop() {
    // The hooks capture `this`, so they must leave the loop before the desktop dies. The tooltip
    // timer is cancelled for the same reason.
    if (hooked_) {
        loop_.SetInputHook(nullptr);
        loop_.SetInputWaitHook(nullptr);
        loop_.SetRepaintHook(nullptr);
    }
    if (toolTipTimer_) loop_.Cancel(toolTipTimer_);
}

void Desktop::SetBackend(std::unique_ptr<DisplayBackend> backend) {
    // A null backend is ignored, which keeps backend_ non-null for all the methods that use it
    // unchecked.
    if (!backend) return;
    backend_ = std::move(backend);
    backend_->Attach(*this);
    if (process_) process_->SetScreenSize(backend_->ScreenWidth(), backend_->ScreenHeight());
    // The hooks read backend_ when they run, so after another SetBackend call they reach the new
    // backend.
    loop_.SetInputHook([this] { backend_->PollInput(); });
    loop_.SetInputWaitHook([this] { return backend_->InputWaitFd(); });
    loop_.SetRepaintHook([this] { backend_->Present(); });
    hooked_ = true;
}

int Desktop::ScreenWidth() const {
    // With a headless backend the Process holds the size that counts, so a size changed there
    // later is seen here.
    if (backend_->Headless() && process_) return process_->ScreenWidth();
    return backend_->ScreenWidth();
}
int Desktop::ScreenHeight() const {
    if (backend_->Headless() && process_) return process_->ScreenHeight();
    return backend_->ScreenHeight();
}

// ---------------------------------------------------------------- forms

std::vector<Form*> Desktop::Forms() const {
    // Returns a copy, so a caller can unload forms while iterating over it.
    return loadedForms_;
}

Form* Desktop::FindFormByCaption(std::string_view caption) const {
    for (Form* f : loadedForms_)
        if (f->Caption() == caption) return f;
    return nullptr;
}
Form* Desktop::FindFormByTag(std::string_view tag) const {
    for (Form* f : loadedForms_)
        if (f->Tag() == tag) return f;
    return nullptr;
}
Form* Desktop::FindFormByHandle(Long hWnd) const {
    // Zero never matches, even if a loaded form reports 0 as its handle.
    if (hWnd == 0) return nullptr;
    for (Form* f : loadedForms_)
        if (f->hWnd() == hWnd) return f;
    return nullptr;
}

Control* Desktop::FocusedControl() const {
    return activeForm_ ? activeForm_->ActiveControl() : nullptr;
}

void Desktop::RegisterForm(Form* f) {
    allForms_.push_back(f);
}
void Desktop::UnregisterForm(Form* f) {
    // The form is being destroyed: forget it without running any of its events.
    allForms_.erase(std::remove(allForms_.begin(), allForms_.end(), f), allForms_.end());
    // Forms are dropped from the loaded and modal lists too, so destruction without a prior unload
    // leaves no stale pointer.
    loadedForms_.erase(std::remove(loadedForms_.begin(), loadedForms_.end(), f), loadedForms_.end());
    modal_.erase(std::remove(modal_.begin(), modal_.end(), f), modal_.end());
    if (activeForm_ == f) activeForm_ = nullptr;
    if (captureForm_ == f) {
        captureForm_ = nullptr;
        captureControl_ = nullptr;
    }
    if (lastDown_.form == f) ForgetLastDown();
    // Clears the tooltip by hand instead of calling HideToolTip, which would call Invalidate on
    // the form being destroyed. The second test catches a tip that is still waiting on its timer,
    // when toolTip_.form is not yet set.
    if (toolTip_.form == f || (toolTipControl_ && &toolTipControl_->Parent() == f)) {
        if (toolTipTimer_) loop_.Cancel(toolTipTimer_);
        toolTipTimer_ = 0;
        toolTip_ = ToolTipState{};
        toolTipControl_ = nullptr;
    }
}
void Desktop::FormLoaded(Form* f) {
    // Loading a form twice keeps its first place in the load order.
    if (std::find(loadedForms_.begin(), loadedForms_.end(), f) == loadedForms_.end()) loadedForms_.push_back(f);
}
void Desktop::FormUnloaded(Form* f) {
    // The form leaves both lists before FormHidden fires Deactivate, so that handler no longer
    // finds it among the loaded or modal forms.
    loadedForms_.erase(std::remove(loadedForms_.begin(), loadedForms_.end(), f), loadedForms_.end());
    modal_.erase(std::remove(modal_.begin(), modal_.end(), f), modal_.end());
    FormHidden(f);
}
void Desktop::FormHidden(Form* f) {
    if (captureForm_ == f) {
        captureForm_ = nullptr;
        captureControl_ = nullptr;
    }
    if (lastDown_.form == f) ForgetLastDown();
    if (toolTip_.form == f) HideToolTip();
    if (activeForm_ == f) {
        // Cleared before the event, so a Deactivate handler that activates another form is not
        // overwritten. No other form is activated in its place.
        activeForm_ = nullptr;
        RedrawFocus(f);
        f->FireDeactivate();
    }
}
void Desktop::PopModal(Form* f) {
    // Removes the form wherever it stands in the stack, so modal forms need not close in reverse
    // order.
    modal_.erase(std::remove(modal_.begin(), modal_.end(), f), modal_.end());
}

// Drops each reference to a control that is going away, or to anything inside it. Unlike
// ControlHidden it clears the capture outright and takes the focus without a LostFocus event.
void Desktop::ControlGoing(Control* c) {
    if (captureControl_ && IsWithin(captureControl_, c)) {
        captureForm_ = nullptr;
        captureControl_ = nullptr;
    }
    if (lastDown_.control && IsWithin(lastDown_.control, c)) ForgetLastDown();
    if (toolTipControl_ && IsWithin(toolTipControl_, c)) HideToolTip();
    Form& f = c->Parent();
    if (f.ActiveControl() && IsWithin(f.ActiveControl(), c)) f.SetActiveControl(nullptr);
}

void Desktop::ControlHidden(Control* c) {
    // The capture is only marked as released, so the pending MouseUp goes to what lies under the
    // pointer and makes no click.
    if (captureControl_ && IsWithin(captureControl_, c)) captureReleased_ = true;
    if (toolTipControl_ && IsWithin(toolTipControl_, c)) HideToolTip();
    Form& f = c->Parent();
    Control* focused = f.ActiveControl();
    if (focused && IsWithin(focused, c)) {
        // A hidden or disabled control cannot keep the focus.
        f.SetActiveControl(nullptr);
        focused->HandleLostFocus();
    }
}

// ---------------------------------------------------------------- hit-testing

Desktop::Target Desktop::Resolve(Form& form, float x, float y) const {
    return Target{&form, HitIn(form, Floor(x), Floor(y))};
}

Control* Desktop::HitTest(Form& form, float x, float y) const {
    return Resolve(form, x, y).control;
}

// A form takes mouse input only while loaded, visible, enabled and not minimized, and only if no
// other form is the top modal one.
bool Desktop::InputAllowed(Form& form) const {
    if (!form.Loaded() || !form.Visible() || !form.Enabled()) return false;
    if (form.WindowState() == vbMinimized) return false;
    if (Form* m = ModalForm(); m && m != &form) return false;
    return true;
}

// Repeats the hit-test, so a target that has been covered, hidden or moved away since the press no
// longer counts as under the pointer.
bool Desktop::Inside(const Target& t, float x, float y) const {
    if (!t.form || !t.form->Loaded()) return false;
    return Resolve(*t.form, x, y) == t;
}

// ---------------------------------------------------------------- mouse

namespace {
// Controls receive pixels, while a form's own events are scaled to its units: at 15 units per
// pixel, x = 10 arrives as 150. FireUp and FireMove do the same.
void FireDown(Form& form, Control* c, int button, int shift, float x, float y) {
    if (c)
        c->HandleMouseDown(button, shift, x, y);
    else
        form.FireMouseDown(button, shift, x * form.UnitsPerPixel(), y * form.UnitsPerPixel());
}
void FireUp(Form& form, Control* c, int button, int shift, float x, float y) {
    if (c)
        c->HandleMouseUp(button, shift, x, y);
    else
        form.FireMouseUp(button, shift, x * form.UnitsPerPixel(), y * form.UnitsPerPixel());
}
void FireMove(Form& form, Control* c, int buttons, int shift, float x, float y) {
    if (c)
        c->HandleMouseMove(buttons, shift, x, y);
    else
        form.FireMouseMove(buttons, shift, x * form.UnitsPerPixel(), y * form.UnitsPerPixel());
}
} // namespace

void Desktop::MouseDown(Form& form, float x, float y, int button, int shift) {
    if (!InputAllowed(form)) return;
    HideToolTip();
    // A new press ends any wait for a release that a window drag was to swallow; otherwise this
    // press would lose its own release.
    swallowUp_ = false;
    const Target t = Resolve(form, x, y);
    Activate(&form);
    if (t.control && t.control->Focusable() && !t.control->HasFocus()) SetFocus(t.control);
    // Focus handlers may have hidden or removed the target.
    const Target now = Resolve(form, x, y);
    // Only addresses are compared, so t.control is not dereferenced again until it is known to be
    // still under the point.
    if (!(now == t) || !form.Loaded()) return;

    const std::uint64_t ms = loop_.NowMs();
    // Push buttons take every press as a press: a quick second one is a second click, not a double click.
    const bool wantsDbl = !t.control || t.control->Kind() != ControlKind::CommandButton;
    // The time limit is inclusive: presses at 1000 and 1500 ms pair up, presses at 1000 and 1501
    // do not. Target and button must match as well.
    const bool dbl = wantsDbl && haveLastDown_ && lastDown_ == t && lastDownButton_ == button &&
                     ms - lastDownMs_ <= static_cast<std::uint64_t>(kDoubleClickMs);
    // The capture is recorded before any press event fires, so a handler that calls ReleaseCapture
    // or WindowDragStarted acts on this press.
    captureForm_ = &form;
    captureControl_ = t.control;
    captureButton_ = button;
    captureReleased_ = false;
    captureDbl_ = dbl;
    if (dbl) {
        // Forgetting the pair makes a quick third press start a new single press instead of
        // another double click.
        ForgetLastDown();
        if (t.control)
            t.control->HandleDblClick();
        else
            form.FireDblClick();
        return;
    }
    haveLastDown_ = true;
    lastDown_ = t;
    lastDownMs_ = ms;
    lastDownButton_ = button;
    FireDown(form, t.control, button, shift, x, y);
}

void Desktop::MouseUp(Form& form, float x, float y, int button, int shift) {
    if (swallowUp_) {
        // The window drag ate the release.
        swallowUp_ = false;
        captureForm_ = nullptr;
        captureControl_ = nullptr;
        return;
    }
    // Releasing a button other than the captured one skips this block, leaves the capture in place
    // and goes to the target under the pointer.
    if (captureForm_ && button == captureButton_) {
        Form& cf = *captureForm_;
        Target t{captureForm_, captureControl_};
        // The capture is copied to locals and cleared before events run, so a handler that causes
        // a new press does not have its capture wiped afterwards.
        const bool released = captureReleased_;
        const bool dbl = captureDbl_;
        captureForm_ = nullptr;
        captureControl_ = nullptr;
        captureReleased_ = false;
        captureDbl_ = false;
        if (!cf.Loaded()) return;
        if (released) {
            // ReleaseCapture: the release goes to what lies under it, without a click.
            if (!InputAllowed(form)) return;
            Target under = Resolve(form, x, y);
            FireUp(form, under.control, button, shift, x, y);
            return;
        }
        FireUp(cf, t.control, button, shift, x, y);
        if (dbl || &cf != &form) return;
        // Click (left button only) when released over the pressed control; a handler may have removed it meanwhile.
        if (button != vbLeftButton) return;
        // The pointer is looked up in the form's control list by address alone, since the MouseUp
        // handler may have destroyed the control.
        if (t.control && !IsKnownControl(cf, t.control)) return;
        if (!Inside(t, x, y)) return;
        if (t.control)
            t.control->HandleClick();
        else
            cf.FireClick();
        return;
    }
    if (!InputAllowed(form)) return;
    Target under = Resolve(form, x, y);
    FireUp(form, under.control, button, shift, x, y);
}

bool Desktop::IsKnownControl(Form& form, Control* c) const {
    const auto all = form.Controls();
    return std::find(all.begin(), all.end(), c) != all.end();
}

void Desktop::MouseMove(Form& form, float x, float y, int buttons, int shift) {
    // While captured, moves skip both the hit-test and the InputAllowed check, and schedule no
    // tooltip.
    if (captureForm_ && !captureReleased_) {
        Form& cf = *captureForm_;
        FireMove(cf, captureControl_, buttons, shift, x, y);
        return;
    }
    if (!InputAllowed(form)) return;
    const Target t = Resolve(form, x, y);
    ScheduleToolTip(form, t.control, x, y);
    FireMove(form, t.control, buttons, shift, x, y);
}

void Desktop::MouseWheel(Form& form, float x, float y, int delta) {
    if (!InputAllowed(form)) return;
    const Target t = Resolve(form, x, y);
    if (t.control) t.control->HandleMouseWheel(delta);
}

void Desktop::ReleaseCapture() {
    // Form and button stay recorded so that MouseUp can still recognise the matching release;
    // moves go back to hit-testing at once.
    if (captureForm_) captureReleased_ = true;
}

void Desktop::WindowDragStarted(Form& form) {
    (void)form;
    // The move loop takes the rest of the press: no mouse-up, no click.
    if (captureForm_) swallowUp_ = true;
    captureReleased_ = true;
    ForgetLastDown();
}

void Desktop::Click(Form& form, float x, float y, int button, int shift) {
    // Clicks made by tests are single clicks, however quickly they follow each other on the manual clock.
    ForgetLastDown();
    MouseDown(form, x, y, button, shift);
    MouseUp(form, x, y, button, shift);
    ForgetLastDown();
}

void Desktop::DoubleClick(Form& form, float x, float y, int shift) {
    // On most targets the first pair gives a press, release and click, the second a DblClick and a
    // release without a click. A command button gets two clicks instead.
    ForgetLastDown();
    MouseDown(form, x, y, vbLeftButton, shift);
    MouseUp(form, x, y, vbLeftButton, shift);
    MouseDown(form, x, y, vbLeftButton, shift);
    MouseUp(form, x, y, vbLeftButton, shift);
    ForgetLastDown();
}

std::pair<float, float> Desktop::CenterOf(const Control& control) const {
    // Uses the visible part, so for a control half clipped by its container the point still lies
    // in what shows.
    const RectI r = control.VisibleRectOnForm();
    return {float(r.Left) + float(r.Width()) / 2.0f, float(r.Top) + float(r.Height()) / 2.0f};
}

void Desktop::ClickControl(Control& control, int button, int shift) {
    auto [x, y] = CenterOf(control);
    // The click goes through the normal hit-test, so a control covering the centre receives it
    // instead.
    Click(control.Parent(), x, y, button, shift);
}

// ---------------------------------------------------------------- keys

Form* Desktop::KeyForm() const {
    // A modal form takes the keys even when another form is active. If it is disabled, keys are
    // dropped rather than passed to the active form.
    Form* f = ModalForm() ? ModalForm() : activeForm_;
    if (!f || !f->Loaded() || !f->Enabled()) return nullptr;
    return f;
}

namespace {
Control* KeyTarget(Form& f) {
    Control* c = f.ActiveControl();
    if (c && c->EffectivelyVisible() && c->EffectivelyEnabled()) return c;
    return nullptr;
}
} // namespace

void Desktop::KeyDown(int keyCode, int shift) {
    Form* f = KeyForm();
    if (!f) return;
    HideToolTip();
    if (f->KeyPreview()) {
        f->FireKeyDown(keyCode, shift);
        if (keyCode == 0) return;
    }
    // The target is read after the preview event, so a focus change made there redirects this key.
    // Without a target the form gets the key, unless preview has already delivered it. KeyUp and
    // KeyPress follow the same pattern.
    if (Control* c = KeyTarget(*f))
        c->HandleKeyDown(keyCode, shift);
    else if (!f->KeyPreview())
        f->FireKeyDown(keyCode, shift);
}

void Desktop::KeyUp(int keyCode, int shift) {
    Form* f = KeyForm();
    if (!f) return;
    if (f->KeyPreview()) {
        f->FireKeyUp(keyCode, shift);
        if (keyCode == 0) return;
    }
    if (Control* c = KeyTarget(*f))
        c->HandleKeyUp(keyCode, shift);
    else if (!f->KeyPreview())
        f->FireKeyUp(keyCode, shift);
}

void Desktop::KeyPress(int keyAscii) {
    Form* f = KeyForm();
    if (!f) return;
    if (f->KeyPreview()) {
        f->FireKeyPress(keyAscii);
        if (keyAscii == 0) return;
    }
    if (Control* c = KeyTarget(*f))
        c->HandleKeyPress(keyAscii);
    else if (!f->KeyPreview())
        f->FireKeyPress(keyAscii);
}

void Desktop::TextInput(std::string_view utf8) {
    for (const char32_t ch : ToU32(utf8)) {
        // Looked up again for each character, because handling the previous one may have closed
        // the form or activated another.
        Form* f = KeyForm();
        if (!f) return;
        const std::string one = FromU32(std::u32string_view(&ch, 1));
        int k = KeyAsciiOfText(one);
        if (f->KeyPreview()) {
            f->FireKeyPress(k);
            // A zeroed code drops this character only; the rest of the text goes on.
            if (k == 0) continue;
        }
        if (Control* c = KeyTarget(*f)) {
            c->HandleTextInput(one);
        } else if (!f->KeyPreview()) {
            f->FireKeyPress(k);
        }
    }
}

void Desktop::PressKey(int keyCode, int shift) {
    KeyDown(keyCode, shift);
    // A key without a control code gives 0 and so produces no KeyPress.
    if (int ascii = KeyAsciiOfControlKey(keyCode)) KeyPress(ascii);
    KeyUp(keyCode, shift);
}

// ---------------------------------------------------------------- focus

void Desktop::SetFocus(Control* control) {
    Form* form = control ? &control->Parent() : nullptr;
    // Read before Activate, which changes the form that FocusedControl looks at.
    Control* old = FocusedControl();
    if (form) Activate(form);
    if (old == control && (!form || form->ActiveControl() == control)) return;
    if (form) {
        Control* prevOnForm = form->ActiveControl();
        form->SetActiveControl(control);
        // Covers a control remembered by a form that was not active. Say A has the focus on one
        // form and B is chosen on another that remembers C: C loses focus here, A below, then B
        // gains it. Excluding `old` avoids a second LostFocus.
        if (prevOnForm && prevOnForm != control && prevOnForm != old) prevOnForm->HandleLostFocus();
    }
    if (old && old != control) {
        // When the focus leaves for another form, or for null, the old form no longer remembers an
        // active control.
        if (&old->Parent() != form) old->Parent().SetActiveControl(nullptr);
        old->HandleLostFocus();
    }
    // Checked again because a LostFocus handler may have moved the focus elsewhere.
    if (control && control->HasFocus()) control->HandleGotFocus();
}

void Desktop::Activate(Form* form) {
    if (activeForm_ == form) return;
    Form* old = activeForm_;
    activeForm_ = form;
    RedrawFocus(old);
    RedrawFocus(form);
    if (old) old->FireDeactivate();
    // Skipped if the Deactivate handler has already made a different form active.
    if (form && activeForm_ == form) form->FireActivate();
}

void Desktop::RedrawFocus(Form* form) {
    // The focused control of a form draws its caret or focus frame only while the form is active.
    if (form == nullptr) return;
    if (Control* c = form->ActiveControl(); c && c->EffectivelyVisible()) form->Damage(c->VisibleRectOnForm());
}

// ---------------------------------------------------------------- tooltip

void Desktop::ScheduleToolTip(Form& form, Control* c, float x, float y) {
    // Further moves over the same control neither restart the delay nor shift the tip, so both
    // count from the first move that scheduled it.
    if (c == toolTipControl_ && (toolTip_.form || toolTipTimer_)) return;
    HideToolTip();
    if (!c || c->ToolTipText().empty()) return;
    toolTipControl_ = c;
    const int px = Floor(x), py = Floor(y);
    Form* f = &form;
    // The callback holds raw pointers, so the timer has to be cancelled before the control or form
    // dies; ControlGoing and UnregisterForm do so.
    toolTipTimer_ = loop_.After(kToolTipDelayMs, [this, f, c, px, py] {
        toolTipTimer_ = 0;
        if (toolTipControl_ != c) return;
        toolTip_.form = f;
        toolTip_.text = c->ToolTipText();
        toolTip_.x = px;
        // The tip sits 20 pixels below the pointer: a move at (100, 40) places it at (100, 60).
        toolTip_.y = py + 20;
        f->Invalidate();
    });
}

void Desktop::HideToolTip() {
    if (toolTipTimer_) {
        loop_.Cancel(toolTipTimer_);
        toolTipTimer_ = 0;
    }
    // The form is repainted only if the tip was showing; a tip still pending has drawn nothing.
    if (toolTip_.form) toolTip_.form->Invalidate();
    toolTip_ = ToolTipState{};
    toolTipControl_ = nullptr;
}

} // namespace plat
