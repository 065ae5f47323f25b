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
// The balls again at twice and three times the size, for dense screens.
std::span<const unsigned char> grey_ball_2x();    // JPEG, 100 x 100
std::span<const unsigned char> teal_ball_2x();    // JPEG
std::span<const unsigned char> yellow_ball_2x();  // JPEG
std::span<const unsigned char> green_ball_2x();   // JPEG
std::span<const unsigned char> grey_ball_3x();    // JPEG, 150 x 150
std::span<const unsigned char> teal_ball_3x();    // JPEG
std::span<const unsigned char> yellow_ball_3x();  // JPEG
std::span<const unsigned char> green_ball_3x();   // JPEG
std::span<const unsigned char> icon();            // .ico, one 32x32 24-bit image
}  // namespace assets
