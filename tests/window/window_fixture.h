// A client on the test platform with a headless desktop of a chosen screen size, a stand-in hall, recorded message
// boxes with their titles, and the scriptable plug-in when a test makes it active.
#pragma once
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/client.h"
#include "link/hall_link.h"
#include "link/link_fixture.h"
#include "link/scheduler.h"
#include "platform/core/shell.h"
#include "platform/io/window_link.h"
#include "platform/ui/desktop.h"
#include "platform/ui/display.h"
#include "support/scripted_plugin.h"
#include "support/test_client.h"
#include "table/packet.h"
#include "table/table_fixture.h"
#include "window/main_window.h"
#include "window/small_windows.h"

namespace qm::test {

struct Shown {
    std::string text, title;
};

class WindowTest : public ::testing::Test {
protected:
    explicit WindowTest(int screenW = 1280, int screenH = 1024) {
        dir = fake.folder;
        fake.process.SetScreenSize(screenW, screenH);
        fake.desktop.SetBackend(std::make_unique<plat::HeadlessDisplay>(screenW, screenH));
        display = static_cast<plat::HeadlessDisplay*>(&fake.desktop.Backend());
        fake.desktop.SetMessageBoxHandler([this](const std::string& text, const std::string& title, int) {
            boxes.push_back({text, title});
            return plat::vbOK;
        });
        client = std::make_unique<Client>(fake.platform);
        client->window.InstanceName = "qmrox-test-" + dir.filename().string();
    }
    ~WindowTest() override {
        plugin.reset();
        hall.reset();
        client.reset();
    }

    Client& C() { return *client; }
    MainForm& F() { return *client->mainForm; }

    void OpenHall(const std::string& caption = "Ombrel山庄") {
        hall = std::make_unique<plat::MessageWindow>(*fake.windows, caption, [this](unsigned msg, long w, long) {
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

    // The scriptable plug-in made active; its record of SetKeyDown calls as key codes.
    void ActivatePlugin() { plugin = std::make_unique<ScriptedPlugin>(C(), dir); }
    std::vector<int> PropKeys() {
        std::vector<int> out;
        if (!plugin) return out;
        for (const std::string& call : plugin->CallsOf("SetKeyDown"))
            out.push_back(std::stoi(call.substr(call.find(' ') + 1)));
        return out;
    }

    TestPlatform fake;
    plat::RecordingShell& shell = fake.shell;
    plat::HeadlessDisplay* display = nullptr;
    std::filesystem::path dir;
    std::unique_ptr<plat::MessageWindow> hall;
    std::vector<std::pair<unsigned, long>> hallGot;
    std::vector<Shown> boxes;
    std::unique_ptr<Client> client;
    std::unique_ptr<ScriptedPlugin> plugin;
};

} // namespace qm::test
