#pragma once
#include <string>

#include "tools/image.h"

namespace asset_maker {

// The window and desktop icon: the game as it looks, in light outlines on a dark
// grey square: a row of balls, and under it the player's ball.
Image drawIcon(int side);

// The same icon as an SVG document, for desktops that scale it to any size.
std::string drawIconSvg();

}  // namespace asset_maker
