// The page's build: each picture is a file of the page's own, named after it and its
// scale, that the page fetches when it first draws at that scale; none is in the program.
#include "assets/embedded.h"

namespace assets {
std::span<const unsigned char> grey_ball() {
    return {};
}
std::span<const unsigned char> teal_ball() {
    return {};
}
std::span<const unsigned char> yellow_ball() {
    return {};
}
std::span<const unsigned char> green_ball() {
    return {};
}
std::span<const unsigned char> grey_ball_2x() {
    return {};
}
std::span<const unsigned char> teal_ball_2x() {
    return {};
}
std::span<const unsigned char> yellow_ball_2x() {
    return {};
}
std::span<const unsigned char> green_ball_2x() {
    return {};
}
std::span<const unsigned char> grey_ball_3x() {
    return {};
}
std::span<const unsigned char> teal_ball_3x() {
    return {};
}
std::span<const unsigned char> yellow_ball_3x() {
    return {};
}
std::span<const unsigned char> green_ball_3x() {
    return {};
}
std::span<const unsigned char> icon() {
    return {};
}
}  // namespace assets
