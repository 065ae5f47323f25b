#pragma once
#include <SDL.h>

#include <span>

#include "runtime/sdl/sdl_handles.h"

namespace runtime::sdl {

// Decodes an encoded picture file (JPEG, .ico, ...) held in memory; throws
// std::runtime_error when SDL_image cannot read it.
SdlPtr<SDL_Surface> decodePicture(std::span<const unsigned char> bytes);

}  // namespace runtime::sdl
