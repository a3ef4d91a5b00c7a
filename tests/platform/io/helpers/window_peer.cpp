// The second program of the window-message tests: makes a findable window and answers what the test sends.
//
//   io_window_peer <directory> <own caption> <peer caption>
//
// Prints "ready" once its window can be found, then one line per message handled ("msg <n> <w> <l>") and one
// per stranger's record dropped ("dropped <count>"). WM_USER+1 is answered by posting WM_USER+2 to the peer's
// window; WM_SYSCOMMAND returns kSysCommandAnswer; WM_CLOSE ends the program. It ends by itself after 20 s.
#include <cstdio>
#include <string>

#include "platform/core/clock.h"
#include "platform/core/loop.h"
#include "platform/io/window_link.h"

namespace {
constexpr long kSysCommandAnswer = 0x5151;
constexpr long long kLifetimeMs = 20000;
constexpr long long kWatchMs = 10;
} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: io_window_peer <directory> <own caption> <peer caption>\n");
        return 2;
    }
    const std::string peerCaption = argv[3];
    plat::RealClock clock;
    plat::Loop loop(clock);
    plat::WindowLink link(loop, argv[1]);
    if (!link.Available()) {
        std::fprintf(stderr, "window directory refused: %s\n", link.LastError().c_str());
        return 3;
    }
    const plat::Hwnd own = link.CreateWindow(argv[2], [&](unsigned msg, long w, long l) -> long {
        std::printf("msg %u %ld %ld\n", msg, w, l);
        std::fflush(stdout);
        if (msg == plat::win::WM_USER + 1) {
            if (plat::Hwnd peer = link.FindWindow(peerCaption)) link.PostMessage(peer, plat::win::WM_USER + 2, 0, 0);
        } else if (msg == plat::win::WM_SYSCOMMAND) {
            return kSysCommandAnswer;
        } else if (msg == plat::win::WM_CLOSE) {
            loop.Quit();
        }
        return 0;
    });
    if (!own) {
        std::fprintf(stderr, "no window: %s\n", link.LastError().c_str());
        return 4;
    }
    std::printf("ready\n");
    std::fflush(stdout);

    int reported = 0;
    std::function<void()> watch = [&] {
        if (link.DroppedStrangers() != reported) {
            reported = link.DroppedStrangers();
            std::printf("dropped %d\n", reported);
            std::fflush(stdout);
        }
        loop.After(kWatchMs, watch);
    };
    loop.After(kWatchMs, watch);
    loop.After(kLifetimeMs, [&] { loop.Quit(); });
    loop.Run();
    return 0;
}
