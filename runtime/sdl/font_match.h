#pragma once
#include <string>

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

// The installed font that fontconfig picks for a face name, weight and slant: the
// face itself where it is installed, otherwise fontconfig's stand-in for it. Throws
// std::runtime_error when no font is installed at all.
FontFile matchFont(const FontChoice& choice);

}  // namespace runtime::sdl
