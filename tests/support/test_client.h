// A client built on the platform's test services (test_platform.h) exactly as the program builds it, loaded on a
// headless display.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/client.h"
#include "link/scheduler.h"
#include "platform/ui/display.h"
#include "support/test_platform.h"

namespace qm::test {

// The command line a hall gives: account, credential, a server nobody listens at, the room, a direct link.
inline std::vector<std::string> TestLaunchLine() {
    return {"me$pw$127.0.0.1$9$room$0$"};
}

// Loads the main window as main() does, on a screen of the given size (1024 x 768 lays the table out at full
// scale, 800 x 600 at 0.78125) and the test command line; then the link stands idle (the scheduler off, the
// socket closed) until the test connects or ticks it itself. The hall that started it stands by.
inline void LoadLikeTheProgram(Client& c, TestPlatform& fake, int screenW = 1024, int screenH = 768) {
    fake.process.SetScreenSize(screenW, screenH);
    fake.desktop.SetBackend(std::make_unique<plat::HeadlessDisplay>(screenW, screenH));
    c.window.InstanceName = "qmrox-test-" + fake.folder.filename().string();
    fake.process.SetArguments(TestLaunchLine());
    c.mainForm->Load();
    TimerBong(c).SetEnabled(false);
    c.link.LoginTaskOn = false;
    Winsock1(c).Close();
    fake.boxes.clear();
    fake.OpenHall(c.window.HallTitle);
}

// A client built on the test services `Fake` (a TestPlatform, or one that adds to it) and loaded.
template <class Fake> class ClientOn : public ::testing::Test {
protected:
    explicit ClientOn(int screenW = 1024, int screenH = 768) { LoadLikeTheProgram(c, fake, screenW, screenH); }
    Fake fake;
    // The client holds two 34 KB rings: keep it off the stack.
    std::unique_ptr<Client> client = std::make_unique<Client>(fake.platform);
    Client& c = *client;
    MainForm& F() { return *client->mainForm; }
};

class ClientTest : public ClientOn<TestPlatform> {
protected:
    using ClientOn::ClientOn;
};

} // namespace qm::test
