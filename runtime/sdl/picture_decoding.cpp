/*
 * Decodes a picture from memory in one call: the size is checked, the bytes are wrapped in an SDL
 * stream, and SDL_image makes a surface of it or the call throws.
 */
#include "runtime/sdl/picture_decoding.h"

#include <SDL_image.h>

#include <limits>
#include <stdexcept>
#include <string>

namespace runtime::sdl {

SdlPtr<SDL_Surface> decodePicture(std::span<const unsigned char> bytes) {
    // The stream takes its length as an int, so a larger size could not be passed on whole.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        throw std::runtime_error("a picture of " + std::to_string(bytes.size()) +
                                 " bytes cannot be decoded");
    }
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (stream == nullptr) {
        throw std::runtime_error(std::string("a picture cannot be read: ") + SDL_GetError());
    }
    // The 1 has SDL_image close the stream, on failure too, so it is not freed here.
    SdlPtr<SDL_Surface> surface(IMG_Load_RW(stream, 1));
    if (!surface) {
        throw std::runtime_error(std::string("a picture cannot be decoded: ") + IMG_GetError());
    }
    return surface;
}

}  // namespace runtime::sdl
