// Stands in for the VB Timer control. Ticks come only from the loop; a late timer fires once, not to catch up
// (but for the ticks a quiet timer slept through, which all run).
#pragma once
#include <cstdint>
#include <functional>

namespace plat {

class Loop;

class Timer {
public:
    // Intervals below the system's shortest timer period run at this period.
    static constexpr int kMinPeriodMs = 16;

    explicit Timer(Loop& loop);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    int Interval() const { return interval_; }
    // Changing the interval restarts the count.
    void SetInterval(int ms);
    bool Enabled() const { return enabled_; }
    // Setting Enabled to true (again) restarts the interval; false stops the timer at once.
    void SetEnabled(bool on);

    // The tick event (`Timer_Timer`).
    std::function<void()> OnTimer;

    // Whether a tick now would change nothing that is shown, sent or timed (only counters of the handler's own).
    // While it holds, the loop does not wake for the timer's ticks; when anything else wakes it, the ticks it
    // slept through run first, each as of its own time, so that they come out as if they had run when due. Only
    // something the loop runs can make it false.
    std::function<bool()> Quiet;

    // Used by the loop.
    bool Armed() const { return enabled_ && interval_ > 0; }
    bool Sleeps() const { return Armed() && Quiet && Quiet(); }
    std::uint64_t Due() const { return due_; }
    void Fire();
    // A tick that was due at `due` and runs late: the next one counts from `due`, as it would have.
    void FireLate(std::uint64_t due);

private:
    void Restart();
    Loop& loop_;
    int interval_ = 0;
    bool enabled_ = false;
    std::uint64_t due_ = 0;
    // While a late tick runs: the moment it was due, from which the handler's restarts count.
    std::uint64_t lateFrom_ = 0;
    bool late_ = false;
};

} // namespace plat
