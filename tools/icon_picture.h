#pragma once
#include <string>

#include "tools/image.h"

namespace asset_maker {

// The window and desktop icon: a light outline of a small ship on a dark grey square.
Image drawIcon(int side);

// The same icon as an SVG document, for desktops that scale it to any size.
std::string drawIconSvg();

}  // namespace asset_maker
