#pragma once
#include <cstdint>
#include <optional>

#include "runtime/core/clock.h"

namespace runtime {

// Maps the times a platform stamps its input with, a 32-bit count of milliseconds on
// a clock of its own (the X server's time, Windows' message time), onto the back
// end's clock. The two clocks run at the same rate; what lies between them is found
// from the events themselves: an event is taken after it happened, so the smallest
// gap between when one is taken and its stamp is the clocks' offset (to within the
// millisecond of the stamp). The count wraps after 49 days, which is followed.
class MillisecondStamps {
  public:
    // When an event stamped `stamp` happened, on the back end's clock; `taken` is
    // when it was taken, which it never lies after.
    Micros toClock(std::uint32_t stamp, Micros taken);

  private:
    std::optional<std::uint32_t> lastStamp_;
    std::int64_t unwrapped_ = 0;  // the last stamp, in milliseconds, without the wraps
    std::optional<Micros> offset_;
};

}  // namespace runtime
