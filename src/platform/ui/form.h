// Stands in for a VB form (a top-level window): caption, geometry in twips, Load/Unload with default-instance
// semantics, Show/Hide, WindowState, KeyPreview, background picture, the form events, layered opacity,
// always-on-top, window region, borderless frame, window drag, the subclassable window procedure and hWnd.
//
// Threading: loop thread only.
//
// A client form derives from Form, declares its controls as members (constructed with the form or a picture box
// as container) and ends its constructor with FinishDesign(). From then on, touching the unloaded form (or one
// of its controls) loads it hidden and fires Load, as VB's default instances do. Unload fires Unload(Cancel),
// hides the window, drops run-time array elements, puts every control back to its design state and forgets the
// window procedure; the C++ objects live on, and a later touch loads the form again.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/control.h"
#include "platform/ui/font.h"
#include "platform/ui/geometry.h"
#include "platform/ui/picture.h"
#include "platform/ui/window_messages.h"

namespace plat {

class Desktop;

// WindowState values.
constexpr int vbNormal = 0;
constexpr int vbMinimized = 1;
constexpr int vbMaximized = 2;

class Form : public ControlContainer {
public:
    Form(Desktop& desktop, std::string name);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    Desktop& GetDesktop() const { return desktop_; }
    const std::string& Name() const { return name_; }

    // Ends the window design: the design state is saved; later touches load the form.
    void FinishDesign();
    bool Designing() const { return designing_; }

    // ---- lifecycle ----
    void Load();   // loads (fires Load) if not loaded; the form stays hidden
    void Unload(); // fires Unload(Cancel); when not cancelled the form unloads
    bool Loaded() const { return loaded_; }
    // Loads if needed, shows, fires Resize the first time after a load, then activates (Activate).
    void Show();
    void Hide();
    bool Visible() const;
    void SetVisible(bool v);
    // Loads the form if it is unloaded and design has finished (what every property access does).
    void EnsureLoaded();

    // ---- properties ----
    const std::string& Caption() const;
    void SetCaption(std::string text);
    const std::string& Tag() const;
    void SetTag(std::string tag);
    // Position and size of the window on the screen, in twips; read back exactly as set. Changing the size fires
    // Resize (when loaded).
    float Left() const;
    float Top() const;
    float Width() const;
    float Height() const;
    void SetLeft(float v);
    void SetTop(float v);
    void SetWidth(float v);
    void SetHeight(float v);
    void Move(float left, std::optional<float> top = {}, std::optional<float> width = {},
              std::optional<float> height = {});
    // Client size in the form's ScaleMode units (twips by default); the window has no frame of ours to subtract.
    float ScaleWidth() const override;
    float ScaleHeight() const override;
    // Client size in pixels (the frame the compositor draws).
    int PixelWidth() const;
    int PixelHeight() const;

    bool Enabled() const;
    void SetEnabled(bool on);
    // 0 normal, 1 minimised, 2 maximised; a change fires Resize.
    int WindowState() const;
    void SetWindowState(int state);
    bool KeyPreview() const;
    void SetKeyPreview(bool on);
    // The background picture, drawn unstretched at the top left over BackColor.
    const plat::Picture& Picture() const;
    void SetPicture(plat::Picture pic);
    Color BackColor() const;
    void SetBackColor(Color c);
    const plat::Font& Font() const;
    void SetFont(const plat::Font& f);
    void SetFontSize(float points);
    float FontSize() const;
    const plat::Picture& Icon() const;
    void SetIcon(plat::Picture pic);
    // No system frame (BorderStyle 0).
    bool Borderless() const;
    void SetBorderless(bool on);
    bool ShowInTaskbar() const;
    void SetShowInTaskbar(bool on);

    // Whole-window opacity of a layered window (SetLayeredWindowAttributes LWA_ALPHA). Values outside 0..255
    // are the run-time error 6 (overflow), and the opacity stays as it was.
    void SetOpacity(int alpha);
    int Opacity() const;
    bool Layered() const;
    // Topmost band on/off (SetWindowPos HWND_TOPMOST / HWND_NOTOPMOST); switching it on also raises the window.
    void SetTopmost(bool on);
    bool Topmost() const;
    // Raises the window above the others of its band.
    void BringToFront();
    // The window region (SetWindowRgn): pixels outside it are not part of the window. Empty optional: no region.
    void SetWindowRegion(std::optional<Region> region);
    const std::optional<Region>& WindowRegion() const;
    // Starts moving the window with the mouse, as the caption's drag does; ends when the button is released.
    void BeginWindowDrag();

    // ---- drawing surface (AutoRedraw) ----
    // Draws (part of) a picture onto the form's surface; values in the form's scale units (twips by default).
    void PaintPicture(const plat::Picture& pic, float x1, float y1, std::optional<float> width1 = {},
                      std::optional<float> height1 = {}, std::optional<float> x2 = {}, std::optional<float> y2 = {},
                      std::optional<float> width2 = {}, std::optional<float> height2 = {});
    void Cls();
    // Colour (BGR) of the form's surface (back colour, picture, painted pictures) at (x, y) in scale units; -1
    // outside. This is what the bubble windows read to cut their regions.
    Color Point(float x, float y) const;

    // ---- focus ----
    Control* ActiveControl() const { return activeControl_; }

    // ---- window procedure ----
    // The native handle (hWnd): nonzero while loaded, new at every load.
    Long hWnd() const;
    // Replaces the window procedure and returns the previous one (SetWindowLong GWL_WNDPROC).
    WndProc SetWindowProc(WndProc proc);
    const WndProc& WindowProc() const { return wndProc_; }
    // The built-in procedure: WM_SYSCOMMAND (minimise, restore, drag-move, close) and WM_CLOSE; others give 0.
    long DefWindowProc(unsigned msg, long wParam, long lParam);
    // Runs the current procedure now (SendMessage).
    long SendMessage(unsigned msg, long wParam, long lParam);
    // Queues the message for the current procedure at the next pump (PostMessage); false when not loaded.
    bool PostMessage(unsigned msg, long wParam, long lParam);

    // ---- events ----
    std::function<void()> OnLoad, OnActivate, OnDeactivate, OnResize;
    std::function<void(int& cancel)> OnUnload;
    std::function<void(int&keyCode, int shift)> OnKeyDown, OnKeyUp;
    std::function<void(int& keyAscii)> OnKeyPress;
    std::function<void(int button, int shift, float x, float y)> OnMouseDown, OnMouseUp, OnMouseMove;
    std::function<void()> OnClick, OnDblClick;

    // ---- composition ----
    // True when something drawn changed since the last compose.
    bool NeedsCompose() const { return wholeDamage_ || !damage_.empty(); }
    // The whole frame is to be composed again.
    void Invalidate() { wholeDamage_ = true; }
    // Only this rectangle (form pixels) is to be composed again.
    void Damage(const RectI& r);
    // The composed frame, composed again only where something changed.
    const Frame& ComposedFrame();
    // What changed in the composed frame since the display last took it: whole, or these rectangles.
    struct FrameDamage {
        bool whole = false;
        std::vector<RectI> rects;
    };
    FrameDamage TakeShownDamage();
    // How many times the frame was composed (tests: an idle form is not recomposed).
    std::uint64_t ComposeCount() const { return composeCount_; }
    // Writes the composed frame as a PNG (tests and for looking at the program).
    bool SaveFramePng(const std::string& path);

    // Every control on the form (any depth), in creation order.
    std::vector<Control*> Controls() const;

    Form& OwnerForm() override { return *this; }
    RectI ClientRectOnForm() const override { return {0, 0, PixelWidth(), PixelHeight()}; }

    // ---- used by the desktop and the control layer ----
    void SetActiveControl(Control* c) { activeControl_ = c; }
    void RegisterControl(Control* c);
    void UnregisterControl(Control* c);
    void RegisterArray(ControlArrayBase* a);
    void UnregisterArray(ControlArrayBase* a);
    // The backend moved the window (drag) or the window manager changed its state: no Resize for a move.
    void BackendMoved(float leftTwips, float topTwips);
    void BackendStateChanged(int state);
    // The surface (back colour + picture + painted pictures), made on demand.
    const Frame* Surface() const { return hasSurface_ ? &surface_ : nullptr; }
    void FireMouseDown(int button, int shift, float x, float y);
    void FireMouseUp(int button, int shift, float x, float y);
    void FireMouseMove(int button, int shift, float x, float y);
    void FireClick();
    void FireDblClick();
    void FireKeyDown(int& keyCode, int shift);
    void FireKeyUp(int& keyCode, int shift);
    void FireKeyPress(int& keyAscii);
    void FireActivate();
    void FireDeactivate();
    // Incremented for every change the display backend must reflect (caption, geometry, flags, region, ...).
    std::uint64_t WindowSerial() const { return windowSerial_; }
    // Incremented when the window should be raised above the others (BringToFront, SetTopmost(true)).
    std::uint64_t RaiseSerial() const { return raiseSerial_; }

private:
    struct Props {
        std::string caption;
        std::string tag;
        float left = 0, top = 0, width = 4800, height = 3600;
        bool enabled = true;
        int windowState = vbNormal;
        bool keyPreview = false;
        plat::Picture picture;
        Color backColor = kButtonFace;
        plat::Font font;
        plat::Picture icon;
        bool borderless = false;
        bool showInTaskbar = true;
        int opacity = 255;
        bool layered = false;
        bool topmost = false;
        std::optional<Region> region;
        ScaleMode scaleMode = ScaleMode::Twips;
    };
    void Touch() const { const_cast<Form*>(this)->EnsureLoaded(); }
    // The window changed (caption, position, flags, ...); what the frame shows is damaged separately.
    void WindowChanged() { ++windowSerial_; }
    void SizeChanged(float oldW, float oldH);
    void EnsureSurface() const;
    void ResetSurface();

    Desktop& desktop_;
    std::string name_;
    Props p_, design_;
    bool designing_ = true;
    bool loaded_ = false;
    bool loading_ = false;
    bool visible_ = false;
    bool shownSinceLoad_ = false;
    Long hwnd_ = 0;
    WndProc wndProc_;
    Control* activeControl_ = nullptr;
    std::vector<Control*> controls_;
    std::vector<ControlArrayBase*> arrays_;
    bool wholeDamage_ = true;
    std::vector<RectI> damage_;
    FrameDamage shown_{true, {}};
    std::uint64_t composeCount_ = 0;
    std::uint64_t windowSerial_ = 1;
    std::uint64_t raiseSerial_ = 0;
    // Posted messages hold a weak reference and the load generation, so they die with the window.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::uint64_t alive_token_ = 0;
    Frame frame_;
    mutable Frame surface_;
    mutable bool hasSurface_ = false;
};

} // namespace plat
