#pragma once
#include <cmath>
#include <compare>
#include <cstdint>
#include <limits>

#include "runtime/core/run_error.h"

namespace runtime {

// A signed integer of a fixed width whose arithmetic raises the run-time error
// "Overflow" instead of wrapping, as the form's counters require.
template <typename Rep>
class Checked {
  public:
    constexpr Checked() = default;
    // Implicit so that literals and properties mix freely with the counters; a value
    // out of range raises the error just as an overflowing sum does.
    // cppcheck-suppress noExplicitConstructor
    constexpr Checked(long long v) : value_(narrow(v)) {}

    constexpr Rep value() const { return value_; }

    friend constexpr Checked operator+(Checked a, Checked b) {
        return Checked(static_cast<long long>(a.value_) + b.value_);
    }
    friend constexpr Checked operator-(Checked a, Checked b) {
        return Checked(static_cast<long long>(a.value_) - b.value_);
    }
    friend constexpr Checked operator*(Checked a, Checked b) {
        return Checked(static_cast<long long>(a.value_) * b.value_);
    }
    friend constexpr bool operator==(Checked a, Checked b) { return a.value_ == b.value_; }
    friend constexpr auto operator<=>(Checked a, Checked b) { return a.value_ <=> b.value_; }

  private:
    static constexpr Rep narrow(long long v) {
        if (v < std::numeric_limits<Rep>::min() || v > std::numeric_limits<Rep>::max()) {
            raiseOverflow();
        }
        return static_cast<Rep>(v);
    }

    Rep value_ = 0;
};

using Int16 = Checked<std::int16_t>;
using Int32 = Checked<std::int32_t>;

// Truth values as the form sees them in its 16-bit flags.
inline constexpr std::int16_t True = -1;
inline constexpr std::int16_t False = 0;

// Converts a position computed in double precision to the single precision that
// sprites keep, raising "Overflow" where single precision cannot hold it (a NaN
// fails the comparison too).
inline float toSingle(double v) {
    if (!(std::fabs(v) <= std::numeric_limits<float>::max())) {
        raiseOverflow();
    }
    return static_cast<float>(v);
}

}  // namespace runtime
