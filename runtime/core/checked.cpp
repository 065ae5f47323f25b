/*
 * Narrows a double to single precision, raising Overflow for non-finite or oversized input.
 */
#include "runtime/core/checked.h"

#include <cmath>

namespace runtime {

float toSingle(double v) {
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) {
        raiseOverflow();
    }
    return static_cast<float>(v);
}

}  // namespace runtime
