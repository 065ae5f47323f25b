#pragma once
#include <SDL.h>

#include <span>
#include <vector>

#include "runtime/core/controls.h"
#include "runtime/core/display_scale.h"
#include "runtime/core/form_layout.h"
#include "runtime/sdl/label_text.h"
#include "runtime/sdl/scaled_pictures.h"
#include "runtime/sdl/sdl_handles.h"

namespace runtime::sdl {

// A box of the core's (runtime/core/frame_damage.h) as SDL takes it.
SDL_Rect toSdl(const PixelRect& r);

// Draws the form's scene on a renderer: the background, then every visible control
// in the store's order, each over those before it.
class ScenePainter {
  public:
    // Decodes the form's pictures, each in the drawing made for `mapping`'s scale or
    // the nearest larger one, and opens its labels' fonts at the scale's density;
    // throws std::runtime_error when one of them cannot be.
    ScenePainter(SDL_Renderer* renderer, const FormLayout& layout,
                 const TwipMapping& mapping = TwipMapping());

    // Draws a whole frame; presenting it is the caller's.
    void paint(const ControlStore& scene);
    // Draws the frame within `areas` only, leaving the rest of the target as it was:
    // each area from the background up, with every control that reaches into it.
    void paint(const ControlStore& scene, std::span<const PixelRect> areas);

  private:
    void paintControl(std::size_t slot, const Control& control);

    SDL_Renderer* renderer_;
    TwipMapping mapping_;
    Colour background_;
    ScaledPictures pictures_;
    LabelText labels_;
};

}  // namespace runtime::sdl
