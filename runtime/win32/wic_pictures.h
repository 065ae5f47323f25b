#pragma once
#include <windows.h>

#include <span>

#include "runtime/win32/handles.h"

struct IWICImagingFactory;

namespace runtime::win32 {

// A decoded picture, selected into a memory DC of its own so that it can be drawn
// from without selecting it in and out for every sprite.
struct DecodedPicture {
    MemoryDc dc;
    BitmapHandle bitmap;
    HGDIOBJ previous = nullptr;  // what the DC held before, put back on release
    int width = 0;
    int height = 0;

    DecodedPicture() = default;
    ~DecodedPicture();
    DecodedPicture(DecodedPicture&&) noexcept = default;
    DecodedPicture& operator=(DecodedPicture&&) noexcept = default;
};

// A black picture of `width` × `height`, 32 bits to the pixel, top row first; `pixels`,
// when given, receives where its rows lie. Throws std::runtime_error when out of memory.
DecodedPicture blankPicture(int width, int height, void** pixels = nullptr);

// Decodes pictures from the bytes of their files with the Windows Imaging Component,
// which every Windows since Vista carries: JPEG among others, with no decoder of ours.
class PictureDecoder {
  public:
    // Throws std::runtime_error when COM or WIC cannot be reached.
    PictureDecoder();
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // Throws std::runtime_error when the bytes are not a picture WIC can read.
    DecodedPicture decode(std::span<const unsigned char> bytes) const;

  private:
    bool uninitialise_ = false;
    IWICImagingFactory* factory_ = nullptr;
};

}  // namespace runtime::win32
