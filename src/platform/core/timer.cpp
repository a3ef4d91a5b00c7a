#include "platform/core/timer.h"

#include <algorithm>

#include "platform/core/loop.h"

namespace plat {

Timer::Timer(Loop& loop) : loop_(loop) {
    loop_.AddTimer(this);
}

Timer::~Timer() {
    loop_.RemoveTimer(this);
}

void Timer::Restart() {
    due_ = (late_ ? lateFrom_ : loop_.NowMs()) + static_cast<std::uint64_t>(std::max(interval_, kMinPeriodMs));
}

void Timer::SetInterval(int ms) {
    interval_ = std::max(0, ms);
    Restart();
}

void Timer::SetEnabled(bool on) {
    enabled_ = on;
    if (on) Restart();
}

void Timer::Fire() {
    // The next tick counts from now: ticks missed while the thread was blocked coalesce into this one.
    Restart();
    if (OnTimer) OnTimer();
}

void Timer::FireLate(std::uint64_t due) {
    const bool outer = late_;
    const std::uint64_t outerFrom = lateFrom_;
    late_ = true;
    lateFrom_ = due;
    struct Reset {
        Timer& t;
        bool late;
        std::uint64_t from;
        ~Reset() {
            t.late_ = late;
            t.lateFrom_ = from;
        }
    } reset{*this, outer, outerFrom};
    Restart();
    if (OnTimer) OnTimer();
}

} // namespace plat
