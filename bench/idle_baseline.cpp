// The baselines of the idle figures, each a process of its own for the bench script to watch:
//   window  an SDL window that blocks in SDL_WaitEvent (what a window that waits costs: nothing)
//   tick    the platform loop with the SDL display, one shown form and a 50 ms timer (the scheduler tick alone)
//   poll    a bare poll() for 50 ms in a loop (what 20 wake-ups a second cost on this machine at the least)
// Runs until killed.
#include <SDL.h>
#include <poll.h>

#include <cstdio>
#include <string>

#include "platform/core/clock.h"
#include "platform/core/loop.h"
#include "platform/core/timer.h"
#include "platform/ui/ui.h"

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "window") {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
        SDL_Window* w = SDL_CreateWindow("idle", 0, 0, 320, 200, 0);
        if (!w) return 1;
        SDL_Event e;
        while (SDL_WaitEvent(&e))
            if (e.type == SDL_QUIT) break;
        SDL_DestroyWindow(w);
        SDL_Quit();
        return 0;
    }
    if (mode == "tick") {
        plat::RealClock clock;
        plat::Loop loop{clock};
        plat::Desktop desktop{loop};
        std::string why;
        auto sdl = plat::MakeSdlDisplay(&why);
        if (!sdl) {
            std::fprintf(stderr, "idle_baseline: %s\n", why.c_str());
            return 1;
        }
        desktop.SetBackend(std::move(sdl));
        plat::Form form(desktop, "idle");
        form.Move(0, 0, 320 * 15, 200 * 15);
        form.FinishDesign();
        form.Show();
        plat::Timer tick(loop);
        tick.SetInterval(50);
        tick.OnTimer = [] {};
        tick.SetEnabled(true);
        loop.Run();
        return 0;
    }
    if (mode == "poll") {
        for (;;)
            ::poll(nullptr, 0, 50);
    }
    std::fprintf(stderr, "usage: idle_baseline window|tick|poll\n");
    return 2;
}
