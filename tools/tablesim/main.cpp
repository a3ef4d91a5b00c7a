// tablesim: the scripted game server for tests and local play.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "server.h"

namespace {
// The handler only stores to this flag. A signal also cuts short the poll in Step, and Run tests
// the flag before its next step, so the stop takes effect quickly.
volatile int g_stop = 0;
void OnSignal(int) {
    g_stop = 1;
}
} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    tablesim::Options game;
    tablesim::ServerOptions server;
    bool help = false;
    std::string error;
    if (!tablesim::ParseCommandLine(args, game, server, help, error)) {
        std::fprintf(stderr, "tablesim: %s\n%s", error.c_str(), tablesim::Usage().c_str());
        return 2;
    }
    if (help) {
        std::fputs(tablesim::Usage().c_str(), stdout);
        return 0;
    }
    // Writing to a pipe whose reader has gone, such as a piped log, then fails with an error
    // instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    tablesim::Server s(game, server);
    if (!s.Listen(error)) {
        std::fprintf(stderr, "tablesim: %s\n", error.c_str());
        return 1;
    }
    std::printf("tablesim: listening on 127.0.0.1:%d\n", s.Port());
    // Stdout to a pipe or file is buffered in blocks, so without the flush a parent process could
    // not read the port while Run is going.
    std::fflush(stdout);
    return s.Run(&g_stop);
}
