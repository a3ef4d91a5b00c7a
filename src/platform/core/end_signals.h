// Stands in for the system's request to end a program (closing the session, Ctrl+C, a hang-up): SIGTERM, SIGINT
// and SIGHUP are caught and handed to the loop, so the program ends through its own code, from whatever wait or
// modal box it is in, instead of dying where it stood.
#pragma once
#include <csignal>
#include <functional>

#include "platform/core/loop.h"

namespace plat {

class EndSignals {
public:
    // Catches the three signals until destroyed; `onSignal` runs from the loop's next pump with the signal number.
    // SIGINT and SIGHUP stay ignored when the program was started with them ignored (nohup, a background job).
    // One watcher at a time in a process; the old handlers come back when it goes.
    EndSignals(Loop& loop, std::function<void(int signo)> onSignal);
    ~EndSignals();
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

    // False when the signals could not be caught (no pipe); the program then ends as the system ends it.
    bool Active() const { return watch_ != 0; }

private:
    void Drain();

    Loop& loop_;
    std::function<void(int)> onSignal_;
    int readFd_ = -1;
    int writeFd_ = -1;
    Loop::Id watch_ = 0;
    struct sigaction old_[3] = {};
    bool caught_[3] = {};
};

} // namespace plat
