// Stands in for the VB Timer control. Ticks come only from the loop; a late timer fires once, not to catch up.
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

    // Used by the loop.
    bool Armed() const { return enabled_ && interval_ > 0; }
    std::uint64_t Due() const { return due_; }
    void Fire();

private:
    void Restart();
    Loop& loop_;
    int interval_ = 0;
    bool enabled_ = false;
    std::uint64_t due_ = 0;
};

} // namespace plat
