// The client's run from the main window's load to its end, and the one way out of the process for what nobody
// else handles: a run-time error that reaches the top of the loop (or the scheduler's own handler), and the
// system's request to end (SIGTERM, SIGINT, SIGHUP). Each gives the hall its window back before the process goes.
#pragma once
#include <exception>
#include <functional>

namespace plat {
struct Platform;
}

namespace qm {

struct Client;

// Status of a process that ended on an untrapped run-time error.
inline constexpr int RunTimeErrorExit = 1;

// Builds the client with `build`, loads the main window and runs the loop until the process ends; returns only
// when the loop is told to quit. The signals and the catch cover the building too: a control touched while the
// windows are wired loads its form, and the main window's load may open a box (a second copy's) that waits.
int RunClient(plat::Platform& p, const std::function<Client&()>& build);

// Restores the hall window, writes one line naming the error on standard error and ends with RunTimeErrorExit.
[[noreturn]] void EndAfterRunTimeError(Client& c, const std::exception& error);
// Closes the link, restores the hall window and ends with 128 + the signal's number, as a shell reports it.
[[noreturn]] void EndOnSignal(Client& c, int signo);

} // namespace qm
