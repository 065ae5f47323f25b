#pragma once
#include <cstdint>
#include <vector>

#include "tools/image.h"

namespace asset_maker {

// An 8-bit RGB PNG of the picture.
std::vector<std::uint8_t> encodePng(const Image& image);

}  // namespace asset_maker
