#pragma once
#include "tools/image.h"

namespace asset_maker {

// The window and desktop icon: a light outline of a small ship on a dark grey square.
Image drawIcon(int side);

}  // namespace asset_maker
