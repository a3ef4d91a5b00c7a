#include "platform/core/random.h"

#include <cstring>

#include "platform/core/clock.h"

namespace plat {

void Random::Randomize() {
    // The time of day as the seed, as the runtime's Randomize takes it; the bits of the double keep the fractions.
    double s = clock_.SecondsSinceMidnight();
    std::uint64_t bits = 0;
    std::memcpy(&bits, &s, sizeof bits);
    state_ = bits ^ (bits >> 32) ^ 0x9E3779B97F4A7C15ull;
}

double Random::Rnd() {
    if (!scripted_.empty()) {
        double v = scripted_.front();
        scripted_.pop_front();
        return v;
    }
    // splitmix64: small, fast and good enough for dice and tile choices; 53 bits give a double in [0, 1).
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * 0x1.0p-53;
}

} // namespace plat
