#pragma once
#include <optional>
#include <string>

#include "runtime/sdl/font_match.h"

namespace runtime::sdl {

// Whether a font draws what it says it has: the score's digits, drawn with it at
// `points`, leave ink. fontconfig goes by the list of characters a font gives, which a
// damaged font (its glyphs' places in the file all out of it) gives in full while it
// draws nothing at all: the score would be blank.
//
// None when it draws them; else why not, in words that follow the font's name ("draws
// nothing of ..."). Throws std::runtime_error where it cannot be opened for want of
// descriptors, which says nothing of the font.
std::optional<std::string> inkShortfall(const FontFile& file, int points);

}  // namespace runtime::sdl
