#pragma once
#include <cstdint>

namespace runtime {

// Microseconds on a back end's monotonic clock.
using Micros = std::int64_t;

inline constexpr Micros kMicrosPerMilli = 1000;

constexpr Micros millis(std::int64_t ms) {
    return ms * kMicrosPerMilli;
}

class Clock {
  public:
    virtual ~Clock() = default;
    virtual Micros now() const = 0;
};

}  // namespace runtime
