#pragma once
#include <SDL.h>

#include <vector>

#include "runtime/core/display_scale.h"
#include "runtime/core/form_layout.h"
#include "runtime/core/sized_pictures.h"
#include "runtime/sdl/sdl_handles.h"

namespace runtime::sdl {

// The form's pictures as textures of the sizes they are drawn at (runtime/core/sized_pictures.h).
class ScaledPictures {
  public:
    // Throws std::runtime_error when a picture cannot be decoded.
    ScaledPictures(SDL_Renderer* renderer, const std::vector<PictureAsset>& pictures, double scale);

    // The picture `id` at `width` × `height` pixels; null for an id the form lacks.
    SDL_Texture* texture(int id, int width, int height);

  private:
    SDL_Renderer* renderer_;
    std::vector<SdlPtr<SDL_Surface>> drawings_;  // by picture id, 32-bit ARGB
    SizedPictures<SdlPtr<SDL_Texture>> sized_;
};

}  // namespace runtime::sdl
