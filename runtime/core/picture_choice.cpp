/*
 * Turns a display scale into an index over the picture and its larger drawings, and that index
 * into the drawing's bytes.
 */
#include "runtime/core/picture_choice.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "runtime/core/display_scale.h"

namespace runtime {

std::size_t drawingFor(const PictureAsset& picture, double scale) {
    // The picture itself leads at scale 1, so index n stands for larger[n - 1], a shift
    // drawingBytes() undoes.
    std::vector<int> madeAt{1};
    std::transform(picture.larger.begin(), picture.larger.end(), std::back_inserter(madeAt),
                   [](const LargerPicture& larger) { return larger.scale; });
    const int wanted = pictureScaleFor(scale, madeAt);
    return static_cast<std::size_t>(
        std::distance(madeAt.begin(), std::find(madeAt.begin(), madeAt.end(), wanted)));
}

std::span<const unsigned char> drawingBytes(const PictureAsset& picture, double scale) {
    const std::size_t drawing = drawingFor(picture, scale);
    return drawing == 0 ? picture.bytes : picture.larger[drawing - 1].bytes;
}

}  // namespace runtime
