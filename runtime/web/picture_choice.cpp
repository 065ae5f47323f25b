#include "runtime/web/picture_choice.h"

#include <algorithm>
#include <iterator>

#include "runtime/core/display_scale.h"

namespace runtime::web {

std::vector<std::int32_t> chosenDrawings(const std::vector<PictureSpec>& pictures, double scale) {
    std::vector<std::int32_t> chosen;
    chosen.reserve(pictures.size());
    for (const PictureSpec& picture : pictures) {
        std::vector<int> madeAt{1};
        std::transform(picture.larger.begin(), picture.larger.end(), std::back_inserter(madeAt),
                       [](const LargerPicture& larger) { return larger.scale; });
        const int wanted = pictureScaleFor(scale, madeAt);
        const auto at = std::find(madeAt.begin(), madeAt.end(), wanted);
        chosen.push_back(static_cast<std::int32_t>(at - madeAt.begin()));
    }
    return chosen;
}

}  // namespace runtime::web
