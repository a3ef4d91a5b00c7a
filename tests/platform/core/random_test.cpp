// Randomize and Rnd: scripted values first, then a sequence fixed by the seed.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/clock.h"
#include "platform/core/random.h"

namespace {

// These tests draw from plat::Random on a ManualClock, so no result depends on the real time. Draw
// collects values in call order, which lets whole sequences be compared for equality.
std::vector<double> Draw(plat::Random& r, int n) {
    std::vector<double> v;
    for (int i = 0; i < n; ++i)
        v.push_back(r.Rnd());
    return v;
}

TEST(RandomTest, ScriptedValuesComeFirstInOrder) {
    plat::ManualClock clock;
    plat::Random r(clock);
    r.Script({0.0, 0.5});
    r.PushScripted(0.999);
    EXPECT_EQ(Draw(r, 3), (std::vector<double>{0.0, 0.5, 0.999}));
    double next = r.Rnd();
    EXPECT_GE(next, 0.0);
    EXPECT_LT(next, 1.0);
}

TEST(RandomTest, RandomizeSeedsFromTheTimeOfDay) {
    // a and b differ only in the first argument and c differs from a only in the second, by 0.25,
    // so the comparisons show which of the two Randomize uses.
    plat::ManualClock a(1000, 3600.25), b(99999, 3600.25), c(1000, 3600.5);
    plat::Random ra(a), rb(b), rc(c);
    ra.Randomize();
    rb.Randomize();
    rc.Randomize();
    std::vector<double> va = Draw(ra, 8);
    EXPECT_EQ(va, Draw(rb, 8)); // same time of day, same numbers
    EXPECT_NE(va, Draw(rc, 8));
}

TEST(RandomTest, ValuesStayInTheHalfOpenUnitIntervalAndSpreadOverIt) {
    plat::ManualClock clock;
    plat::Random r(clock);
    r.Seed(12345);
    int buckets[10] = {};
    for (int i = 0; i < 20000; ++i) {
        double v = r.Rnd();
        ASSERT_GE(v, 0.0);
        ASSERT_LT(v, 1.0);
        // The asserts above keep the index within 0 to 9: 0.999 * 10 is 9.99 and lands in bucket
        // 9, while 1.0 would write past the array.
        ++buckets[static_cast<int>(v * 10)];
    }
    for (int b : buckets)
        EXPECT_GT(b, 1500); // about 2000 each
    plat::Random again(clock);
    again.Seed(12345);
    r.Seed(12345);
    EXPECT_EQ(Draw(r, 5), Draw(again, 5));
}

} // namespace
