/*
 * Reads tick counts from the steady clock, which setting the system time does not move, and the
 * time of day from the system clock.
 */
#include "platform/core/clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace plat {

std::uint64_t RealClock::NowMs() const {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

double RealClock::SecondsSinceMidnight() const {
    using namespace std::chrono;
    // One sample gives both the whole seconds and the fraction, so they cannot straddle a second.
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    double frac = static_cast<double>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000) / 1000.0;
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + frac;
}

double ManualClock::SecondsSinceMidnight() const {
    // With the default start, tick 3500 gives 43200 + 2.5 = 43202.5; fmod wraps past midnight.
    double s = dayStart_ + static_cast<double>(now_ - start_) / 1000.0;
    return std::fmod(s, 86400.0);
}

} // namespace plat
