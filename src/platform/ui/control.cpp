/*
 * Holds the behaviour that the controls share: geometry, visibility, enabling, stacking, focus,
 * damage reporting and event firing. A property call first loads the form through Touch, then
 * stores the value, and a change that can show goes through Invalidate, which raises the serial
 * and reports the area to the form. Input reaches the Handle methods in form pixels, is converted
 * by EventX and EventY, and leaves through the Fire methods to the element's handler or its
 * array's. Container and form are raw pointers, so both must outlive the control.
 */
#include "platform/ui/control.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/desktop.h"
#include "platform/ui/form.h"
#include "platform/ui/keys.h"

namespace plat {

void ControlContainer::SetScaleMode(ScaleMode m) {
    scaleMode_ = m;
}

// Hands out this while only the base part exists. UnloadRunTime is pure virtual until the derived
// array is constructed, so it must not be called during registration. The form must outlive the
// array, because the destructor uses form_ again.
ControlArrayBase::ControlArrayBase(ControlContainer& container, std::string name)
    : name_(std::move(name)), form_(&container.OwnerForm()) {
    form_->RegisterArray(this);
}

ControlArrayBase::~ControlArrayBase() {
    form_->UnregisterArray(this);
}

Control::Control(ControlContainer& container, std::string name, int index)
    : container_(&container), form_(&container.OwnerForm()), name_(std::move(name)), index_(index) {
    // The end of the child list is the front, so a new control starts on top of its siblings.
    container_->children_.push_back(this);
    form_->RegisterControl(this);
    DamageArea();
}

Control::~Control() {
    // Reported first, while the container and geometry can still be read. This also means that
    // children have to be destroyed before the container they lie in.
    DamageArea();
    auto& sib = container_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    form_->UnregisterControl(this);
}

std::vector<Control*>& Control::Siblings() const {
    return container_->children_;
}

float Control::Upp() const {
    return container_->UnitsPerPixel();
}

// Converts pixels to container units: at 15 units per pixel, a picture 64 pixels wide gives a
// width of 960. Going through Move reports both the old and the new area.
void Control::SizeToPicture(const Picture& pic) {
    const float upp = Upp();
    Move(base_.left, base_.top, float(pic.Width()) * upp, float(pic.Height()) * upp);
}

void Control::Touch() const {
    form_->EnsureLoaded();
}

void Control::DamageArea() {
    // What a control draws lies within its visible rectangle; its children too.
    if (EffectivelyVisible()) form_->Damage(VisibleRectOnForm());
}

// The serial rises even for a hidden control, while damage is reported only when the control can
// be seen.
void Control::Invalidate() {
    ++serial_;
    DamageArea();
}

float Control::Left() const {
    Touch();
    return base_.left;
}
float Control::Top() const {
    Touch();
    return base_.top;
}
float Control::Width() const {
    Touch();
    return base_.width;
}
float Control::Height() const {
    Touch();
    return base_.height;
}

// All geometry setters and Move overloads end here. Setting the values already held does nothing,
// so neither the serial nor LayoutChanged reacts to it.
void Control::SetGeometry(float l, float t, float w, float h) {
    Touch();
    // A negative size is VB's "Invalid property value".
    if (w < 0 || h < 0) Raise(kErrInvalidPropertyValue, "Invalid property value");
    if (l == base_.left && t == base_.top && w == base_.width && h == base_.height) return;
    // The old rectangle must be reported before the fields change, or the place the control leaves
    // would keep its old image. Invalidate below then reports the new rectangle.
    DamageArea();
    base_.left = l;
    base_.top = t;
    base_.width = w;
    base_.height = h;
    Invalidate();
    LayoutChanged();
}

void Control::SetLeft(float v) {
    SetGeometry(v, base_.top, base_.width, base_.height);
}
void Control::SetTop(float v) {
    SetGeometry(base_.left, v, base_.width, base_.height);
}
void Control::SetWidth(float v) {
    SetGeometry(base_.left, base_.top, v, base_.height);
}
void Control::SetHeight(float v) {
    SetGeometry(base_.left, base_.top, base_.width, v);
}
void Control::Move(float left) {
    SetGeometry(left, base_.top, base_.width, base_.height);
}
void Control::Move(float left, float top) {
    SetGeometry(left, top, base_.width, base_.height);
}
void Control::Move(float left, float top, float width) {
    SetGeometry(left, top, width, base_.height);
}
void Control::Move(float left, float top, float width, float height) {
    SetGeometry(left, top, width, height);
}

bool Control::Visible() const {
    Touch();
    return base_.visible;
}

void Control::SetVisible(bool v) {
    Touch();
    if (base_.visible == v) return;
    // DamageArea reports only while the control is visible, so it is called on both sides of the
    // change: this call covers hiding and the one after the assignment covers showing.
    DamageArea();
    base_.visible = v;
    ++serial_;
    DamageArea();
    if (!v) form_->GetDesktop().ControlHidden(this);
    LayoutChanged();
}

bool Control::Enabled() const {
    Touch();
    return base_.enabled;
}

void Control::SetEnabled(bool v) {
    Touch();
    if (base_.enabled == v) return;
    base_.enabled = v;
    Invalidate();
    // Disabling uses the same notice to the desktop as hiding; it is sent after the flag has
    // changed.
    if (!v) form_->GetDesktop().ControlHidden(this);
}

const std::string& Control::Tag() const {
    Touch();
    return base_.tag;
}
void Control::SetTag(std::string v) {
    Touch();
    base_.tag = std::move(v);
}
const std::string& Control::ToolTipText() const {
    Touch();
    return base_.toolTip;
}
void Control::SetToolTipText(std::string v) {
    Touch();
    base_.toolTip = std::move(v);
}
int Control::MousePointer() const {
    Touch();
    return base_.mousePointer;
}
void Control::SetMousePointer(int v) {
    Touch();
    base_.mousePointer = v;
}

// With siblings A, B, C, calling this on B with 0 gives A, C, B, and B is in front. Any position
// other than 0 moves the control to the back.
void Control::ZOrder(int position) {
    Touch();
    auto& sib = Siblings();
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    if (position == 0)
        sib.push_back(this);
    else
        sib.insert(sib.begin(), this);
    Invalidate();
}

void Control::SetFocus() {
    Touch();
    if (!Focusable() || !EffectivelyVisible() || !EffectivelyEnabled())
        Raise(ErrNo::InvalidProcedureCall, "Invalid procedure call or argument: " + name_ + " cannot take the focus");
    form_->GetDesktop().SetFocus(this);
}

bool Control::HasFocus() const {
    // A form can have an active control while another form is the active one, so both conditions
    // are needed.
    return form_->ActiveControl() == this && form_->GetDesktop().ActiveForm() == form_;
}

// Climbs through the containers and stops at the form, whose own visibility is not asked.
// EffectivelyEnabled differs here: it ends by asking the form whether it is enabled.
bool Control::EffectivelyVisible() const {
    if (!base_.visible) return false;
    const Control* c = container_->AsControl();
    return c ? c->EffectivelyVisible() : true;
}

bool Control::EffectivelyEnabled() const {
    if (!base_.enabled) return false;
    const Control* c = container_->AsControl();
    return c ? c->EffectivelyEnabled() : form_->Enabled();
}

RectI Control::RectOnForm() const {
    return RectOnForm(container_->ClientRectOnForm());
}

// Rounds the edges, not the size, so that neighbours meet without a gap. At 15 units per pixel,
// left 20 and width 20 give edges 1.33 and 2.67, rounded to 1 and 3; a neighbour starting at 40
// also begins at 3.
RectI Control::RectOnForm(const RectI& origin) const {
    const double upp = container_->UnitsPerPixel();
    const double l = base_.left / upp, t = base_.top / upp;
    const double r = (base_.left + base_.width) / upp, b = (base_.top + base_.height) / upp;
    return {origin.Left + RoundPx(l), origin.Top + RoundPx(t), origin.Left + RoundPx(r), origin.Top + RoundPx(b)};
}

RectI Control::VisibleRectOnForm() const {
    RectI r = RectOnForm();
    const Control* c = container_->AsControl();
    return r.Intersect(c ? c->VisibleRectOnForm() : container_->ClientRectOnForm());
}

// A container control measures from its rounded edge in its own units. Others subtract the exact
// stored left in the container's units: with the client area at 100, 15 units per pixel and left
// 300, form pixel 130 gives 30 * 15 - 300 = 150.
float Control::EventX(float formX) const {
    if (const ControlContainer* cc = AsContainer()) return (formX - float(RectOnForm().Left)) * cc->UnitsPerPixel();
    const float upp = container_->UnitsPerPixel();
    return (formX - float(container_->ClientRectOnForm().Left)) * upp - base_.left;
}

float Control::EventY(float formY) const {
    if (const ControlContainer* cc = AsContainer()) return (formY - float(RectOnForm().Top)) * cc->UnitsPerPixel();
    const float upp = container_->UnitsPerPixel();
    return (formY - float(container_->ClientRectOnForm().Top)) * upp - base_.top;
}

void Control::HandleMouseDown(int button, int shift, float fx, float fy) {
    FireMouseDown(button, shift, EventX(fx), EventY(fy));
}
void Control::HandleMouseUp(int button, int shift, float fx, float fy) {
    FireMouseUp(button, shift, EventX(fx), EventY(fy));
}
void Control::HandleMouseMove(int button, int shift, float fx, float fy) {
    FireMouseMove(button, shift, EventX(fx), EventY(fy));
}
void Control::HandleClick() {
    FireClick();
}
void Control::HandleDblClick() {
    FireDblClick();
}
void Control::HandleMouseWheel(int) {}
void Control::HandleKeyDown(int& keyCode, int shift) {
    FireKeyDown(keyCode, shift);
}
void Control::HandleKeyUp(int& keyCode, int shift) {
    FireKeyUp(keyCode, shift);
}
void Control::HandleKeyPress(int& keyAscii) {
    FireKeyPress(keyAscii);
}
// A code of 0 fires no event. What a handler writes into the code is dropped here; TextBox
// overrides this method to make use of it.
void Control::HandleTextInput(const std::string& utf8) {
    int k = KeyAsciiOfText(utf8);
    if (k != 0) FireKeyPress(k);
}
void Control::HandleGotFocus() {
    // Focus changes how some controls paint, such as the caret of a text box or the inner frame of
    // a button, so both focus handlers request a redraw.
    Invalidate();
    FireGotFocus();
}
void Control::HandleLostFocus() {
    Invalidate();
    FireLostFocus();
}

void Control::SaveDesign() {
    design_ = base_;
    hasDesign_ = true;
}

void Control::RestoreDesign() {
    if (hasDesign_) base_ = design_;
    // Counts the change without reporting damage.
    ++serial_;
}

// Copies the base properties only. Event handlers, name, index and stacking place stay the new
// element's own, so a fresh element without handlers falls back to those of its array.
void Control::CopyFrom(const Control& element0) {
    base_ = element0.base_;
}

// The element's own handler excludes the array's; the two are not both called. Outside an array
// array_ is null and an unhandled event is dropped. The other Fire methods follow the same
// pattern.
void Control::FireClick() {
    if (OnClick)
        OnClick();
    else if (array_ && array_->OnClick)
        array_->OnClick(index_);
}
void Control::FireDblClick() {
    if (OnDblClick)
        OnDblClick();
    else if (array_ && array_->OnDblClick)
        array_->OnDblClick(index_);
}
void Control::FireMouseDown(int button, int shift, float x, float y) {
    if (OnMouseDown)
        OnMouseDown(button, shift, x, y);
    else if (array_ && array_->OnMouseDown)
        array_->OnMouseDown(index_, button, shift, x, y);
}
void Control::FireMouseUp(int button, int shift, float x, float y) {
    if (OnMouseUp)
        OnMouseUp(button, shift, x, y);
    else if (array_ && array_->OnMouseUp)
        array_->OnMouseUp(index_, button, shift, x, y);
}
void Control::FireMouseMove(int button, int shift, float x, float y) {
    if (OnMouseMove)
        OnMouseMove(button, shift, x, y);
    else if (array_ && array_->OnMouseMove)
        array_->OnMouseMove(index_, button, shift, x, y);
}
// The code is passed by reference through both paths, so a handler's change reaches the Handle
// method that fired the event.
void Control::FireKeyDown(int& keyCode, int shift) {
    if (OnKeyDown)
        OnKeyDown(keyCode, shift);
    else if (array_ && array_->OnKeyDown)
        array_->OnKeyDown(index_, keyCode, shift);
}
void Control::FireKeyUp(int& keyCode, int shift) {
    if (OnKeyUp)
        OnKeyUp(keyCode, shift);
    else if (array_ && array_->OnKeyUp)
        array_->OnKeyUp(index_, keyCode, shift);
}
void Control::FireKeyPress(int& keyAscii) {
    if (OnKeyPress)
        OnKeyPress(keyAscii);
    else if (array_ && array_->OnKeyPress)
        array_->OnKeyPress(index_, keyAscii);
}
void Control::FireChange() {
    if (OnChange)
        OnChange();
    else if (array_ && array_->OnChange)
        array_->OnChange(index_);
}
void Control::FireGotFocus() {
    if (OnGotFocus)
        OnGotFocus();
    else if (array_ && array_->OnGotFocus)
        array_->OnGotFocus(index_);
}
void Control::FireLostFocus() {
    if (OnLostFocus)
        OnLostFocus();
    else if (array_ && array_->OnLostFocus)
        array_->OnLostFocus(index_);
}

} // namespace plat
