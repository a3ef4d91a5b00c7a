// qmrox: the table client. The hall starts it with its command line; everything else happens in the main
// window's load event and the loop.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "link/scheduler.h"
#include "platform/core/clock.h"
#include "platform/core/loop.h"
#include "platform/core/process.h"
#include "platform/core/random.h"
#include "platform/core/shell.h"
#include "platform/io/sound.h"
#include "platform/io/window_link.h"
#include "platform/platform.h"
#include "platform/ui/desktop.h"
#include "platform/ui/display.h"
#include "settle/prop_bridge.h"
#include "settle/settlement.h"
#include "window/client.h"
#include "window/main_window.h"
#include "window/small_windows.h"

int main(int argc, char** argv) {
    plat::RealClock clock;
    plat::Loop loop(clock);
    plat::Process process;
    std::vector<std::string> args(argv + 1, argv + argc);
    process.SetArguments(args);
    // Other users can read /proc/PID/cmdline: the credential and the proxy password must not stay there.
    process.SetArgvScrubber([argc, argv] {
        for (int i = 1; i < argc; ++i)
            std::memset(argv[i], 0, std::strlen(argv[i]));
    });
    plat::Random random(clock);
    plat::Shell shell;
    plat::Desktop desktop(loop, &process);
    std::string why;
    auto display = plat::ChooseDisplay("", &why);
    if (!display) {
        std::cerr << "qmrox: no display: " << why << "\n";
        return 1;
    }
    desktop.SetBackend(std::move(display));
    std::unique_ptr<plat::SoundSystem> sound = plat::MakeMixerSoundSystem();
    plat::WindowLink windows(loop);

    plat::Platform platform;
    platform.clock = &clock;
    platform.loop = &loop;
    platform.process = &process;
    platform.random = &random;
    platform.shell = &shell;
    platform.desktop = &desktop;
    platform.sound = sound.get();

    auto client = std::make_unique<qm::Client>(platform);
    qm::Client& c = *client;
    if (const char* site = std::getenv("QM_WEB_SITE"); site && *site) c.window.WebSite = site;
    qm::CreateLinkControls(c);
    c.link.Windows = &windows;
    // The window's events first; then each folder binds the hooks it answers, the window filling the rest.
    qm::WireMainForm(c);
    qm::WireSmallWindows(c);
    qm::InstallPropHooks(c);
    qm::InstallSettleHooks(c);
    qm::InstallMainWindowHooks(c);
    c.mainForm->Load();
    loop.Run();
    return 0;
}
