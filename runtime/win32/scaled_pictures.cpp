/*
 * Decodes all drawings of the form's pictures up front and hands out bitmaps at the pixel size
 * asked for. The constructor fills a table indexed by picture id, setScale() picks one drawing per
 * picture, and sized() returns that drawing itself when its size fits or else a resized copy from
 * a cache.
 */
#include "runtime/win32/scaled_pictures.h"

#include "runtime/core/picture_choice.h"

namespace runtime::win32 {

namespace {

// HALFTONE averages the source pixels each target pixel covers, as a linear filter
// does, where the other stretch modes repeat or drop them.
DecodedPicture resized(const DecodedPicture& drawing, int width, int height) {
    DecodedPicture target = blankPicture(width, height);
    SetStretchBltMode(target.dc.get(), HALFTONE);
    // Selecting HALFTONE calls for the brush origin to be set again afterwards, or brush patterns
    // may come out misaligned.
    SetBrushOrgEx(target.dc.get(), 0, 0, nullptr);
    StretchBlt(target.dc.get(), 0, 0, width, height, drawing.dc.get(), 0, 0, drawing.width,
               drawing.height, SRCCOPY);
    return target;
}

}  // namespace

ScaledPictures::ScaledPictures(const std::vector<PictureAsset>& pictures,
                               const PictureDecoder& decoder) {
    drawings_.reserve(pictures.size());
    for (const PictureAsset& picture : pictures) {
        Drawings& d = drawings_.emplace_back();
        d.asset = picture;
        d.pictures.push_back(decoder.decode(picture.bytes));
        for (const LargerPicture& larger : picture.larger) {
            d.pictures.push_back(decoder.decode(larger.bytes));
        }
    }
}

void ScaledPictures::setScale(double scale) {
    for (Drawings& d : drawings_) {
        d.chosen = drawingFor(d.asset, scale);
    }
    // The cache is keyed by id and size only, so a copy made from the previously chosen drawing
    // would otherwise still be returned.
    sized_.clear();
}

const DecodedPicture* ScaledPictures::sized(int id, int width, int height) {
    // A negative id must be turned away before the cast, which would make it a huge index.
    if (id < 0 || static_cast<std::size_t>(id) >= drawings_.size() || width <= 0 || height <= 0) {
        return nullptr;
    }
    const Drawings& d = drawings_[static_cast<std::size_t>(id)];
    const DecodedPicture& drawing = d.pictures[d.chosen];
    if (drawing.width == width && drawing.height == height) {
        return &drawing;
    }
    return &sized_.at(id, {width, height}, [&] { return resized(drawing, width, height); });
}

}  // namespace runtime::win32
