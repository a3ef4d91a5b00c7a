// The window system's connection behind an SDL window, kept apart: the X11 headers define macros (KeyPress, None,
// Bool) that clash with the names of the rest of the ui code.
#include <SDL.h>
#include <SDL_syswm.h>

namespace plat::sdl_detail {

void* WindowSystemConnection(SDL_Window* window, int& fd) {
    fd = -1;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info)) return nullptr;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) {
        fd = ConnectionNumber(info.info.x11.display);
        return info.info.x11.display;
    }
#endif
    return nullptr;
}

bool FlushAndCheckQueued(void* connection) {
#if defined(SDL_VIDEO_DRIVER_X11)
    // After flushing, reads what the connection holds without blocking: events that an earlier reply brought in
    // may wait in the library's buffers, where the descriptor no longer shows them.
    return XEventsQueued(static_cast<Display*>(connection), QueuedAfterFlush) > 0;
#else
    (void)connection;
    return true;
#endif
}

} // namespace plat::sdl_detail
