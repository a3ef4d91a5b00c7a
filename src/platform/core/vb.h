// Stands in for the VB runtime's number conversions and operators, so translated arithmetic keeps its results.
#pragma once
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/core/runtime_error.h"

namespace plat {

using Integer = std::int16_t; // VB Integer
using Long = std::int32_t;    // VB Long
using Byte = std::uint8_t;    // VB Byte
using Single = float;         // VB Single

constexpr Integer VbTrue = -1;
constexpr Integer VbFalse = 0;

// A Boolean as VB stores and sends it.
constexpr Integer VbBool(bool b) {
    return b ? VbTrue : VbFalse;
}
// Any non-zero Integer flag is true.
constexpr bool IsSet(long v) {
    return v != 0;
}

// Banker's rounding, as VB rounds a Single or Double to a whole number.
inline double RoundHalfEven(double v) {
    return std::nearbyint(v);
}

// CInt: half to even, overflow outside -32768..32767.
inline Integer CInt(double v) {
    double r = std::nearbyint(v);
    if (!(r >= -32768.0 && r <= 32767.0)) Raise(ErrNo::Overflow, "Overflow");
    return static_cast<Integer>(r);
}

// CLng: half to even, overflow outside the Long range.
inline Long CLng(double v) {
    double r = std::nearbyint(v);
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) Raise(ErrNo::Overflow, "Overflow");
    return static_cast<Long>(r);
}

// The `\` operator: both operands rounded to whole Longs first (overflow outside the Long range), then the
// quotient truncated toward zero.
inline long long IntDiv(double a, double b) {
    long long x = CLng(a);
    long long y = CLng(b);
    if (y == 0) Raise(ErrNo::DivisionByZero, "Division by zero");
    long long q = x / y;
    if (q > std::numeric_limits<Long>::max()) Raise(ErrNo::Overflow, "Overflow");
    return q;
}

// The `Mod` operator: operands rounded to whole Longs, result takes the dividend's sign.
inline long long Mod(double a, double b) {
    long long x = CLng(a);
    long long y = CLng(b);
    if (y == 0) Raise(ErrNo::DivisionByZero, "Division by zero");
    return x % y;
}

// Integer arithmetic that must stay inside the Integer range, as VB would raise on overflow.
inline Integer CheckedInteger(long long v) {
    if (v < -32768 || v > 32767) Raise(ErrNo::Overflow, "Overflow");
    return static_cast<Integer>(v);
}

// Fix/Int: Fix truncates toward zero, Int rounds down.
inline double Fix(double v) {
    return std::trunc(v);
}
inline double Int(double v) {
    return std::floor(v);
}

} // namespace plat
