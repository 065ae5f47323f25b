#pragma once
#include "tools/image.h"

namespace asset_maker {

// A shaded sphere of the given colour centred on a black square, lit from the upper left.
Image drawBall(Rgb colour, int side, double diameter);

}  // namespace asset_maker
