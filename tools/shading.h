#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace asset_maker {

inline std::uint8_t toByte(double v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

// Mixes `over` on top of `under` by `amount` (0 = all under, 1 = all over), each channel in 0..1.
inline double mix(double under, double over, double amount) {
    return under + (over - under) * amount;
}

}  // namespace asset_maker
