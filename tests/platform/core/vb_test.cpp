// The runtime's number conversions and operators, and the bounds-checked arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "platform/core/runtime_error.h"
#include "platform/core/vb.h"
#include "platform/core/vb_array.h"

namespace {

using plat::ErrNo;
using plat::RuntimeError;

// nullopt: the call raises that error instead.
template <typename F> std::optional<long long> Try(F f, ErrNo& err) {
    // Only RuntimeError becomes nullopt; another exception type goes on to the test framework.
    // `err` is left as it was on success, so callers read it only after a nullopt.
    try {
        return static_cast<long long>(f());
    } catch (const RuntimeError& e) {
        err = e.Number();
        return std::nullopt;
    }
}

struct ConvCase {
    double v;
    std::optional<long long> cint; // nullopt: Overflow
    std::optional<long long> clng;
};

TEST(VbNumbersTest, ConversionsRoundHalfToEvenAndRaiseOverflow) {
    const ConvCase cases[] = {
        {2.5, 2, 2},
        {3.5, 4, 4},
        {-2.5, -2, -2},
        {-3.5, -4, -4},
        {0.5, 0, 0},
        {1.5, 2, 2},
        {2.4999, 2, 2},
        {-0.6, -1, -1},
        {32767.4, 32767, 32767},
        {32767.5, std::nullopt, 32768},
        {-32768.5, -32768, -32768},
        {-32769, std::nullopt, -32769},
        {2147483647.5, std::nullopt, std::nullopt},
        {-2147483648.5, std::nullopt, -2147483648LL},
        {std::nan(""), std::nullopt, std::nullopt},
    };
    for (const ConvCase& c : cases) {
        // Both slots start afresh for each row, so an Overflow caught on an earlier row cannot
        // satisfy a later check.
        ErrNo e1{}, e2{};
        EXPECT_EQ(Try([&] { return plat::CInt(c.v); }, e1), c.cint) << "CInt " << c.v;
        if (!c.cint) {
            EXPECT_EQ(e1, ErrNo::Overflow);
        }
        EXPECT_EQ(Try([&] { return plat::CLng(c.v); }, e2), c.clng) << "CLng " << c.v;
        // NaN has no whole-number value and is expected to raise Overflow in both conversions,
        // like a number that is too large.
        if (!c.clng) {
            EXPECT_EQ(e2, ErrNo::Overflow);
        }
    }
}

// One `err` serves both operators and is compared only for an operator whose result is nullopt. In
// rows where both give a number it stays {} and is never looked at.
struct OpCase {
    double a, b;
    std::optional<long long> div; // nullopt: raises `err`
    std::optional<long long> mod;
    ErrNo err;
};

TEST(VbNumbersTest, IntegerDivisionTruncatesAndModTakesTheDividendsSign) {
    const OpCase cases[] = {
        {7, 2, 3, 1, {}},
        {-7, 2, -3, -1, {}},
        {7, -2, -3, 1, {}},
        {-7, -2, 3, -1, {}},
        {6, 3, 2, 0, {}},
        {0, 5, 0, 0, {}},
        // operands are rounded half to even first
        {7.5, 2, 4, 0, {}},   // 8 \ 2, 8 Mod 2
        {6.5, 2, 3, 0, {}},   // 6 \ 2
        {5.5, 2.5, 3, 0, {}}, // 6 \ 2
        {-5.5, 3, -2, 0, {}}, // -6 \ 3
        {10, 3.5, 2, 2, {}},  // 10 \ 4
        {135, 34, 3, 33, {}},
        {-1, 136, 0, -1, {}},
        {5, 0, std::nullopt, std::nullopt, ErrNo::DivisionByZero},
        {5, 0.4, std::nullopt, std::nullopt, ErrNo::DivisionByZero}, // 0.4 rounds to 0
        {1e12, 3, std::nullopt, std::nullopt, ErrNo::Overflow},      // beyond a Long
        {-2147483648.0, -1, std::nullopt, 0, ErrNo::Overflow},       // the quotient does not fit
    };
    for (const OpCase& c : cases) {
        ErrNo e1{}, e2{};
        EXPECT_EQ(Try([&] { return plat::IntDiv(c.a, c.b); }, e1), c.div) << c.a << " \\ " << c.b;
        if (!c.div) {
            EXPECT_EQ(e1, c.err) << c.a << " \\ " << c.b;
        }
        EXPECT_EQ(Try([&] { return plat::Mod(c.a, c.b); }, e2), c.mod) << c.a << " Mod " << c.b;
        if (!c.mod) {
            EXPECT_EQ(e2, c.err) << c.a << " Mod " << c.b;
        }
    }
}

TEST(VbNumbersTest, BooleansFixIntAndCheckedIntegers) {
    EXPECT_EQ(plat::VbBool(true), -1);
    EXPECT_EQ(plat::VbBool(false), 0);
    // Any non-zero value counts as set, so 4 passes although it does not equal VbBool(true), which
    // is -1.
    EXPECT_TRUE(plat::IsSet(-1));
    EXPECT_TRUE(plat::IsSet(4));
    EXPECT_FALSE(plat::IsSet(0));
    // Fix cuts towards zero and Int goes down to the next lower whole number, so they part only
    // for negative values with a fraction, as with -2.7.
    EXPECT_EQ(plat::Fix(-2.7), -2.0);
    EXPECT_EQ(plat::Int(-2.7), -3.0);
    EXPECT_EQ(plat::Fix(2.7), 2.0);
    EXPECT_EQ(plat::Int(2.7), 2.0);
    EXPECT_EQ(plat::CheckedInteger(32767), 32767);
    EXPECT_EQ(plat::CheckedInteger(-32768), -32768);
    EXPECT_THROW(plat::CheckedInteger(32768), RuntimeError);
    EXPECT_THROW(plat::CheckedInteger(-32769), RuntimeError);
}

TEST(VbArrayTest, EveryIndexOutsideTheBoundsRaisesSubscriptOutOfRange) {
    plat::VbArray<int, 1, 4> a;
    // The const reference selects the const overloads of [] and (), which forms 2 and 3 below go
    // through.
    const plat::VbArray<int, 1, 4>& ca = a;
    struct Case {
        long index;
        bool inRange;
    };
    // The extremes of long are there for the bounds test itself: computing index - 1 on the
    // smallest value, or index + 1 on the largest, would overflow.
    for (Case c : {Case{0, false}, Case{1, true}, Case{4, true}, Case{5, false}, Case{-1, false},
                   Case{std::numeric_limits<long>::min(), false}, Case{std::numeric_limits<long>::max(), false}}) {
        EXPECT_EQ(a.InRange(c.index), c.inRange) << c.index;
        if (c.inRange) {
            // Writing with [] and reading back with the const () shows that both reach the same
            // element; index 4 stores 40.
            a[c.index] = static_cast<int>(c.index) * 10;
            EXPECT_EQ(ca(c.index), c.index * 10);
            continue;
        }
        // The breaks leave only the switch, so a form that does not raise falls through to
        // ADD_FAILURE.
        for (int form = 0; form < 4; ++form) {
            try {
                switch (form) {
                case 0:
                    a[c.index] = 1;
                    break;
                case 1:
                    a(c.index) = 1;
                    break;
                case 2:
                    static_cast<void>(ca[c.index]);
                    break;
                default:
                    static_cast<void>(ca(c.index));
                    break;
                }
                ADD_FAILURE() << "index " << c.index << " form " << form << " did not raise";
            } catch (const RuntimeError& e) {
                EXPECT_EQ(e.Number(), ErrNo::SubscriptOutOfRange);
            }
        }
    }
    // The refused writes of 1 must not have touched a neighbouring element.
    EXPECT_EQ(a[1], 10);
    EXPECT_EQ(a[4], 40);
}

TEST(VbArrayTest, TwoDimensionalArraysCheckBothIndexes) {
    plat::VbArray2<int, 0, 3, 0, 17> slots;
    slots(3, 17) = 5;
    EXPECT_EQ(slots[3][17], 5);
    EXPECT_THROW(slots(4, 0), RuntimeError);
    EXPECT_THROW(slots(0, 18), RuntimeError);
    EXPECT_THROW(slots(-1, 0), RuntimeError);
    // Row 0 is valid, so here the error has to come from the second index, checked by the row that
    // slots[0] gives.
    EXPECT_THROW(slots[0][-1], RuntimeError);
    plat::VbArray2<int, 0, 3, 0, 17> copy = slots;
    EXPECT_EQ(copy, slots);
    // The copy has its own elements: clearing `slots` leaves the 5 at (3, 17) in `copy`, so the
    // two differ.
    slots.Fill(0);
    EXPECT_NE(copy, slots);
}

TEST(VbArrayTest, BoundsAndCountFollowTheDeclaration) {
    using Wall = plat::VbArray<int, 0, 135>;
    EXPECT_EQ(Wall::LBound, 0);
    EXPECT_EQ(Wall::UBound, 135);
    // Both bounds are included, so the count is 135 - 0 + 1 = 136.
    EXPECT_EQ(Wall::Count, 136u);
    Wall w;
    w.Fill(7);
    int sum = 0;
    for (int v : w)
        sum += v;
    EXPECT_EQ(sum, 7 * 136);
}

} // namespace
