#pragma once
#include <cstdint>
#include <vector>

#include "tools/image.h"

namespace asset_maker {

// Baseline JPEG with full-resolution colour, so a black ground stays black after decoding.
std::vector<std::uint8_t> encodeJpeg(const Image& image, int quality);

}  // namespace asset_maker
