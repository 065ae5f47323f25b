/*
 * Keeps one decoded drawing per picture and makes textures from it at the sizes asked for. The
 * constructor does the decoding, with the drawing picked for the scale, and turns each into 32-bit
 * ARGB. Later calls to texture go through sized_, with a function that scales the drawing where
 * needed and uploads it. Scaling starts from the decoded drawing each time, so one resize does not
 * blur the next.
 */
#include "runtime/sdl/scaled_pictures.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <stdexcept>
#include <string>

#include "runtime/core/picture_choice.h"
#include "runtime/sdl/picture_decoding.h"

namespace runtime::sdl {

namespace {

// One pixel format for all drawings lets resized stretch them directly, as SDL_SoftStretchLinear
// works on 32-bit surfaces of the same format.
SdlPtr<SDL_Surface> decodedAsArgb(std::span<const unsigned char> bytes) {
    const SdlPtr<SDL_Surface> decoded = decodePicture(bytes);
    SdlPtr<SDL_Surface> argb(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!argb) {
        throw std::runtime_error(std::string("a picture cannot be converted: ") + SDL_GetError());
    }
    return argb;
}

// Linear filtering, as a renderer's linear scale mode does, but once.
SdlPtr<SDL_Surface> resized(SDL_Surface* drawing, int width, int height) {
    SdlPtr<SDL_Surface> target(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!target || SDL_SoftStretchLinear(drawing, nullptr, target.get(), nullptr) != 0) {
        throw std::runtime_error(std::string("a picture cannot be scaled: ") + SDL_GetError());
    }
    return target;
}

}  // namespace

ScaledPictures::ScaledPictures(SDL_Renderer* renderer, const std::vector<PictureAsset>& pictures,
                               double scale)
    : renderer_(renderer) {
    // The order of the pictures is kept, since texture uses the id as an index into drawings_.
    std::transform(
        pictures.begin(), pictures.end(), std::back_inserter(drawings_),
        [scale](const PictureAsset& p) { return decodedAsArgb(drawingBytes(p, scale)); });
}

SDL_Texture* ScaledPictures::texture(int id, int width, int height) {
    // Ids run from 0 to one less than the number of drawings; an empty size gives null too, as no
    // surface could be made for it.
    if (id < 0 || static_cast<std::size_t>(id) >= drawings_.size() || width <= 0 || height <= 0) {
        return nullptr;
    }
    return sized_
        .at(id, {width, height},
            [&] {
                SDL_Surface* drawing = drawings_[static_cast<std::size_t>(id)].get();
                // Declared outside the branch because drawing may point at it until the texture
                // has been made.
                SdlPtr<SDL_Surface> scaled;
                if (drawing->w != width || drawing->h != height) {
                    scaled = resized(drawing, width, height);
                    drawing = scaled.get();
                }
                SdlPtr<SDL_Texture> texture(SDL_CreateTextureFromSurface(renderer_, drawing));
                if (!texture) {
                    throw std::runtime_error(std::string("a picture cannot be drawn: ") +
                                             SDL_GetError());
                }
                return texture;
            })
        .get();
}

}  // namespace runtime::sdl
