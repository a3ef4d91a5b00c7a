/*
 * Turns end signals into ordinary loop callbacks through a pipe. The handler only writes the
 * signal number, which is allowed in signal context; the loop then sees the read end ready and
 * runs Drain, which calls onSignal_ outside the handler.
 */
#include "platform/core/end_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace plat {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The write end of the self-pipe, for the handler; -1 while no watcher exists.
std::atomic<int> gWriteFd{-1};

void OnSignal(int signo) {
    const int saved = errno;
    const int fd = gWriteFd.load();
    if (fd >= 0) {
        const unsigned char b = static_cast<unsigned char>(signo);
        (void)!::write(fd, &b, 1); // a full pipe already holds a wake-up
    }
    errno = saved;
}

} // namespace

EndSignals::EndSignals(Loop& loop, std::function<void(int)> onSignal) : loop_(loop), onSignal_(std::move(onSignal)) {
    int fds[2];
    // Non-blocking at both ends: the handler cannot hang on a full pipe, and Drain's read loop
    // stops once the pipe is empty.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    readFd_ = fds[0];
    writeFd_ = fds[1];
    // Published before the handlers are installed, so a signal arriving at once already finds the
    // pipe.
    gWriteFd.store(writeFd_);
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i) {
        const int s = kSignals[i];
        ::sigaction(s, nullptr, &old_[i]);
        if (s != SIGTERM && old_[i].sa_handler == SIG_IGN) continue;
        caught_[i] = ::sigaction(s, &sa, nullptr) == 0;
    }
    watch_ = loop_.WatchFd(readFd_, POLLIN, [this](short) { Drain(); });
}

EndSignals::~EndSignals() {
    if (readFd_ < 0) return;
    // Handlers go back before the descriptors close; otherwise a late signal could write to a
    // closed or reused descriptor.
    for (int i = 0; i < 3; ++i)
        if (caught_[i]) ::sigaction(kSignals[i], &old_[i], nullptr);
    gWriteFd.store(-1);
    if (watch_) loop_.Unwatch(watch_);
    ::close(readFd_);
    ::close(writeFd_);
}

void EndSignals::Drain() {
    unsigned char buf[16];
    // Signals waiting together make one call with the earliest: SIGINT (2) then SIGTERM (15)
    // reports 2.
    int first = 0;
    for (ssize_t n; (n = ::read(readFd_, buf, sizeof buf)) > 0;)
        if (first == 0) first = buf[0];
    if (first != 0 && onSignal_) onSignal_(first);
}

} // namespace plat
