/*
 * Implements a top-level window: its load and unload cycle, its properties, a surface that can be
 * painted on, its message handling and the composing of its frame. Once design has finished,
 * touching a property loads the form first; unloading puts the saved design values back. Changes
 * travel by two routes: a serial number tells the display backend that the window itself changed,
 * while damage rectangles or a whole-frame flag tell the compositor what to redraw. Event handlers
 * may hide or unload the form while one of its methods is running, so several methods check the
 * state again after calling one.
 */
#include "platform/ui/form.h"

#include <algorithm>
#include <cmath>

#include "platform/core/loop.h"
#include "platform/ui/compositor.h"
#include "platform/ui/desktop.h"

namespace plat {

Form::Form(Desktop& desktop, std::string name)
    : ControlContainer(ScaleMode::Twips), desktop_(desktop), name_(std::move(name)) {
    desktop_.RegisterForm(this);
}

Form::~Form() {
    // Destroying a loaded form does not fire Unload; the backend is told directly.
    if (loaded_) desktop_.Backend().FormGone(*this);
    desktop_.UnregisterForm(this);
}

void Form::FinishDesign() {
    // The scale mode is kept by the container base, so it is copied into the properties before the
    // snapshot; Unload hands it back through SetScaleMode.
    p_.scaleMode = GetScaleMode();
    design_ = p_;
    for (Control* c : controls_)
        c->SaveDesign();
    // Cleared last: until then EnsureLoaded does nothing, so saving the design cannot load the
    // form.
    designing_ = false;
}

void Form::EnsureLoaded() {
    if (!designing_ && !loaded_ && !loading_) Load();
}

void Form::Load() {
    if (loaded_ || loading_) return;
    loading_ = true;
    // Set before OnLoad runs, so that property access inside the handler finds a loaded form
    // instead of starting a second load.
    loaded_ = true;
    hwnd_ = desktop_.NewHandle();
    wndProc_ = [this](unsigned msg, long w, long l) { return DefWindowProc(msg, w, l); };
    shownSinceLoad_ = false;
    Invalidate();
    ++windowSerial_;
    desktop_.FormLoaded(this);
    try {
        if (OnLoad) OnLoad();
    } catch (...) {
        // A handler that throws leaves the form loaded; only the loading mark is taken back, since
        // otherwise size changes would no longer fire Resize.
        loading_ = false;
        throw;
    }
    loading_ = false;
}

void Form::Unload() {
    if (!loaded_) return;
    int cancel = 0;
    if (OnUnload) OnUnload(cancel);
    // A nonzero cancel leaves the form untouched. The second test covers a handler that has
    // already unloaded the form itself.
    if (cancel != 0 || !loaded_) return;
    if (visible_) {
        visible_ = false;
        desktop_.FormHidden(this);
    }
    desktop_.Backend().FormGone(*this);
    // Loops over a copy because arrays_ can change through UnregisterArray. Run-time elements go
    // before the restore below, which then deals only with the controls that remain.
    for (ControlArrayBase* a : std::vector<ControlArrayBase*>(arrays_))
        a->UnloadRunTime();
    if (activeControl_) activeControl_ = nullptr;
    for (Control* c : controls_)
        c->RestoreDesign();
    p_ = design_;
    SetScaleMode(design_.scaleMode);
    wndProc_ = nullptr;
    loaded_ = false;
    hwnd_ = 0;
    shownSinceLoad_ = false;
    ResetSurface();
    // Messages posted to the old window carry the previous token and are dropped when their turn
    // comes.
    ++alive_token_;
    WindowChanged();
    Invalidate();
    desktop_.FormUnloaded(this);
}

void Form::Show() {
    if (!loaded_) {
        // Show loads even a form whose design has not been finished.
        if (!loading_) Load();
    }
    // OnLoad may have unloaded the form again, and then there is nothing to show.
    if (!loaded_) return;
    if (!visible_) {
        visible_ = true;
        WindowChanged();
    }
    if (!shownSinceLoad_) {
        // Set before the handler runs, so a nested Show does not fire this first Resize twice.
        shownSinceLoad_ = true;
        if (OnResize) OnResize();
    }
    // OnResize may have hidden or unloaded the form; it is activated only if still shown.
    if (visible_ && loaded_) desktop_.Activate(this);
}

// Hiding an unloaded form whose design has finished loads it first, firing Load, and leaves it
// hidden.
void Form::Hide() {
    EnsureLoaded();
    if (!visible_) return;
    visible_ = false;
    WindowChanged();
    desktop_.FormHidden(this);
}

bool Form::Visible() const {
    Touch();
    return visible_;
}

void Form::SetVisible(bool v) {
    if (v)
        Show();
    else
        Hide();
}

const std::string& Form::Caption() const {
    Touch();
    return p_.caption;
}
void Form::SetCaption(std::string text) {
    Touch();
    if (p_.caption == text) return;
    p_.caption = std::move(text);
    WindowChanged();
}
const std::string& Form::Tag() const {
    Touch();
    return p_.tag;
}
void Form::SetTag(std::string tag) {
    Touch();
    p_.tag = std::move(tag);
}

float Form::Left() const {
    Touch();
    return p_.left;
}
float Form::Top() const {
    Touch();
    return p_.top;
}
float Form::Width() const {
    Touch();
    return p_.width;
}
float Form::Height() const {
    Touch();
    return p_.height;
}
void Form::SetLeft(float v) {
    Move(v);
}
void Form::SetTop(float v) {
    Move(Left(), v);
}
void Form::SetWidth(float v) {
    Move(Left(), Top(), v);
}
void Form::SetHeight(float v) {
    Move(Left(), Top(), Width(), v);
}

// Omitted values keep their current setting. The size is checked before a field is written, so an
// invalid one changes nothing, and a call that changes nothing leaves the serial alone.
void Form::Move(float left, std::optional<float> top, std::optional<float> width, std::optional<float> height) {
    Touch();
    const float w = width.value_or(p_.width), h = height.value_or(p_.height);
    if (w < 0 || h < 0) Raise(kErrInvalidPropertyValue, "Invalid property value");
    const float oldW = p_.width, oldH = p_.height;
    const float t = top.value_or(p_.top);
    if (left == p_.left && t == p_.top && w == oldW && h == oldH) return;
    p_.left = left;
    p_.top = t;
    p_.width = w;
    p_.height = h;
    WindowChanged();
    SizeChanged(oldW, oldH);
}

// A pure move stops at the first test. A size change too small to alter the pixel size keeps the
// surface but still fires Resize. While OnLoad runs, Resize is held back; Show fires it later.
void Form::SizeChanged(float oldW, float oldH) {
    if (oldW == p_.width && oldH == p_.height) return;
    if (hasSurface_ && (surface_.Width() != PixelWidth() || surface_.Height() != PixelHeight())) {
        // The drawing surface grows with the window and keeps what was drawn where it still fits.
        surface_ = NewSurface(PixelWidth(), PixelHeight(), p_.backColor, p_.picture, &surface_);
    }
    if (loaded_ && !loading_ && OnResize) OnResize();
}

// Goes from twips to pixels to scale units without rounding, so the result can be a fraction of a
// pixel, unlike PixelWidth.
float Form::ScaleWidth() const {
    Touch();
    return p_.width / float(kTwipsPerPixel) * UnitsPerPixel();
}
float Form::ScaleHeight() const {
    Touch();
    return p_.height / float(kTwipsPerPixel) * UnitsPerPixel();
}
int Form::PixelWidth() const {
    return std::max(0, RoundPx(p_.width / double(kTwipsPerPixel)));
}
int Form::PixelHeight() const {
    return std::max(0, RoundPx(p_.height / double(kTwipsPerPixel)));
}

bool Form::Enabled() const {
    Touch();
    return p_.enabled;
}
void Form::SetEnabled(bool on) {
    Touch();
    if (p_.enabled == on) return;
    p_.enabled = on;
    WindowChanged();
    Invalidate(); // controls draw greyed
}

int Form::WindowState() const {
    Touch();
    return p_.windowState;
}
void Form::SetWindowState(int state) {
    Touch();
    if (state < vbNormal || state > vbMaximized) Raise(kErrInvalidPropertyValue, "Invalid property value");
    if (p_.windowState == state) return;
    p_.windowState = state;
    WindowChanged();
    // Only loaded_ is tested here, so a state change made inside OnLoad fires Resize at once.
    if (loaded_ && OnResize) OnResize();
}

bool Form::KeyPreview() const {
    Touch();
    return p_.keyPreview;
}
void Form::SetKeyPreview(bool on) {
    Touch();
    p_.keyPreview = on;
}

const plat::Picture& Form::Picture() const {
    Touch();
    return p_.picture;
}
// Dropping the surface also drops whatever PaintPicture drew, because a new surface starts from
// the back colour and this picture.
void Form::SetPicture(plat::Picture pic) {
    Touch();
    p_.picture = std::move(pic);
    ResetSurface();
    Invalidate();
}
Color Form::BackColor() const {
    Touch();
    return p_.backColor;
}
void Form::SetBackColor(Color c) {
    Touch();
    // Setting the same colour again returns early and so keeps the painted pictures.
    if (p_.backColor == c) return;
    p_.backColor = c;
    ResetSurface();
    Invalidate();
}
const plat::Font& Form::Font() const {
    Touch();
    return p_.font;
}
void Form::SetFont(const plat::Font& f) {
    Touch();
    p_.font = f;
}
void Form::SetFontSize(float points) {
    Touch();
    p_.font.Size = points;
}
float Form::FontSize() const {
    Touch();
    return p_.font.Size;
}
const plat::Picture& Form::Icon() const {
    Touch();
    return p_.icon;
}
void Form::SetIcon(plat::Picture pic) {
    Touch();
    p_.icon = std::move(pic);
    WindowChanged();
}
bool Form::Borderless() const {
    Touch();
    return p_.borderless;
}
void Form::SetBorderless(bool on) {
    Touch();
    if (p_.borderless == on) return;
    p_.borderless = on;
    WindowChanged();
}
bool Form::ShowInTaskbar() const {
    Touch();
    return p_.showInTaskbar;
}
void Form::SetShowInTaskbar(bool on) {
    Touch();
    if (p_.showInTaskbar == on) return;
    p_.showInTaskbar = on;
    WindowChanged();
}

void Form::SetOpacity(int alpha) {
    Touch();
    if (alpha < 0 || alpha > 255) Raise(ErrNo::Overflow, "Overflow");
    // Any accepted value makes the window layered, even 255. Only the return to the design state
    // in Unload can undo it.
    p_.layered = true;
    if (p_.opacity == alpha) return;
    p_.opacity = alpha;
    WindowChanged();
}
int Form::Opacity() const {
    Touch();
    return p_.opacity;
}
bool Form::Layered() const {
    Touch();
    return p_.layered;
}
void Form::SetTopmost(bool on) {
    Touch();
    if (on) ++raiseSerial_;
    // Switching on a form that is already topmost must go on, because it still raises the window;
    // only a repeated switch-off is ignored.
    if (p_.topmost == on && !on) return;
    p_.topmost = on;
    WindowChanged();
}
bool Form::Topmost() const {
    Touch();
    return p_.topmost;
}
void Form::BringToFront() {
    Touch();
    ++raiseSerial_;
    WindowChanged();
}
void Form::SetWindowRegion(std::optional<Region> region) {
    Touch();
    p_.region = std::move(region);
    WindowChanged();
    Invalidate();
}
const std::optional<Region>& Form::WindowRegion() const {
    Touch();
    return p_.region;
}
void Form::BeginWindowDrag() {
    Touch();
    if (!visible_) return;
    desktop_.WindowDragStarted(*this);
    desktop_.Backend().BeginDrag(*this);
}

// ---- drawing surface ----

void Form::EnsureSurface() const {
    if (hasSurface_ && surface_.Width() == PixelWidth() && surface_.Height() == PixelHeight()) return;
    // Passing no old surface means that nothing painted is carried over. Keeping painted pictures
    // through a resize is the job of SizeChanged, which replaces the surface at once and so leaves
    // the sizes equal here.
    surface_ = NewSurface(PixelWidth(), PixelHeight(), p_.backColor, p_.picture, nullptr);
    hasSurface_ = true;
}

void Form::ResetSurface() {
    hasSurface_ = false;
    surface_ = Frame();
}

void Form::PaintPicture(const plat::Picture& pic, float x1, float y1, std::optional<float> width1,
                        std::optional<float> height1, std::optional<float> x2, std::optional<float> y2,
                        std::optional<float> width2, std::optional<float> height2) {
    Touch();
    // Raised before the surface is made, so a bad call leaves the form as it was.
    if (!pic) Raise(kErrInvalidPicture, "Invalid picture");
    EnsureSurface();
    const PaintRects r = PaintPictureRects(pic, UnitsPerPixel(), x1, y1, width1, height1, x2, y2, width2, height2);
    Canvas c(surface_);
    c.DrawPicture(pic, r.dst, r.src);
    // Only the painted area is composed again; Damage clips it to the form.
    Damage(r.dst);
}

void Form::Cls() {
    Touch();
    ResetSurface();
    Invalidate();
}

Color Form::Point(float x, float y) const {
    Touch();
    const float upp = UnitsPerPixel();
    // floor, not a plain cast: a point 0.4 pixels left of the form becomes -1 and counts as
    // outside, where a cast would give column 0.
    const int px = static_cast<int>(std::floor(x / upp)), py = static_cast<int>(std::floor(y / upp));
    if (px < 0 || py < 0 || px >= PixelWidth() || py >= PixelHeight()) return -1;
    // Once a surface exists it is the only source, since it may hold painted pictures. Without
    // one, the picture or back colour usually answers and no surface need be built.
    if (hasSurface_) return surface_.Pixel(px, py).ToColor();
    Rgba p = p_.picture.Pixel(px, py);
    if (p_.picture && px < p_.picture.Width() && py < p_.picture.Height() && p.a == 255) return p.ToColor();
    if (p_.picture && px < p_.picture.Width() && py < p_.picture.Height() && p.a > 0) {
        // Partly transparent: what the surface would show.
        EnsureSurface();
        return surface_.Pixel(px, py).ToColor();
    }
    return p_.backColor;
}

// ---- window procedure ----

Long Form::hWnd() const {
    Touch();
    return hwnd_;
}

// Touch comes first because Load installs the default procedure and would overwrite a new one set
// earlier. The returned procedure can be called to pass messages on; installing an empty one makes
// SendMessage use DefWindowProc.
WndProc Form::SetWindowProc(WndProc proc) {
    Touch();
    WndProc old = std::move(wndProc_);
    wndProc_ = std::move(proc);
    return old;
}

long Form::DefWindowProc(unsigned msg, long wParam, long lParam) {
    (void)lParam;
    if (msg == win::WM_CLOSE) {
        Unload();
        return 0;
    }
    if (msg == win::WM_SYSCOMMAND) {
        // Windows uses the low four bits of a WM_SYSCOMMAND wParam internally, so they are masked
        // off: 0xF012 becomes 0xF010, which is SC_MOVE.
        switch (wParam & 0xFFF0) {
        case win::SC_MINIMIZE:
            SetWindowState(vbMinimized);
            return 0;
        case win::SC_MAXIMIZE:
            SetWindowState(vbMaximized);
            return 0;
        case win::SC_RESTORE:
            SetWindowState(vbNormal);
            return 0;
        case win::SC_MOVE:
            BeginWindowDrag();
            return 0;
        case win::SC_CLOSE:
            // Sent through the current procedure rather than unloading here, so a replacement
            // procedure sees WM_CLOSE and can swallow it.
            return SendMessage(win::WM_CLOSE, 0, 0);
        default:
            return 0;
        }
    }
    return 0;
}

long Form::SendMessage(unsigned msg, long wParam, long lParam) {
    if (!loaded_) return 0;
    if (!wndProc_) return DefWindowProc(msg, wParam, lParam);
    // A copy: the procedure may replace itself while it runs.
    WndProc proc = wndProc_;
    return proc(msg, wParam, lParam);
}

bool Form::PostMessage(unsigned msg, long wParam, long lParam) {
    if (!loaded_) return false;
    // The queued call tests this weak reference before the token, because reading the token needs
    // a living form. The procedure that runs is the one installed at delivery, not at posting.
    std::weak_ptr<int> alive = alive_;
    const std::uint64_t token = alive_token_;
    desktop_.GetLoop().Post([this, alive, token, msg, wParam, lParam] {
        // The form may have gone, or unloaded (a new window) since the message was posted.
        if (alive.expired() || token != alive_token_ || !loaded_) return;
        SendMessage(msg, wParam, lParam);
    });
    return true;
}

// ---- composition ----

namespace {

// More rectangles than this are composed as one frame: the bookkeeping would cost more than it saves.
constexpr std::size_t kMaxDamageRects = 24;

RectI Bounds(const RectI& a, const RectI& b) {
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
}

// Adds r to the list, merging it with every rectangle it overlaps; false when the list grew too long.
bool AddDamage(std::vector<RectI>& list, RectI r) {
    for (std::size_t i = 0; i < list.size();) {
        if (!list[i].Intersect(r).Empty()) {
            r = Bounds(r, list[i]);
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            // The grown rectangle may now overlap one already passed, so the scan starts again.
            // With (0,0,10,10) and (20,0,30,40) listed, adding (5,20,25,30) misses the first,
            // merges with the second into (5,0,30,40), then overlaps the first and ends as
            // (0,0,30,40).
            i = 0;
        } else {
            ++i;
        }
    }
    list.push_back(r);
    return list.size() <= kMaxDamageRects;
}

} // namespace

// Clips to the form and ignores rectangles already covered by a pending whole-frame compose. When
// the list grows too long, it falls back to the whole frame.
void Form::Damage(const RectI& r0) {
    const RectI r = r0.Intersect({0, 0, PixelWidth(), PixelHeight()});
    if (r.Empty() || wholeDamage_) return;
    if (!AddDamage(damage_, r)) Invalidate();
}

// Spends the pending damage and adds it to shown_, which collects changes over several composes
// until the display takes them. A frame of the wrong size is composed whole; with nothing pending,
// the old frame is returned and the count stays.
const Frame& Form::ComposedFrame() {
    const bool resized = frame_.Width() != PixelWidth() || frame_.Height() != PixelHeight();
    if (wholeDamage_ || resized) {
        ComposeForm(*this, frame_);
        shown_.whole = true;
        shown_.rects.clear();
    } else if (!damage_.empty()) {
        ComposeFormAreas(*this, frame_, damage_); // AddDamage keeps them apart
        for (const RectI& r : damage_) {
            // Once the display must take the whole frame, single rectangles add nothing and are no
            // longer collected.
            if (!shown_.whole && !AddDamage(shown_.rects, r)) {
                shown_.whole = true;
                shown_.rects.clear();
            }
        }
    } else {
        return frame_;
    }
    wholeDamage_ = false;
    damage_.clear();
    ++composeCount_;
    return frame_;
}

Form::FrameDamage Form::TakeShownDamage() {
    FrameDamage d = std::move(shown_);
    // Moving copies the whole flag rather than clearing it, so without this reset each later take
    // would report the whole frame.
    shown_ = FrameDamage{};
    return d;
}

bool Form::SaveFramePng(const std::string& path) {
    return plat::SaveFramePng(*this, path);
}

std::vector<Control*> Form::Controls() const {
    return controls_;
}

void Form::RegisterControl(Control* c) {
    controls_.push_back(c);
}

// The list holds plain pointers and owns nothing, so a control has to leave it, the active slot
// and the desktop before it is gone.
void Form::UnregisterControl(Control* c) {
    controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
    if (activeControl_ == c) activeControl_ = nullptr;
    desktop_.ControlGoing(c);
}

void Form::RegisterArray(ControlArrayBase* a) {
    arrays_.push_back(a);
}
void Form::UnregisterArray(ControlArrayBase* a) {
    arrays_.erase(std::remove(arrays_.begin(), arrays_.end(), a), arrays_.end());
}

// Does not advance the window serial: the position came from the backend, which need not be told
// of it again.
void Form::BackendMoved(float leftTwips, float topTwips) {
    p_.left = leftTwips;
    p_.top = topTwips;
}

void Form::BackendStateChanged(int state) {
    // A report that matches the stored state is ignored, so a change made by SetWindowState does
    // not fire Resize again when the backend repeats it.
    if (!loaded_ || state == p_.windowState) return;
    p_.windowState = state;
    if (OnResize) OnResize();
}

void Form::FireMouseDown(int button, int shift, float x, float y) {
    if (OnMouseDown) OnMouseDown(button, shift, x, y);
}
void Form::FireMouseUp(int button, int shift, float x, float y) {
    if (OnMouseUp) OnMouseUp(button, shift, x, y);
}
void Form::FireMouseMove(int button, int shift, float x, float y) {
    if (OnMouseMove) OnMouseMove(button, shift, x, y);
}
void Form::FireClick() {
    if (OnClick) OnClick();
}
void Form::FireDblClick() {
    if (OnDblClick) OnDblClick();
}
// The code is passed by reference, so the caller sees a handler's change to it; without a handler
// it stays as it was.
void Form::FireKeyDown(int& keyCode, int shift) {
    if (OnKeyDown) OnKeyDown(keyCode, shift);
}
void Form::FireKeyUp(int& keyCode, int shift) {
    if (OnKeyUp) OnKeyUp(keyCode, shift);
}
void Form::FireKeyPress(int& keyAscii) {
    if (OnKeyPress) OnKeyPress(keyAscii);
}
void Form::FireActivate() {
    if (OnActivate) OnActivate();
}
void Form::FireDeactivate() {
    if (OnDeactivate) OnDeactivate();
}

} // namespace plat
