#pragma once
#include <cstdint>
#include <vector>

#include "runtime/core/form_layout.h"

namespace runtime::web {

// Which drawing of each picture the canvas draws with at `scale`, the mapping's from
// twips to the canvas's own pixels: 0 for the picture's own, n for its n-th larger
// drawing; by picture id. The core's rule decides, so that the page draws what the
// window does at the same scale.
std::vector<std::int32_t> chosenDrawings(const std::vector<PictureAsset>& pictures, double scale);

}  // namespace runtime::web
