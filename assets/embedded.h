#pragma once
#include <cstddef>
#include <span>

// The game's pictures, built into the executable from the files in assets/ so that it runs
// without any files beside it.
namespace assets {
std::span<const unsigned char> grey_ball();    // JPEG
std::span<const unsigned char> teal_ball();    // JPEG
std::span<const unsigned char> yellow_ball();  // JPEG
std::span<const unsigned char> green_ball();   // JPEG
std::span<const unsigned char> icon();         // .ico, one 32x32 24-bit image
}  // namespace assets
