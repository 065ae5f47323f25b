#include "runtime/core/platform_stamps.h"

#include <algorithm>

namespace runtime {

Micros MillisecondStamps::toClock(std::uint32_t stamp, Micros taken) {
    // The difference of two counts modulo 2^32, read as signed: a step back is an
    // event stamped before the last one, a step forward over the wrap is a wrap.
    unwrapped_ = lastStamp_ ? unwrapped_ + static_cast<std::int32_t>(stamp - *lastStamp_)
                            : std::int64_t{stamp};
    lastStamp_ = stamp;
    const Micros platform = millis(unwrapped_);
    const Micros gap = taken - platform;
    if (!offset_ || gap < *offset_) {
        offset_ = gap;
    }
    return std::min(platform + *offset_, taken);
}

}  // namespace runtime
