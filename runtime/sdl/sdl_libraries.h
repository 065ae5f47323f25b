#pragma once

namespace runtime::sdl {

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
