#include "platform/core/loop.h"

#include <poll.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>

#include "platform/core/timer.h"

namespace plat {

namespace {
constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();
// Input without a descriptor of its own is looked for this often while idle.
constexpr int kInputPollMs = 10;

void SleepRealMs(long long ms) {
    if (ms <= 0) return;
    timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>((ms % 1000) * 1000000)};
    while (nanosleep(&ts, &ts) != 0) {
    }
}
} // namespace

void Loop::Post(std::function<void()> task) {
    posted_.push_back(std::move(task));
}

Loop::Id Loop::After(long long ms, std::function<void()> fn) {
    Id id = nextId_++;
    deadlines_[id] = Deadline{NowMs() + static_cast<std::uint64_t>(std::max(0LL, ms)), std::move(fn)};
    return id;
}

void Loop::Cancel(Id id) {
    deadlines_.erase(id);
}

Loop::Id Loop::WatchFd(int fd, short events, std::function<void(short)> fn) {
    Id id = nextId_++;
    fds_[id] = FdWatch{fd, events, std::move(fn)};
    return id;
}

void Loop::SetFdEvents(Id id, short events) {
    auto it = fds_.find(id);
    if (it != fds_.end()) it->second.events = events;
}

void Loop::Unwatch(Id id) {
    fds_.erase(id);
}

void Loop::AddTimer(Timer* t) {
    timers_.push_back(t);
}

void Loop::RemoveTimer(Timer* t) {
    timers_.erase(std::remove(timers_.begin(), timers_.end(), t), timers_.end());
}

bool Loop::PollFds(int timeoutMs, int inputFd) {
    if (fds_.empty() && inputFd < 0) {
        // Nothing to watch: sleeps until the deadline (for ever without one: nothing could wake the loop).
        ::poll(nullptr, 0, timeoutMs);
        RunSleptTicks();
        return false;
    }
    std::vector<pollfd> pfds;
    std::vector<Id> ids;
    pfds.reserve(fds_.size() + 1);
    for (auto& [id, w] : fds_) {
        pfds.push_back(pollfd{w.fd, w.events, 0});
        ids.push_back(id);
    }
    // Input is read by the input hook at the next pump; here it only ends the wait.
    if (inputFd >= 0) pfds.push_back(pollfd{inputFd, POLLIN, 0});
    int n = ::poll(pfds.data(), pfds.size(), timeoutMs);
    RunSleptTicks();
    if (n <= 0) return false;
    bool ran = false;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (pfds[i].revents == 0) continue;
        auto it = fds_.find(ids[i]);
        if (it == fds_.end()) continue; // unwatched by an earlier callback
        auto fn = it->second.fn;        // the callback may unwatch itself
        fn(pfds[i].revents);
        ran = true;
    }
    return ran;
}

void Loop::RunTimers() {
    std::vector<Timer*> snapshot = timers_;
    for (Timer* t : snapshot) {
        // A timer removed or disabled by an earlier handler (or a nested pump) does not fire.
        if (std::find(timers_.begin(), timers_.end(), t) == timers_.end()) continue;
        if (t->Armed() && t->Due() <= NowMs()) t->Fire();
    }
}

void Loop::RunSleptTicks() {
    const std::uint64_t now = NowMs();
    for (;;) {
        Timer* next = nullptr;
        for (Timer* t : timers_)
            if (t->Armed() && t->Due() < now && (!next || t->Due() < next->Due()) && t->Sleeps()) next = t;
        if (!next) return;
        next->FireLate(next->Due());
    }
}

void Loop::RunDeadlines() {
    std::vector<Id> due;
    for (auto& [id, d] : deadlines_)
        if (d.due <= NowMs()) due.push_back(id);
    for (Id id : due) {
        auto it = deadlines_.find(id);
        if (it == deadlines_.end()) continue;
        auto fn = std::move(it->second.fn);
        deadlines_.erase(it);
        fn();
    }
}

void Loop::Pump() {
    // Only the tasks posted before this pump run now; tasks they post wait for the next one.
    std::size_t n = posted_.size();
    for (std::size_t i = 0; i < n && !posted_.empty(); ++i) {
        auto task = std::move(posted_.front());
        posted_.pop_front();
        task();
    }
    PollFds(0);
    if (inputHook_) inputHook_();
    RunTimers();
    RunDeadlines();
    Repaint();
    ++pumps_;
}

std::uint64_t Loop::NextDue() const {
    std::uint64_t next = kNever;
    for (Timer* t : timers_)
        if (t->Armed() && !t->Sleeps()) next = std::min(next, t->Due());
    for (auto& [id, d] : deadlines_)
        next = std::min(next, d.due);
    return next;
}

void Loop::WaitUntil(std::uint64_t until) {
    if (!posted_.empty()) return;
    std::uint64_t next = std::min(NextDue(), until);
    std::uint64_t now = NowMs();
    if (next <= now) return;
    if (clock_.IsManual()) {
        // A descriptor that is ready ends the wait at once, as it would on the real clock.
        if (!fds_.empty() && PollFds(ioGraceMs_)) return;
        if (next == kNever) {
            PollFds(1);
            return;
        }
        clock_.AdvanceTo(next);
        RunSleptTicks();
        return;
    }
    long long wait = next == kNever ? -1 : static_cast<long long>(next - now);
    int inputFd = -1;
    bool inputPolled = inputHook_ != nullptr;
    if (inputWaitHook_) {
        inputFd = inputWaitHook_();
        if (inputFd == kInputQueued) return;
        inputPolled = inputFd == kInputPolled;
    }
    if (inputPolled && (wait < 0 || wait > kInputPollMs)) wait = kInputPollMs;
    if (wait > std::numeric_limits<int>::max()) wait = std::numeric_limits<int>::max();
    PollFds(static_cast<int>(wait), inputFd);
}

void Loop::Delay(long long ms) {
    if (ms <= 0) return;
    const std::uint64_t end = NowMs() + static_cast<std::uint64_t>(ms);
    while (NowMs() < end) {
        Pump();
        if (NowMs() >= end) break;
        WaitUntil(end);
    }
}

void Loop::WaitSeconds(double seconds) {
    if (!(seconds > 0)) return;
    const std::uint64_t start = NowMs();
    const double limitMs = seconds * 1000.0;
    // Elapsed time must exceed the limit; the first whole millisecond past it ends the wait.
    const std::uint64_t end = start + static_cast<std::uint64_t>(std::floor(limitMs)) + 1;
    while (static_cast<double>(NowMs() - start) <= limitMs) {
        Pump();
        WaitUntil(end);
    }
}

void Loop::SleepSeconds(double seconds) {
    Repaint();
    long long ms = std::llround(seconds * 1000.0);
    if (ms <= 0) return;
    if (clock_.IsManual())
        clock_.AdvanceTo(NowMs() + static_cast<std::uint64_t>(ms));
    else
        SleepRealMs(ms);
}

bool Loop::RunUntil(const std::function<bool()>& done, long long timeoutMs) {
    const std::uint64_t end = NowMs() + static_cast<std::uint64_t>(std::max(0LL, timeoutMs));
    while (!done()) {
        if (NowMs() >= end) return done();
        Pump();
        if (done()) return true;
        WaitUntil(end);
    }
    return true;
}

void Loop::Run() {
    quit_ = false;
    while (!quit_) {
        Pump();
        if (quit_) break;
        WaitUntil(kNever);
    }
}

} // namespace plat
