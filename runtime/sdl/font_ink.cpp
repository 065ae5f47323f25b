/*
 * Tests a font by use: it opens the file, renders the digits to an off-screen surface and looks
 * for one pixel that is not fully transparent. The first step to fail supplies the reason
 * returned, which matchFont keeps for its error message while it tries the next font.
 */
#include "runtime/sdl/font_ink.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <stdexcept>

#include "runtime/core/display_scale.h"
#include "runtime/core/log_text.h"
#include "runtime/sdl/descriptor_shortage.h"
#include "runtime/sdl/sdl_handles.h"

namespace runtime::sdl {

namespace {

// Reads pixels as 32-bit values, so the caller must check the surface's pixel size first. A
// surface that cannot be locked counts as blank.
bool anyInk(SDL_Surface* surface) {
    if (SDL_LockSurface(surface) != 0) {
        return false;
    }
    const Uint32 alpha = surface->format->Amask;
    bool inked = false;
    for (int y = 0; y < surface->h && !inked; ++y) {
        // The pitch is in bytes and may include padding, so the row is found with byte arithmetic
        // before the cast.
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        inked = std::any_of(row, row + surface->w, [&](Uint32 p) { return (p & alpha) != 0; });
    }
    SDL_UnlockSurface(surface);
    return inked;
}

}  // namespace

std::optional<std::string> inkShortfall(const FontFile& file, int points) {
    const auto dpi = static_cast<unsigned>(kReferenceDpi);
    const SdlPtr<TTF_Font> font(
        TTF_OpenFontIndexDPI(file.path.c_str(), std::max(points, 1), file.index, dpi, dpi));
    if (!font) {
        // Thrown rather than returned: a returned reason would make matchFont blame this font and
        // go on to others that would fail the same way.
        if (const auto shortage = descriptorShortage()) {
            throw std::runtime_error("the font " + quoted(file.path) +
                                     " cannot be opened: " + *shortage);
        }
        return std::string("cannot be opened: ") + TTF_GetError();
    }
    const std::string digits(kLabelCharacters);
    const SdlPtr<SDL_Surface> drawn(
        TTF_RenderUTF8_Blended(font.get(), digits.c_str(), SDL_Color{255, 255, 255, 255}));
    if (!drawn) {
        return std::string("cannot draw \"") + digits + "\": " + TTF_GetError();
    }
    // The size test must come first, as it guards anyInk's 32-bit reads.
    if (drawn->format->BytesPerPixel != 4 || !anyInk(drawn.get())) {
        return "draws nothing of \"" + digits + "\"";
    }
    return std::nullopt;
}

}  // namespace runtime::sdl
