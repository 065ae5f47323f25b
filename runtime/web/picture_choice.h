#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/core/form_layout.h"
#include "runtime/core/run_error.h"

namespace runtime::web {

// Which drawing of each picture the canvas draws with at `scale`, the mapping's from
// twips to the canvas's own pixels: 0 for the picture's own, n for its n-th larger
// drawing; by picture id. The core's rule decides, so that the page draws what the
// window does at the same scale.
std::vector<std::int32_t> chosenDrawings(const std::vector<PictureAsset>& pictures, double scale);

// The file of the page's own that holds a picture's drawing (0: its own, n: its n-th
// larger one): the picture's name, spaces as underscores, then the drawing's scale as
// "_2x" when it is larger, as in "grey_ball_2x.jpg".
std::string drawingFile(const PictureAsset& picture, std::size_t drawing);

// The run-time error of a picture the game shows that the page cannot have at any
// scale: none of its files came, or one came that is no picture (`undecodable`).
RunError lostPicture(const PictureAsset& picture, bool undecodable);

}  // namespace runtime::web
