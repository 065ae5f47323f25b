#pragma once
#include <stdexcept>

namespace runtime::sdl {

// Raised when no window can be opened, with one line for the user.
class DisplayUnavailable : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Each holds one SDL library open for as long as it lives. Declared in this order,
// they close in the opposite one.

// SDL's video and events on a real display; throws DisplayUnavailable where SDL
// finds none, or only a driver that draws off screen.
class VideoLibrary {
  public:
    VideoLibrary();
    ~VideoLibrary();
    VideoLibrary(const VideoLibrary&) = delete;
    VideoLibrary& operator=(const VideoLibrary&) = delete;
};

// Picture decoding (JPEG, .ico).
class ImageLibrary {
  public:
    ImageLibrary();
    ~ImageLibrary();
    ImageLibrary(const ImageLibrary&) = delete;
    ImageLibrary& operator=(const ImageLibrary&) = delete;
};

// Text drawing.
class FontLibrary {
  public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;
};

}  // namespace runtime::sdl
