// The window system's connection descriptor behind an SDL window, kept apart: the X11 headers define macros
// (KeyPress, None, Bool) that clash with the names of the rest of the ui code.
#include <SDL.h>
#include <SDL_syswm.h>

namespace plat::sdl_detail {

int WindowSystemFd(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info)) return -1;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) return ConnectionNumber(info.info.x11.display);
#endif
    return -1;
}

} // namespace plat::sdl_detail
