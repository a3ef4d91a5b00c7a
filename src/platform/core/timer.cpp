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
    due_ = loop_.NowMs() + static_cast<std::uint64_t>(std::max(interval_, kMinPeriodMs));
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

} // namespace plat
