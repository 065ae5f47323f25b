#pragma once
#include <string>
#include <string_view>

#include "runtime/core/form_layout.h"

namespace runtime::sdl {

struct FontFile {
    std::string path;
    int index = 0;  // face within a collection file
    // Asked for bold or italic where the font found has no such face: the plain
    // face is to be made so when drawn.
    bool embolden = false;
    bool slant = false;
};

// What the score label may come to show: its caption from the layout, and the number
// of kills the game writes there.
inline constexpr std::string_view kLabelCharacters = "0123456789";
// What a box may come to show before its text is known: its title, its button and
// the runtime's own reports, all of them printable ASCII.
std::string boxCharacters();

// The installed font that fontconfig picks for a face name, weight and slant that has
// every character of `text` (UTF-8) and draws the digits (runtime/sdl/font_ink.h):
// the face itself where it is installed and does, otherwise the nearest of
// fontconfig's stand-ins for it that does. Throws std::runtime_error, in words that
// name the cause, when none does (naming the characters the nearest one lacks, or why
// the nearest that has them draws nothing) or when no font can be read at all.
// SDL_ttf is to be open.
FontFile matchFont(const FontChoice& choice, std::string_view text);

}  // namespace runtime::sdl
