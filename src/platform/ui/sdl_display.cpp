// The real screen through SDL2: one SDL window per visible loaded form, showing the compositor's frame, and SDL
// input turned into desktop input.
#include <SDL.h>
#include <SDL_shape.h>
#include <poll.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/desktop.h"
#include "platform/ui/display.h"
#include "platform/ui/form.h"
#include "platform/ui/keys.h"

namespace plat {

namespace sdl_detail {
// The window system's connection behind the window and its descriptor; nullptr (fd -1) when it has none we can
// wait on.
void* WindowSystemConnection(SDL_Window* window, int& fd);
// Sends what is buffered for the connection and reads what it holds without blocking; true when events wait.
bool FlushAndCheckQueued(void* connection);
} // namespace sdl_detail

namespace {

int ToPx(float twips) {
    return static_cast<int>(std::lround(twips / float(kTwipsPerPixel)));
}

int VbButton(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return vbLeftButton;
    case SDL_BUTTON_RIGHT:
        return vbRightButton;
    case SDL_BUTTON_MIDDLE:
        return vbMiddleButton;
    default:
        return 0;
    }
}

int VbButtons(Uint32 state) {
    int b = 0;
    if (state & SDL_BUTTON_LMASK) b |= vbLeftButton;
    if (state & SDL_BUTTON_RMASK) b |= vbRightButton;
    if (state & SDL_BUTTON_MMASK) b |= vbMiddleButton;
    return b;
}

class SdlDisplay final : public DisplayBackend {
public:
    SdlDisplay() { SDL_StartTextInput(); }
    ~SdlDisplay() override {
        for (auto& [form, w] : windows_)
            if (w.window) SDL_DestroyWindow(w.window);
        windows_.clear();
        if (cursor_) SDL_FreeCursor(cursor_);
        // SDL video stays initialised for the rest of the process: quitting it unloads the window system's
        // libraries, and another backend made later in the same process would have to start it again anyway.
    }

    const char* Name() const override { return "sdl"; }
    bool Headless() const override { return false; }
    int ScreenWidth() const override { return Mode().w; }
    int ScreenHeight() const override { return Mode().h; }

    void PollInput() override {
        FollowDrag();
        // The idle wait found nothing queued just before it blocked: while nothing new arrived on the connection
        // since, there is nothing to read now either (a timer ended the wait), and the next wait looks again.
        const bool read = !waitedOnConnection_ || ConnectionReadable();
        waitedOnConnection_ = false;
        if (read) SDL_PumpEvents();
        SDL_Event e;
        // Bounded, so a flood of input cannot starve the timers.
        for (int n = 0; n < 256 && SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0; ++n)
            Dispatch(e);
        FollowDrag();
    }

    int InputWaitFd() override {
        // A window drag follows the global mouse, which sends no events to wait for.
        if (drag_.form) return Loop::kInputPolled;
        if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return Loop::kInputQueued;
        if (!connection_) {
            if (windows_.empty()) return Loop::kNoInput;
            connection_ = sdl_detail::WindowSystemConnection(windows_.begin()->second.window, connectionFd_);
            if (!connection_) return Loop::kInputPolled; // a video driver without one (dummy, Wayland)
        }
        // What we sent goes out, and events read from the connection meanwhile (with a reply) are not left
        // waiting: then the descriptor is where the next event will come from.
        if (sdl_detail::FlushAndCheckQueued(connection_)) return Loop::kInputQueued;
        waitedOnConnection_ = true;
        return connectionFd_;
    }

    bool ConnectionReadable() const {
        pollfd p{connectionFd_, POLLIN, 0};
        return ::poll(&p, 1, 0) != 0;
    }

    void Present() override {
        if (!desktop_) return;
        for (Form* f : desktop_->AllForms()) {
            const bool want = f->Loaded() && f->Visible();
            auto it = windows_.find(f);
            if (!want) {
                if (it != windows_.end()) Destroy(it);
                continue;
            }
            if (it == windows_.end()) {
                it = Create(*f);
                if (it == windows_.end()) continue;
            }
            Sync(*f, it->second);
            // Sync may have made the window again.
            it = windows_.find(f);
            if (it != windows_.end()) Show(*f, it->second);
        }
    }

    void BeginDrag(Form& form) override {
        auto it = windows_.find(&form);
        if (it == windows_.end() || !it->second.window) return;
        drag_.form = &form;
        SDL_GetGlobalMouseState(&drag_.mouseX, &drag_.mouseY);
        SDL_GetWindowPosition(it->second.window, &drag_.winX, &drag_.winY);
        SDL_CaptureMouse(SDL_TRUE);
    }

    void FormGone(Form& form) override {
        if (drag_.form == &form) EndDrag();
        auto it = windows_.find(&form);
        if (it != windows_.end()) Destroy(it);
    }

    std::uint32_t NativeWindowId(const Form& form) const override {
        auto it = windows_.find(const_cast<Form*>(&form));
        return it == windows_.end() || !it->second.window ? 0 : SDL_GetWindowID(it->second.window);
    }

private:
    struct Win {
        SDL_Window* window = nullptr;
        bool shaped = false;      // made as a shaped window (the region cuts it)
        bool wantedShape = false; // the form had a region when the window was made
        std::uint64_t windowSerial = 0;
        std::uint64_t composeCount = ~std::uint64_t{0};
        std::uint64_t raiseSerial = 0;
        bool shapeKnown = false;
        std::vector<RectI> shapeRects; // the region the window was cut to
        int shapeW = 0, shapeH = 0;
        bool needPresent = true;
        int state = vbNormal;
    };
    struct Drag {
        Form* form = nullptr;
        int mouseX = 0, mouseY = 0, winX = 0, winY = 0;
    };

    static SDL_DisplayMode Mode() {
        SDL_DisplayMode m{};
        if (SDL_GetDesktopDisplayMode(0, &m) != 0 || m.w <= 0 || m.h <= 0) {
            m.w = 1024;
            m.h = 768;
        }
        return m;
    }

    using Map = std::map<Form*, Win>;

    Map::iterator Create(Form& f) {
        Win w;
        Uint32 flags = SDL_WINDOW_HIDDEN;
        if (f.Borderless()) flags |= SDL_WINDOW_BORDERLESS;
        if (f.Topmost()) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
        if (!f.ShowInTaskbar()) flags |= SDL_WINDOW_SKIP_TASKBAR;
        const int pw = std::max(1, f.PixelWidth()), ph = std::max(1, f.PixelHeight());
        const int x = ToPx(f.Left()), y = ToPx(f.Top());
        w.wantedShape = f.WindowRegion().has_value();
        if (w.wantedShape) {
            w.window = SDL_CreateShapedWindow(f.Caption().c_str(), static_cast<unsigned>(std::max(0, x)),
                                              static_cast<unsigned>(std::max(0, y)), static_cast<unsigned>(pw),
                                              static_cast<unsigned>(ph), flags);
            w.shaped = w.window != nullptr;
        }
        if (!w.window) w.window = SDL_CreateWindow(f.Caption().c_str(), x, y, pw, ph, flags);
        if (!w.window) return windows_.end();
        SDL_ShowWindow(w.window);
        w.state = vbNormal;
        return windows_.emplace(&f, w).first;
    }

    void Destroy(Map::iterator it) {
        if (drag_.form == it->first) EndDrag();
        if (it->second.window) SDL_DestroyWindow(it->second.window);
        windows_.erase(it);
    }

    Form* FormOf(Uint32 windowId) {
        SDL_Window* sw = SDL_GetWindowFromID(windowId);
        if (!sw) return nullptr;
        for (auto& [form, w] : windows_)
            if (w.window == sw) return form;
        return nullptr;
    }

    void Sync(Form& f, Win& w) {
        if (f.WindowSerial() != w.windowSerial) {
            if (f.WindowRegion().has_value() != w.wantedShape) {
                // A region came or went: the window is made again of the right kind.
                SDL_DestroyWindow(w.window);
                const auto self = windows_.find(&f);
                windows_.erase(self);
                auto it = Create(f);
                if (it == windows_.end()) return;
                Sync(f, it->second);
                return;
            }
            w.windowSerial = f.WindowSerial();
            SDL_SetWindowTitle(w.window, f.Caption().c_str());
            SDL_SetWindowBordered(w.window, f.Borderless() ? SDL_FALSE : SDL_TRUE);
            SDL_SetWindowAlwaysOnTop(w.window, f.Topmost() ? SDL_TRUE : SDL_FALSE);
            SDL_SetWindowOpacity(w.window, f.Layered() ? float(f.Opacity()) / 255.0f : 1.0f);
            int cw = 0, ch = 0, cx = 0, cy = 0;
            SDL_GetWindowSize(w.window, &cw, &ch);
            const int pw = std::max(1, f.PixelWidth()), ph = std::max(1, f.PixelHeight());
            if (cw != pw || ch != ph) {
                SDL_SetWindowSize(w.window, pw, ph);
                w.needPresent = true;
            }
            SDL_GetWindowPosition(w.window, &cx, &cy);
            const int x = ToPx(f.Left()), y = ToPx(f.Top());
            if ((cx != x || cy != y) && drag_.form != &f) SDL_SetWindowPosition(w.window, x, y);
            const int state = f.WindowState();
            if (state != w.state) {
                w.state = state;
                if (state == vbMinimized)
                    SDL_MinimizeWindow(w.window);
                else if (state == vbMaximized)
                    SDL_MaximizeWindow(w.window);
                else
                    SDL_RestoreWindow(w.window);
            }
            // A move, a caption or an opacity leaves the window's pixels as they are: only a new size (above)
            // or an exposure (window events) has the whole frame sent again.
        }
        if (f.RaiseSerial() != w.raiseSerial) {
            w.raiseSerial = f.RaiseSerial();
            SDL_RaiseWindow(w.window);
        }
    }

    void Show(Form& f, Win& w) {
        const Frame& frame = f.ComposedFrame();
        if (!w.needPresent && f.ComposeCount() == w.composeCount) return;
        w.composeCount = f.ComposeCount();
        Form::FrameDamage damage = f.TakeShownDamage();
        if (w.needPresent) damage.whole = true;
        w.needPresent = false;
        if (frame.Empty()) return;
        SDL_Surface* src =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Rgba*>(frame.Data()), frame.Width(), frame.Height(), 32,
                                               frame.Width() * 4, SDL_PIXELFORMAT_RGBA32);
        if (!src) return;
        static const std::vector<RectI> kNoRegion;
        const std::vector<RectI>& region = f.WindowRegion() ? f.WindowRegion()->Rects() : kNoRegion;
        if (w.shaped &&
            (!w.shapeKnown || region != w.shapeRects || frame.Width() != w.shapeW || frame.Height() != w.shapeH)) {
            // Cutting the window again costs a pass over the whole frame: only when the region or size changed.
            w.shapeKnown = true;
            w.shapeRects = region;
            w.shapeW = frame.Width();
            w.shapeH = frame.Height();
            SDL_WindowShapeMode mode;
            mode.mode = ShapeModeBinarizeAlpha;
            mode.parameters.binarizationCutoff = 1;
            SDL_SetWindowShape(w.window, src, &mode);
        }
        if (SDL_Surface* ws = SDL_GetWindowSurface(w.window)) {
            SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
            if (damage.whole) {
                SDL_BlitSurface(src, nullptr, ws, nullptr);
                SDL_UpdateWindowSurface(w.window);
            } else {
                // Only what was composed again is converted and sent to the window.
                std::vector<SDL_Rect> rects;
                rects.reserve(damage.rects.size());
                for (const RectI& r : damage.rects) {
                    SDL_Rect sr{r.Left, r.Top, r.Width(), r.Height()};
                    SDL_Rect dr = sr;
                    SDL_BlitSurface(src, &sr, ws, &dr);
                    rects.push_back(sr);
                }
                if (!rects.empty())
                    SDL_UpdateWindowSurfaceRects(w.window, rects.data(), static_cast<int>(rects.size()));
            }
        }
        SDL_FreeSurface(src);
    }

    void FollowDrag() {
        if (!drag_.form) return;
        auto it = windows_.find(drag_.form);
        if (it == windows_.end()) {
            EndDrag();
            return;
        }
        int gx = 0, gy = 0;
        const Uint32 st = SDL_GetGlobalMouseState(&gx, &gy);
        const int x = drag_.winX + (gx - drag_.mouseX), y = drag_.winY + (gy - drag_.mouseY);
        SDL_SetWindowPosition(it->second.window, x, y);
        Moved(*drag_.form, x, y);
        if (!(st & SDL_BUTTON_LMASK)) EndDrag();
    }

    void EndDrag() {
        drag_ = Drag{};
        SDL_CaptureMouse(SDL_FALSE);
    }

    static void Moved(Form& f, int x, int y) {
        // Only a real move is written back, so positions set by code keep their exact twips.
        if (ToPx(f.Left()) != x || ToPx(f.Top()) != y)
            f.BackendMoved(float(x * kTwipsPerPixel), float(y * kTwipsPerPixel));
    }

    void Dispatch(const SDL_Event& e) {
        switch (e.type) {
        case SDL_MOUSEBUTTONDOWN: {
            Form* f = FormOf(e.button.windowID);
            if (f && VbButton(e.button.button))
                desktop_->MouseDown(*f, float(e.button.x), float(e.button.y), VbButton(e.button.button),
                                    VbShiftFromSdl(static_cast<std::uint16_t>(SDL_GetModState())));
            break;
        }
        case SDL_MOUSEBUTTONUP: {
            if (drag_.form && e.button.button == SDL_BUTTON_LEFT) {
                FollowDrag();
                EndDrag();
            }
            Form* f = FormOf(e.button.windowID);
            if (f && VbButton(e.button.button))
                desktop_->MouseUp(*f, float(e.button.x), float(e.button.y), VbButton(e.button.button),
                                  VbShiftFromSdl(static_cast<std::uint16_t>(SDL_GetModState())));
            break;
        }
        case SDL_MOUSEMOTION: {
            if (drag_.form) break;
            Form* f = FormOf(e.motion.windowID);
            if (f) {
                desktop_->MouseMove(*f, float(e.motion.x), float(e.motion.y), VbButtons(e.motion.state),
                                    VbShiftFromSdl(static_cast<std::uint16_t>(SDL_GetModState())));
                if (f->Loaded()) UpdateCursor(desktop_->HitTest(*f, float(e.motion.x), float(e.motion.y)));
            }
            break;
        }
        case SDL_MOUSEWHEEL: {
            Form* f = FormOf(e.wheel.windowID);
            if (f) {
                int mx = 0, my = 0;
                SDL_GetMouseState(&mx, &my);
                desktop_->MouseWheel(*f, float(mx), float(my), e.wheel.y);
            }
            break;
        }
        case SDL_KEYDOWN: {
            const int code = VbKeyFromSdl(e.key.keysym.sym);
            if (!code) break;
            const int shift = VbShiftFromSdl(e.key.keysym.mod);
            desktop_->KeyDown(code, shift);
            if (int ascii = KeyAsciiOfControlKey(code)) desktop_->KeyPress(ascii);
            break;
        }
        case SDL_KEYUP: {
            const int code = VbKeyFromSdl(e.key.keysym.sym);
            if (code) desktop_->KeyUp(code, VbShiftFromSdl(e.key.keysym.mod));
            break;
        }
        case SDL_TEXTINPUT:
            desktop_->TextInput(e.text.text);
            break;
        case SDL_WINDOWEVENT:
            WindowEvent(e.window);
            break;
        default:
            break;
        }
    }

    // The pointer shape of the control under the mouse (its MousePointer; text boxes show the I-beam).
    void UpdateCursor(const Control* c) {
        int pointer = c ? c->MousePointer() : vbDefault;
        if (pointer == vbDefault && c && c->Kind() == ControlKind::TextBox) pointer = vbIbeam;
        SDL_SystemCursor want = SDL_SYSTEM_CURSOR_ARROW;
        switch (pointer) {
        case vbCrosshair:
            want = SDL_SYSTEM_CURSOR_CROSSHAIR;
            break;
        case vbIbeam:
            want = SDL_SYSTEM_CURSOR_IBEAM;
            break;
        case vbHourglass:
            want = SDL_SYSTEM_CURSOR_WAIT;
            break;
        case vbSizeAll:
            want = SDL_SYSTEM_CURSOR_SIZEALL;
            break;
        case vbCustom:
            want = SDL_SYSTEM_CURSOR_HAND;
            break; // the designs' custom pointers are pointing hands
        default:
            break;
        }
        if (want == cursorShape_ && cursor_) return;
        SDL_Cursor* next = SDL_CreateSystemCursor(want);
        if (!next) return;
        SDL_SetCursor(next);
        if (cursor_) SDL_FreeCursor(cursor_);
        cursor_ = next;
        cursorShape_ = want;
    }

    void WindowEvent(const SDL_WindowEvent& we) {
        Form* f = FormOf(we.windowID);
        if (!f) return;
        Win& w = windows_[f];
        switch (we.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            w.needPresent = true;
            break;
        case SDL_WINDOWEVENT_MOVED:
            Moved(*f, we.data1, we.data2);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            w.state = vbMinimized;
            f->BackendStateChanged(vbMinimized);
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            w.state = vbMaximized;
            f->BackendStateChanged(vbMaximized);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            w.state = vbNormal;
            w.needPresent = true;
            f->BackendStateChanged(vbNormal);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (!desktop_->ModalForm() || desktop_->ModalForm() == f) desktop_->Activate(f);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            f->SendMessage(win::WM_CLOSE, 0, 0);
            break;
        default:
            break;
        }
    }

    Map windows_;
    Drag drag_;
    void* connection_ = nullptr;
    int connectionFd_ = -1;
    bool waitedOnConnection_ = false; // the last wait blocked on the connection after reading it empty
    SDL_Cursor* cursor_ = nullptr;
    SDL_SystemCursor cursorShape_ = SDL_SYSTEM_CURSOR_ARROW;
};

} // namespace

std::unique_ptr<DisplayBackend> MakeSdlDisplay(std::string* error) {
    // Frames are composed in software and copied to the window: a GPU texture behind the window surface would
    // make SDL create the window again (for OpenGL), which loses its shape.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    return std::make_unique<SdlDisplay>();
}

std::unique_ptr<DisplayBackend> ChooseDisplay(std::string_view kind, std::string* error) {
    std::string k(kind);
    const bool automatic = k.empty();
    if (k.empty()) {
        if (const char* env = std::getenv("QM_DISPLAY")) k = env;
    }
    if (k.empty()) {
        const bool haveDisplay =
            std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER");
        k = haveDisplay ? "sdl" : "headless";
    }
    if (k == "headless") return std::make_unique<HeadlessDisplay>();
    if (k == "sdl") {
        std::string why;
        auto sdl = MakeSdlDisplay(&why);
        if (sdl) return sdl;
        if (error) *error = why;
        if (automatic) return std::make_unique<HeadlessDisplay>();
        return nullptr;
    }
    if (error) *error = "unknown display kind: " + k;
    return nullptr;
}

} // namespace plat
