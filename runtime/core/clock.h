#pragma once
#include <cstdint>

namespace runtime {

// Microseconds on a back end's monotonic clock.
using Micros = std::int64_t;

inline constexpr Micros kMicrosPerMilli = 1000;

class Clock {
  public:
    virtual ~Clock() = default;
    virtual Micros now() const = 0;
};

}  // namespace runtime
