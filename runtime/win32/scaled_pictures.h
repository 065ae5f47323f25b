#pragma once
#include <windows.h>

#include <vector>

#include "runtime/core/form_layout.h"
#include "runtime/core/sized_pictures.h"
#include "runtime/win32/wic_pictures.h"

namespace runtime::win32 {

// The form's pictures at the sizes they are drawn at (runtime/core/sized_pictures.h),
// as GDI bitmaps.
class ScaledPictures {
  public:
    // Decodes every drawing of every picture; throws std::runtime_error when one
    // cannot be decoded.
    ScaledPictures(const std::vector<PictureAsset>& pictures, const PictureDecoder& decoder);

    // Chooses the drawings for a scale, and drops the sizes made for the last one.
    void setScale(double scale);

    // The picture `id` at `width` × `height` pixels; null for an id the form lacks.
    // Throws std::runtime_error when there is no memory for it.
    const DecodedPicture* sized(int id, int width, int height);

  private:
    struct Drawings {
        PictureAsset asset;
        std::vector<DecodedPicture> pictures;  // the asset's own drawing, then its larger ones
        std::size_t chosen = 0;                // the one drawn from at the present scale
    };
    std::vector<Drawings> drawings_;  // by picture id
    SizedPictures<DecodedPicture> sized_;
};

}  // namespace runtime::win32
