// Stands in for VB fixed-bound arrays: any access out of bounds is the run-time error, never undefined behaviour.
#pragma once
#include <array>
#include <cstddef>
#include <string>

#include "platform/core/runtime_error.h"

namespace plat {

// The bounds are part of the type, and a subscript finds its element by its distance from Lo:
// VbArray<int, -2, 3> holds six elements, with subscript -2 at offset 0 and 3 at offset 5.
template <typename T, long Lo, long Hi> class VbArray {
    static_assert(Hi >= Lo, "empty array");

public:
    static constexpr long LBound = Lo;
    static constexpr long UBound = Hi;
    static constexpr std::size_t Count = static_cast<std::size_t>(Hi - Lo + 1);

    T& operator[](long i) { return data_[Index(i)]; }
    const T& operator[](long i) const { return data_[Index(i)]; }
    T& operator()(long i) { return data_[Index(i)]; }
    const T& operator()(long i) const { return data_[Index(i)]; }

    static bool InRange(long i) { return i >= Lo && i <= Hi; }
    void Fill(const T& v) { data_.fill(v); }
    // Counts from zero, unlike the subscript operators, and checks no bound: data()[0] is the
    // element at LBound.
    T* data() { return data_.data(); }
    const T* data() const { return data_.data(); }
    constexpr std::size_t size() const { return Count; }
    auto begin() { return data_.begin(); }
    auto end() { return data_.end(); }
    auto begin() const { return data_.begin(); }
    auto end() const { return data_.end(); }
    bool operator==(const VbArray&) const = default;

private:
    // The test comes before the subtraction, since a subscript below Lo would wrap to a huge
    // size_t. With bounds 1..5, subscript 5 gives offset 4 and subscript 0 raises.
    static std::size_t Index(long i) {
        if (i < Lo || i > Hi)
            Raise(ErrNo::SubscriptOutOfRange, "Subscript out of range: " + std::to_string(i) + " not in " +
                                                  std::to_string(Lo) + ".." + std::to_string(Hi));
        return static_cast<std::size_t>(i - Lo);
    }
    std::array<T, Count> data_{};
};

template <typename T, long Lo1, long Hi1, long Lo2, long Hi2> class VbArray2 {
public:
    // The row subscript is checked first, then the column, so the error text shows the bounds of
    // the dimension that failed.
    T& operator()(long i, long j) { return rows_(i)(j); }
    const T& operator()(long i, long j) const { return rows_(i)(j); }
    VbArray<T, Lo2, Hi2>& operator[](long i) { return rows_(i); }
    const VbArray<T, Lo2, Hi2>& operator[](long i) const { return rows_(i); }
    void Fill(const T& v) {
        for (auto& r : rows_)
            r.Fill(v);
    }
    bool operator==(const VbArray2&) const = default;

private:
    VbArray<VbArray<T, Lo2, Hi2>, Lo1, Hi1> rows_{};
};

} // namespace plat
