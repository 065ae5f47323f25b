#pragma once
#include <cstddef>
#include <span>

#include "runtime/core/form_layout.h"

namespace runtime {

// Which of a picture's drawings a back end draws at `scale`: 0 for the picture itself,
// made for 96 dpi, n for its n-th larger drawing. The one made for the scale, else the
// nearest larger one, which is filtered down; past the largest, the largest.
std::size_t drawingFor(const PictureAsset& picture, double scale);

// The encoded bytes of that drawing.
std::span<const unsigned char> drawingBytes(const PictureAsset& picture, double scale);

}  // namespace runtime
