#pragma once
#include <cstdint>
#include <vector>

#include "tools/image.h"

namespace asset_maker {

// A Windows icon file holding this one picture as an uncompressed 24-bit DIB.
std::vector<std::uint8_t> encodeIco(const Image& image);

}  // namespace asset_maker
