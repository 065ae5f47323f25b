#pragma once
#include <SDL.h>

#include <vector>

#include "runtime/core/display_scale.h"
#include "runtime/core/form_layout.h"
#include "runtime/sdl/sdl_handles.h"

namespace runtime::sdl {

// The form's pictures as textures of the sizes they are drawn at. Each is taken from
// the drawing made for the scale in use, else the nearest larger one, filtered down
// once to the size of the box it fills: drawn, it is then copied pixel for pixel, so
// that a partial redraw clipped to a part of it shows what a whole one does, and a
// frame costs no filtering.
class ScaledPictures {
  public:
    // Throws std::runtime_error when a picture cannot be decoded.
    ScaledPictures(SDL_Renderer* renderer, const std::vector<PictureAsset>& pictures, double scale);

    // The picture `id` at `width` × `height` pixels; null for an id the form lacks.
    SDL_Texture* texture(int id, int width, int height);

  private:
    struct Sized {
        int id;
        int width;
        int height;
        SdlPtr<SDL_Texture> texture;
    };

    SDL_Renderer* renderer_;
    std::vector<SdlPtr<SDL_Surface>> drawings_;  // by picture id, 32-bit ARGB
    std::vector<Sized> sized_;
};

}  // namespace runtime::sdl
