// A client with its main window on a headless desktop of a chosen screen size, the link's controls, a private
// window-message channel with a stand-in hall, recorded message boxes and plug-in key calls, and the window's
// events wired as the program wires them.
#pragma once
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "link/hall_link.h"
#include "link/link_fixture.h"
#include "link/scheduler.h"
#include "platform/core/shell.h"
#include "platform/io/window_link.h"
#include "platform/ui/desktop.h"
#include "platform/ui/display.h"
#include "table/packet.h"
#include "table/table_fixture.h"
#include "window/client.h"
#include "window/main_window.h"
#include "window/small_windows.h"

namespace qm::test {

struct Shown {
    std::string text, title;
};

class WindowTest : public ::testing::Test {
protected:
    explicit WindowTest(int screenW = 1280, int screenH = 1024) {
        static std::atomic<int> counter{0};
        const std::string tag = std::to_string(::getpid()) + "-" + std::to_string(counter++);
        dir = std::filesystem::temp_directory_path() / ("qm-window-test-" + tag);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        fake.process.SetProgramFolder(dir);
        fake.process.SetScreenSize(screenW, screenH);
        fake.desktop.SetBackend(std::make_unique<plat::HeadlessDisplay>(screenW, screenH));
        display = static_cast<plat::HeadlessDisplay*>(&fake.desktop.Backend());
        fake.desktop.SetMessageBoxHandler([this](const std::string& text, const std::string& title, int) {
            boxes.push_back({text, title});
            return plat::vbOK;
        });
        fake.platform.shell = &shell;
        client = std::make_unique<Client>(fake.platform);
        Client& cl = *client;
        cl.window.InstanceName = "qmrox-test-" + tag;
        CreateLinkControls(cl);
        windows = std::make_unique<plat::WindowLink>(fake.loop, dir / "wm");
        cl.link.Windows = windows.get();
        cl.link.Hooks.PropState = [this] { return propState; };
        cl.link.Hooks.PropSetKeyDown = [this](int key) { propKeys.push_back(key); };
        // As the program wires them: the window's events, the small windows', then the window's hooks.
        WireMainForm(cl);
        WireSmallWindows(cl);
        InstallMainWindowHooks(cl);
    }
    ~WindowTest() override {
        fake.process.ReleaseSingleInstance();
        hall.reset();
        client.reset();
        windows.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    Client& C() { return *client; }
    MainForm& F() { return *client->mainForm; }

    void OpenHall(const std::string& caption = "Ombrel山庄") {
        hall = std::make_unique<plat::MessageWindow>(*windows, caption, [this](unsigned msg, long w, long) {
            hallGot.push_back({msg, w});
            return 0L;
        });
    }
    // Loads the main window with the line; false when the program ended.
    bool Start(std::vector<std::string> args) {
        fake.process.SetArguments(std::move(args));
        try {
            F().Load();
        } catch (const plat::ProcessEnded&) {
            return false;
        }
        return true;
    }
    std::vector<Packet> Queued() {
        std::vector<Packet> out;
        Packet p;
        while (TakeQueuedPacket(C(), p))
            out.push_back(p);
        return out;
    }
    static int Arg(const Packet& p, int j) { return static_cast<std::int16_t>((p[8 + 2 * j] << 8) | p[9 + 2 * j]); }

    TablePlatform fake;
    plat::RecordingShell shell;
    plat::HeadlessDisplay* display = nullptr;
    std::filesystem::path dir;
    std::unique_ptr<plat::WindowLink> windows;
    std::unique_ptr<plat::MessageWindow> hall;
    std::vector<std::pair<unsigned, long>> hallGot;
    std::vector<Shown> boxes;
    std::vector<int> propKeys;
    int propState = 0;
    std::unique_ptr<Client> client;
};

} // namespace qm::test
