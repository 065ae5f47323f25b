#pragma once
#include <optional>
#include <string>

namespace runtime::sdl {

// Whether the game can run on the Wayland compositor that the environment names,
// asked on a connection of our own before SDL opens its own: SDL 2.26 takes a
// compositor without a keyboard (weston's headless back end) down with it. Returns
// why not, in a few words for the user, or nothing when it can.
std::optional<std::string> waylandUnusable();

}  // namespace runtime::sdl
