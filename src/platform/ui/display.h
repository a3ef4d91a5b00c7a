// Stands in for the real screen: the display backend that shows forms' frames and feeds input to the desktop.
// Headless (no window; frames on request) for tests; SDL2 (one SDL window per visible top-level form) for the
// program. Chosen at start-up; the backend hooks into plat::Loop through SetInputHook/SetRepaintHook.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/loop.h"

namespace plat {

class Desktop;
class Form;

class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;
    virtual const char* Name() const = 0;
    virtual bool Headless() const = 0;
    // Called once by Desktop::SetBackend.
    virtual void Attach(Desktop& desktop) { desktop_ = &desktop; }
    // Screen size in pixels.
    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;
    // Input hook: turns pending window-system events into desktop input. Must not block.
    virtual void PollInput() = 0;
    // Asked before the idle loop blocks: the descriptor that becomes readable when input arrives, or
    // Loop::kInputQueued, Loop::kNoInput, Loop::kInputPolled (see Loop::SetInputWaitHook).
    virtual int InputWaitFd() { return Loop::kInputPolled; }
    // Repaint hook: brings the windows in line with the forms and presents the frames that changed.
    virtual void Present() = 0;
    // Moves the form's window with the mouse until its button is released.
    virtual void BeginDrag(Form& form) = 0;
    // The form unloaded or is being destroyed: its window goes.
    virtual void FormGone(Form& form) = 0;
    // The window system's id of the form's window (SDL_GetWindowID); 0 when it has none (tests, diagnostics).
    virtual std::uint32_t NativeWindowId(const Form& form) const {
        (void)form;
        return 0;
    }

protected:
    Desktop* desktop_ = nullptr;
};

// No window. Frames are composed only when a test asks (Form::ComposedFrame). Records window drags.
class HeadlessDisplay final : public DisplayBackend {
public:
    explicit HeadlessDisplay(int screenWidth = 1280, int screenHeight = 1024)
        : screenW_(screenWidth), screenH_(screenHeight) {}
    const char* Name() const override { return "headless"; }
    bool Headless() const override { return true; }
    int ScreenWidth() const override { return screenW_; }
    int ScreenHeight() const override { return screenH_; }
    void PollInput() override {}
    int InputWaitFd() override { return Loop::kNoInput; }
    void Present() override {}
    void BeginDrag(Form& form) override {
        ++dragCount_;
        lastDragged_ = &form;
    }
    void FormGone(Form& form) override {
        if (lastDragged_ == &form) lastDragged_ = nullptr;
    }
    int DragCount() const { return dragCount_; }
    Form* LastDragged() const { return lastDragged_; }

private:
    int screenW_, screenH_;
    int dragCount_ = 0;
    Form* lastDragged_ = nullptr;
};

// The SDL2 backend; nullptr (and the reason in *error) when SDL video cannot start.
std::unique_ptr<DisplayBackend> MakeSdlDisplay(std::string* error = nullptr);
// "headless", "sdl", or "" for SDL when a display is available (DISPLAY or WAYLAND_DISPLAY set) and headless
// otherwise. The environment variable QM_DISPLAY, when set, overrides an empty kind.
std::unique_ptr<DisplayBackend> ChooseDisplay(std::string_view kind = "", std::string* error = nullptr);

} // namespace plat
