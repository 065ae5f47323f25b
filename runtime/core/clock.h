#pragma once
#include <chrono>
#include <cstdint>

namespace runtime {

// Microseconds on a back end's monotonic clock.
using Micros = std::int64_t;

inline constexpr Micros kMicrosPerMilli = 1000;

constexpr Micros millis(std::int64_t ms) {
    return ms * kMicrosPerMilli;
}

// The time since `origin` on the machine's steady clock: what a back end on a real
// machine counts from the moment it started.
inline Micros microsSince(std::chrono::steady_clock::time_point origin) {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 origin)
        .count();
}

class Clock {
  public:
    virtual ~Clock() = default;
    virtual Micros now() const = 0;
};

}  // namespace runtime
