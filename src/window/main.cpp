// qmrox: the table client. The hall starts it with its command line; everything else happens in the main
// window's load event and the loop.
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "client/client.h"
#include "platform/core/clock.h"
#include "platform/core/loop.h"
#include "platform/core/process.h"
#include "platform/core/random.h"
#include "platform/core/shell.h"
#include "platform/io/http_fetch.h"
#include "platform/io/sound.h"
#include "platform/io/window_link.h"
#include "platform/platform.h"
#include "platform/ui/desktop.h"
#include "platform/ui/display.h"
#include "window/run_client.h"

int main(int argc, char** argv) {
    plat::RealClock clock;
    plat::Loop loop(clock);
    plat::Process process;
    process.SetArguments(std::vector<std::string>(argv + 1, argv + argc));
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
    std::unique_ptr<plat::SoundSystem> sound = plat::MakeMixerSoundSystem(&loop);
    plat::WindowLink windows(loop);
    plat::HttpFetcher http(loop);
    plat::Platform platform{&clock, &loop, &process, &random, &shell, &desktop, sound.get(), &windows, &http};

    // The client holds two 34 KB rings: off the stack. Built inside the run, so that the end signals and the last
    // catch cover its construction too.
    std::unique_ptr<qm::Client> client;
    return qm::RunClient(platform, [&]() -> qm::Client& {
        client = std::make_unique<qm::Client>(platform);
        return *client;
    });
}
