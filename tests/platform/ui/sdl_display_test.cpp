/*
 * Tests the SDL display at two levels. The dummy-driver tests push synthetic events into SDL's
 * queue and pump the loop, then look at the control events, window state and compose counts that
 * result. The last test starts a private Xvfb server, shows real windows on it and compares a
 * screenshot of the root window with the frame the form composed. Both levels choose the driver
 * through environment variables, which have to be set before the display is made.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "missing_tool.h"
#include "showcase_form.h"
#include "ui_fixture.h"

extern char** environ;

namespace {

using uitest::ShowcaseForm;

// SDL's dummy video driver: real SDL windows and events without a screen.
struct SdlDummyTest : uitest::UiFixture {
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        std::string why;
        auto sdl = plat::MakeSdlDisplay(&why);
        // Skipping in SetUp also skips the test body, but TearDown still runs and puts the
        // headless display in place.
        if (!sdl) GTEST_SKIP() << "SDL video unavailable: " << why;
        desktop.SetBackend(std::move(sdl));
    }
    void TearDown() override { desktop.SetBackend(std::make_unique<plat::HeadlessDisplay>()); }

    // Gives 0 while the form has no window, so tests look the id up only after Show and a pump.
    Uint32 WindowOf(const plat::Form& f) { return desktop.Backend().NativeWindowId(f); }

    // Coordinates are pixels inside the window. The event is copied into SDL's queue and has no
    // effect until the loop is pumped.
    void PushButton(Uint32 win, Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = win;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    // Queues a press and its release. No text event comes with them, so typed characters have to
    // be sent through PushText.
    void PushKey(Uint32 win, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = win;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = sym;
        SDL_PushEvent(&e);
        e.type = SDL_KEYUP;
        e.key.state = SDL_RELEASED;
        SDL_PushEvent(&e);
    }
    void PushText(Uint32 win, const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = win;
        // SDL's text field is a fixed array; longer input is cut to fit and stays null-terminated.
        SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
        SDL_PushEvent(&e);
    }
    void PushWindowEvent(Uint32 win, Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = win;
        e.window.event = event;
        SDL_PushEvent(&e);
    }
};

TEST_F(SdlDummyTest, VisibleLoadedFormsHaveWindows) {
    ShowcaseForm f(desktop);
    loop.Pump();
    EXPECT_EQ(WindowOf(f), 0u) << "a loaded hidden form has no window";
    f.Show();
    loop.Pump();
    EXPECT_NE(WindowOf(f), 0u);
    f.Hide();
    loop.Pump();
    EXPECT_EQ(WindowOf(f), 0u);
    f.Show();
    loop.Pump();
    f.Unload();
    // Unlike Show and Hide above, Unload is checked without a pump: the window must be gone as
    // soon as it returns.
    EXPECT_EQ(WindowOf(f), 0u);
    EXPECT_EQ(process.ScreenWidth(), desktop.ScreenWidth()) << "the backend reports the screen size";
}

TEST_F(SdlDummyTest, SdlInputBecomesControlEvents) {
    ShowcaseForm f(desktop);
    plat::TextBox txt(f, "txt");
    txt.Move(10, 150, 100, 24);
    // Lets the form see the keys even though the text box has the focus when they arrive.
    f.SetKeyPreview(true);
    std::vector<std::string> log;
    f.button.OnClick = [&] { log.push_back("cmdOk.Click"); };
    f.OnKeyDown = [&](int& k, int) { log.push_back("Form.KeyDown" + std::to_string(k)); };
    f.Show();
    loop.Pump();
    const Uint32 win = WindowOf(f);
    ASSERT_NE(win, 0u);
    PushButton(win, SDL_MOUSEBUTTONDOWN, 260, 165);
    PushButton(win, SDL_MOUSEBUTTONUP, 262, 166);
    PushButton(win, SDL_MOUSEBUTTONDOWN, 20, 160); // into the text box: it takes the focus
    PushButton(win, SDL_MOUSEBUTTONUP, 20, 160);
    // Sent after the click because text goes to the focused control. The later Backspace removes
    // the "k", leaving "麻将o".
    PushText(win, "麻将ok");
    PushKey(win, SDLK_F2);
    PushKey(win, SDLK_BACKSPACE);
    loop.Pump();
    // F2 is 113, one above F1's 112, and Backspace is 8. The text event itself adds no KeyDown.
    EXPECT_EQ(log, (std::vector<std::string>{"cmdOk.Click", "Form.KeyDown113", "Form.KeyDown8"}));
    EXPECT_EQ(txt.Text(), "麻将o");
}

TEST_F(SdlDummyTest, MinimiseAndRestoreFromTheWindowFireResize) {
    ShowcaseForm f(desktop);
    std::vector<int> states;
    f.OnResize = [&] { states.push_back(f.WindowState()); };
    f.Show();
    loop.Pump();
    // Drops whatever Show reported, so that only the two window events are counted.
    states.clear();
    const Uint32 win = WindowOf(f);
    PushWindowEvent(win, SDL_WINDOWEVENT_MINIMIZED);
    // Pumped separately so that each event is handled before the next is queued and the handler
    // sees both states.
    loop.Pump();
    PushWindowEvent(win, SDL_WINDOWEVENT_RESTORED);
    loop.Pump();
    EXPECT_EQ(states, (std::vector<int>{plat::vbMinimized, plat::vbNormal}));
}

TEST_F(SdlDummyTest, ClosingTheWindowGoesThroughTheWindowProcedure) {
    ShowcaseForm f(desktop);
    f.Show();
    loop.Pump();
    std::vector<unsigned> seen;
    // Declared before the hook because the lambda captures it by reference; it is assigned when
    // SetWindowProc returns, before any message is pumped.
    plat::WndProc old;
    old = f.SetWindowProc([&](unsigned m, long w, long l) {
        seen.push_back(m);
        // Passing the message on is what lets the close go ahead and unload the form.
        return old(m, w, l);
    });
    PushWindowEvent(WindowOf(f), SDL_WINDOWEVENT_CLOSE);
    loop.Pump();
    EXPECT_EQ(seen, (std::vector<unsigned>{plat::win::WM_CLOSE}));
    EXPECT_FALSE(f.Loaded());
}

TEST_F(SdlDummyTest, AnIdleWindowIsNotComposedAgain) {
    ShowcaseForm f(desktop);
    f.Show();
    loop.Pump();
    const auto n = f.ComposeCount();
    for (int i = 0; i < 50; ++i)
        loop.Pump();
    EXPECT_EQ(f.ComposeCount(), n);
    f.label.SetCaption("变了");
    loop.Pump();
    // One changed caption costs exactly one composition, however the pump is arranged inside.
    EXPECT_EQ(f.ComposeCount(), n + 1);
}

// ---------------------------------------------------------------- under Xvfb

// Runs a program with a time limit; its exit status, or -1.
int RunBounded(std::vector<std::string> argv, int limitMs) {
    // The pointers refer to the strings in argv, which must stay unchanged until the spawn; the
    // list ends with the null pointer that exec requires.
    std::vector<char*> args;
    for (auto& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    int status = 0;
    // With WNOHANG, 0 means the child is still running. Any other result ends the loop, normally
    // with the child already reaped.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            kill(pid, SIGKILL);
            // Collects the killed child so that no zombie is left behind.
            waitpid(pid, &status, 0);
            return -1;
        }
        // With no descriptors, poll is just a 10 ms sleep between checks.
        poll(nullptr, 0, 10);
    }
    // A child ended by a signal has no exit status and also counts as -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// An Xvfb server of its own on a free display number, ended with the test.
class Xvfb {
public:
    // Lets the server pick its own display number: -displayfd makes Xvfb write the number and a
    // newline to the pipe once it is ready. Waiting for that newline therefore both finds the
    // display and confirms the start. On failure it returns false with the reason in `why`.
    bool Start(std::string& why) {
        int fds[2];
        if (pipe(fds) != 0) return why = "pipe", false;
        std::vector<std::string> argv = {
            "Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "800x600x24", "-nolisten", "tcp"};
        std::vector<char*> args;
        for (auto& a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // The child needs only the write end, which it inherits under the same descriptor number
        // that was put on its command line.
        posix_spawn_file_actions_addclose(&fa, fds[0]);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        const int rc = posix_spawnp(&pid_, "Xvfb", &fa, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        // The parent must drop its copy of the write end; otherwise read would not see end of file
        // when the server dies early.
        close(fds[1]);
        if (rc != 0) {
            close(fds[0]);
            // Zero tells the destructor that there is no process to stop. After a timeout pid_
            // stays set, so a server that started but did not answer is still ended.
            pid_ = 0;
            return why = "Xvfb is not installed", false;
        }
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Waits in slices of 100 ms for up to 10 s and collects the number piece by piece, since
        // one read need not deliver the whole line.
        while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
            if (poll(&p, 1, 100) <= 0) continue;
            char buf[16];
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, static_cast<std::size_t>(n));
        }
        close(fds[0]);
        if (number.find('\n') == std::string::npos) return why = "Xvfb did not start within 10 s", false;
        // For example, "1\n" becomes ":1".
        display_ = ":" + number.substr(0, number.find('\n'));
        return true;
    }
    ~Xvfb() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = 0;
    std::string display_;
};

TEST(SdlXvfbTest, RealWindowScreenshotShowsTheForm) {
    // Both tools are looked up through the shell first, so a missing one is reported as such and
    // not as a failed screenshot.
    if (RunBounded({"sh", "-c", "command -v Xvfb >/dev/null && command -v import >/dev/null"}, 5000) != 0)
        QM_MISSING_TOOL("Xvfb or ImageMagick import is missing; install xvfb and imagemagick to run this test");
    // Declared before the desktop and thus destroyed after it, so the server is still running
    // while the display is taken down.
    Xvfb x;
    std::string why;
    ASSERT_TRUE(x.Start(why)) << why;
    setenv("DISPLAY", x.Display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    // SDL video stays up for the process (counted once per display made): started by an earlier test with the
    // dummy driver, it would not see Xvfb.
    SDL_Quit();

    plat::ManualClock clock;
    plat::Loop loop{clock};
    plat::Process process;
    plat::Desktop desktop{loop, &process};
    auto sdl = plat::MakeSdlDisplay(&why);
    ASSERT_TRUE(sdl) << why;
    desktop.SetBackend(std::move(sdl));
    // Matches the 800x600 screen given to Xvfb, which shows that SDL is connected to this server.
    EXPECT_EQ(desktop.ScreenWidth(), 800);
    {
        ShowcaseForm f(desktop);
        f.SetBorderless(true);
        // Positions are in twips, 15 to the pixel, so the form starts at pixel (40, 30); the
        // lookups in the screenshot below add that offset.
        f.Move(40 * 15, 30 * 15);
        f.Show();
        // A shaped, topmost, half-transparent bubble: only its region is part of the window.
        uitest::TestForm bubble(desktop, "Bubble");
        bubble.SetBorderless(true);
        bubble.SetBackColor(plat::RGB(255, 0, 0));
        bubble.Move(500 * 15, 50 * 15, 100 * 15, 100 * 15);
        bubble.FinishDesign();
        // The region keeps the left 50 of 100 pixels. With the bubble at x = 500, screen column
        // 520 is inside and 580 outside.
        bubble.SetWindowRegion(plat::Region(plat::RectI{0, 0, 50, 100}));
        bubble.SetTopmost(true);
        bubble.SetOpacity(200);
        bubble.Show();
        const auto shot = uitest::OutputDir() / "xvfb_screenshot.png";
        // Pump until the window is mapped and painted: bounded by a real-time limit.
        SDL_Surface* s = nullptr;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < until) {
            for (int i = 0; i < 5; ++i)
                loop.Pump();
            f.Invalidate(); // paint again in case the first frame arrived before the map
            loop.Pump();
            if (RunBounded({"import", "-display", x.Display(), "-window", "root", shot.string()}, 10000) != 0) continue;
            // Frees the shot of the previous round; the last one is kept for the checks after the
            // loop.
            if (s) SDL_FreeSurface(s);
            SDL_Surface* raw = IMG_Load(shot.string().c_str());
            // This format puts the bytes in the order R, G, B, A on any machine, which the offsets
            // below rely on.
            s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
            if (raw) SDL_FreeSurface(raw);
            // Waits for both windows: the blue byte at form pixel (20, 20), which is screen pixel
            // (60, 50), and the red byte of the bubble at (520, 100). If the time runs out, the
            // loop simply ends and the checks below report what is wrong.
            if (s && static_cast<const Uint8*>(s->pixels)[(30 + 20) * s->pitch + (40 + 20) * 4 + 2] == 200 &&
                static_cast<const Uint8*>(s->pixels)[100 * s->pitch + 520 * 4] == 255)
                break;
            poll(nullptr, 0, 50);
        }
        ASSERT_NE(s, nullptr) << "no screenshot";
        // Takes form pixels and adds the form's screen position. Alpha is set to 255 because a
        // screenshot carries only the visible colour.
        auto at = [&](int fx, int fy) {
            const Uint8* p = static_cast<const Uint8*>(s->pixels) + (30 + fy) * s->pitch + (40 + fx) * 4;
            return plat::Rgba{p[0], p[1], p[2], 255};
        };
        EXPECT_EQ(at(20, 20), (plat::Rgba{0, 0, 200, 255})) << "blue picture";
        // The transparent half of the GIF must let the blue picture behind it show through.
        EXPECT_EQ(at(90, 70), (plat::Rgba{0, 0, 200, 255})) << "transparent GIF half";
        EXPECT_EQ(at(112, 70), (plat::Rgba{0, 180, 0, 255})) << "opaque GIF half";
        EXPECT_EQ(at(5, 5), (plat::Rgba{255, 255, 255, 255})) << "form back colour";
        const plat::Frame& frame = f.ComposedFrame();
        int differ = 0;
        for (int y = 0; y < frame.Height(); ++y)
            for (int xx = 0; xx < frame.Width(); ++xx) {
                const plat::Rgba a = frame.Pixel(xx, y), b = at(xx, y);
                // Compares only the colour channels and counts the mismatches, so a bad frame
                // gives one failure with a number instead of one per pixel.
                differ += (a.r != b.r || a.g != b.g || a.b != b.b) ? 1 : 0;
            }
        EXPECT_EQ(differ, 0) << "the window shows exactly the composed frame";
        auto screen = [&](int sx, int sy) {
            const Uint8* p = static_cast<const Uint8*>(s->pixels) + sy * s->pitch + sx * 4;
            return plat::Rgba{p[0], p[1], p[2], 255};
        };
        // The red stays at 255 despite the opacity of 200: no compositing manager runs on this
        // server, so nothing blends the window.
        EXPECT_EQ(screen(520, 100).r, 255) << "inside the bubble's region";
        EXPECT_EQ(screen(520, 100).g, 0);
        EXPECT_EQ(screen(580, 100), (plat::Rgba{0, 0, 0, 255})) << "outside the region: the root window shows";
        SDL_FreeSurface(s);
    }
    // The block above has ended, so both forms are already destroyed when the SDL display is
    // replaced.
    desktop.SetBackend(std::make_unique<plat::HeadlessDisplay>());
}

} // namespace
