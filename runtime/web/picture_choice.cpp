/*
 * Numbers the drawing the core picks for each picture, and builds file names in one place, so that
 * an error spells a file as drawingFile does.
 */
#include "runtime/web/picture_choice.h"

#include <algorithm>
#include <iterator>

#include "runtime/core/picture_choice.h"

namespace runtime::web {

std::vector<std::int32_t> chosenDrawings(const std::vector<PictureAsset>& pictures, double scale) {
    std::vector<std::int32_t> chosen;
    chosen.reserve(pictures.size());
    std::transform(pictures.begin(), pictures.end(), std::back_inserter(chosen),
                   [scale](const PictureAsset& picture) {
                       return static_cast<std::int32_t>(drawingFor(picture, scale));
                   });
    return chosen;
}

std::string drawingFile(const PictureAsset& picture, std::size_t drawing) {
    std::string file = picture.name;
    std::replace(file.begin(), file.end(), ' ', '_');
    // Drawing 1 is larger[0], hence the minus one; a number past the last larger drawing gets no
    // suffix and so yields the picture's own file.
    if (drawing > 0 && drawing <= picture.larger.size()) {
        file += "_" + std::to_string(picture.larger[drawing - 1].scale) + "x";
    }
    return file + ".jpg";
}

RunError lostPicture(const PictureAsset& picture, bool undecodable) {
    constexpr int kFileNotFoundError = 53;
    constexpr int kInvalidPictureError = 481;
    // Drawing 0 stands for the picture at every scale: "grey ball" is reported as grey_ball.jpg.
    const std::string file = drawingFile(picture, 0);
    return undecodable ? RunError(kInvalidPictureError, "Invalid picture: " + file)
                       : RunError(kFileNotFoundError, "File not found: " + file);
}

}  // namespace runtime::web
