#pragma once
#include <windows.h>

#include <vector>

#include "runtime/core/display_scale.h"
#include "runtime/core/form_layout.h"
#include "runtime/core/frame.h"
#include "runtime/win32/handles.h"
#include "runtime/win32/scaled_pictures.h"
#include "runtime/win32/wic_pictures.h"

namespace runtime::win32 {

// The window's picture kept in memory: a DIB section the size of the client area,
// drawn by GDI, from which the window is painted whenever Windows asks, also while a
// message box has the game's loop standing still.
class BackBuffer {
  public:
    explicit BackBuffer(PixelSize size);
    ~BackBuffer();
    BackBuffer(const BackBuffer&) = delete;
    BackBuffer& operator=(const BackBuffer&) = delete;

    HDC dc() const { return dc_.get(); }
    PixelSize size() const { return size_; }
    // Copies the part `area` of the buffer to the same place in `target`.
    void copyTo(HDC target, const RECT& area) const;

  private:
    PixelSize size_;
    MemoryDc dc_;
    BitmapHandle bitmap_;
    HGDIOBJ previous_ = nullptr;
};

// Draws the core's frames into a back buffer at one scale.
class ScenePainter {
  public:
    // Decodes the form's pictures; throws std::runtime_error when one cannot be.
    ScenePainter(const FormLayout& layout, const PictureDecoder& decoder);
    ~ScenePainter();
    ScenePainter(const ScenePainter&) = delete;
    ScenePainter& operator=(const ScenePainter&) = delete;

    // Labels' fonts are made for a scale (18 points at 1 are 24 pixels), and the
    // pictures drawn from the drawings made for it.
    void setScale(const TwipMapping& mapping);

    // Redraws the frame's areas of `target`, leaving the rest as it was. A picture drawn
    // at a size it has not been yet is filtered to it first.
    void paint(const Frame& frame, HDC target);

  private:
    void draw(const DrawOp& op, HDC target);
    HFONT fontFor(const FontChoice& font) const;

    ScaledPictures pictures_;
    TwipMapping mapping_;
    struct ScaledFont {
        FontChoice face;
        FontHandle font;
    };
    std::vector<ScaledFont> fonts_;  // one for each font the form's labels use
};

}  // namespace runtime::win32
