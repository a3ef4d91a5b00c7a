// Stands in for VB's Randomize and Rnd. Tests script the values.
#pragma once
#include <cstdint>
#include <deque>

namespace plat {

class Clock;

class Random {
public:
    explicit Random(Clock& clock) : clock_(clock) {}
    // Seeds from the seconds since midnight, as Randomize does.
    void Randomize();
    void Seed(std::uint32_t seed) { state_ = seed ? seed : 1; }
    // A number in [0, 1). Scripted values are used first, in order.
    double Rnd();
    void Script(std::deque<double> values) { scripted_ = std::move(values); }
    void PushScripted(double v) { scripted_.push_back(v); }

private:
    Clock& clock_;
    std::uint64_t state_ = 0x9E3779B97F4A7C15ull;
    std::deque<double> scripted_;
};

} // namespace plat
