#pragma once
#include <SDL.h>

#include "runtime/core/display_scale.h"
#include "runtime/core/form_layout.h"
#include "runtime/core/frame.h"
#include "runtime/sdl/label_text.h"
#include "runtime/sdl/scaled_pictures.h"
#include "runtime/sdl/sdl_handles.h"

namespace runtime::sdl {

// A box of the core's as SDL takes it.
SDL_Rect toSdl(const PixelRect& r);

// Draws the core's frames on a renderer.
class ScenePainter {
  public:
    // Decodes the form's pictures, each in the drawing made for `mapping`'s scale or
    // the nearest larger one, and opens its labels' fonts at the scale's density;
    // throws std::runtime_error when one of them cannot be.
    ScenePainter(SDL_Renderer* renderer, const FormLayout& layout,
                 const TwipMapping& mapping = TwipMapping());

    // Draws the whole window: the background, then every operation of the frame.
    // Presenting it is the caller's.
    void paintWhole(const Frame& frame);
    // Draws the frame's areas only, leaving the rest of the target as it was.
    void paintAreas(const Frame& frame);

  private:
    void draw(const DrawOp& op);

    SDL_Renderer* renderer_;
    ScaledPictures pictures_;
    LabelText labels_;
};

}  // namespace runtime::sdl
