// Stands in for GetTickCount and VB's Timer function: a 64-bit monotonic millisecond count and the seconds since
// midnight. Tests use the manual clock, which only moves when the loop advances it.
#pragma once
#include <cstdint>

namespace plat {

class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic milliseconds; never wraps.
    virtual std::uint64_t NowMs() const = 0;
    // Seconds since local midnight (VB `Timer`), with fractions.
    virtual double SecondsSinceMidnight() const = 0;
    // A manual clock can be moved forward by the loop instead of sleeping.
    virtual bool IsManual() const { return false; }
    virtual void AdvanceTo(std::uint64_t /*ms*/) {}
};

class RealClock final : public Clock {
public:
    std::uint64_t NowMs() const override;
    double SecondsSinceMidnight() const override;
};

class ManualClock final : public Clock {
public:
    explicit ManualClock(std::uint64_t startMs = 1000, double startSecondsOfDay = 12 * 3600.0)
        : now_(startMs), start_(startMs), dayStart_(startSecondsOfDay) {}
    std::uint64_t NowMs() const override { return now_; }
    double SecondsSinceMidnight() const override;
    bool IsManual() const override { return true; }
    void AdvanceTo(std::uint64_t ms) override {
        if (ms > now_) now_ = ms;
    }
    void Advance(std::uint64_t ms) { now_ += ms; }
    // Sets the time of day that corresponds to the current tick count.
    void SetSecondsSinceMidnight(double s) {
        start_ = now_;
        dayStart_ = s;
    }

private:
    std::uint64_t now_;
    std::uint64_t start_;
    double dayStart_;
};

} // namespace plat
