// Stands in for the message loop: DoEvents (`Pump`), the waits that pump (`Delay`, `WaitSeconds`), the wait that
// blocks (`SleepSeconds`), timers, socket readiness and posted tasks. One thread; everything runs from here.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "platform/core/clock.h"

namespace plat {

class Timer;

class Loop {
public:
    using Id = std::uint64_t;

    explicit Loop(Clock& clock) : clock_(clock) {}
    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;

    Clock& GetClock() { return clock_; }
    std::uint64_t NowMs() const { return clock_.NowMs(); }

    // Runs everything that is due once: posted tasks, ready descriptors, input, timers and deadlines, repaint.
    void Pump();
    // Pumps until `ms` milliseconds have passed; <= 0 returns at once without pumping.
    void Delay(long long ms);
    // Pumps until more than `seconds` have passed; <= 0 returns at once without pumping.
    void WaitSeconds(double seconds);
    // Repaints, then blocks for `seconds` (rounded to whole ms) without running anything.
    void SleepSeconds(double seconds);
    // Pumps until `done()` holds or `timeoutMs` passed; returns done().
    bool RunUntil(const std::function<bool()>& done, long long timeoutMs);
    // The program's main loop: runs until Quit().
    void Run();
    void Quit() { quit_ = true; }
    bool QuitRequested() const { return quit_; }

    // A task run at the next pump.
    void Post(std::function<void()> task);
    // A one-shot deadline (not a VB timer; used by the platform for limits such as a connect time-out).
    Id After(long long ms, std::function<void()> fn);
    void Cancel(Id id);

    // Descriptor readiness (poll events); the callback gets the returned events.
    Id WatchFd(int fd, short events, std::function<void(short)> fn);
    void SetFdEvents(Id id, short events);
    void Unwatch(Id id);

    // Hooks for the display backend: read input events each pump, repaint after each pump.
    void SetInputHook(std::function<void()> fn) { inputHook_ = std::move(fn); }
    // How an idle loop waits for input, asked just before it blocks: the descriptor that becomes readable when
    // input arrives (the loop blocks on it with the sockets until the next deadline), or one of these.
    static constexpr int kInputQueued = -1; // input is waiting already: do not block
    static constexpr int kNoInput = -2;     // no input can arrive (no window)
    static constexpr int kInputPolled = -3; // input has no descriptor: look again every 10 ms
    void SetInputWaitHook(std::function<int()> fn) { inputWaitHook_ = std::move(fn); }
    void SetRepaintHook(std::function<void()> fn) { repaintHook_ = std::move(fn); }
    void Repaint() {
        if (repaintHook_) repaintHook_();
    }

    // On the manual clock: real milliseconds the waits give watched descriptors before time is moved on.
    // Integration tests against loopback sockets set this; unit tests leave it 0.
    void SetIoGraceMs(int ms) { ioGraceMs_ = ms; }

    // Number of completed pumps (tests use it to see that something ran or did not).
    std::uint64_t PumpCount() const { return pumps_; }

    // Timers register themselves.
    void AddTimer(Timer* t);
    void RemoveTimer(Timer* t);

private:
    struct Deadline {
        std::uint64_t due;
        std::function<void()> fn;
    };
    struct FdWatch {
        int fd;
        short events;
        std::function<void(short)> fn;
    };

    // Earliest moment something is due, or UINT64_MAX.
    std::uint64_t NextDue() const;
    // Blocks until `until` (or an event); on the manual clock advances time instead.
    void WaitUntil(std::uint64_t until);
    // poll() the watched descriptors (and `inputFd` when >= 0, which runs nothing); true when any callback ran.
    bool PollFds(int timeoutMs, int inputFd = -1);
    void RunTimers();
    // The ticks of sleeping timers (Timer::Quiet) that fell due before now, in the order they fell due; run as
    // soon as the loop wakes, before anything else it runs.
    void RunSleptTicks();
    void RunDeadlines();

    Clock& clock_;
    bool quit_ = false;
    int ioGraceMs_ = 0;
    std::uint64_t pumps_ = 0;
    Id nextId_ = 1;
    std::deque<std::function<void()>> posted_;
    std::map<Id, Deadline> deadlines_;
    std::map<Id, FdWatch> fds_;
    std::vector<Timer*> timers_;
    std::function<void()> inputHook_;
    std::function<int()> inputWaitHook_;
    std::function<void()> repaintHook_;
};

} // namespace plat
