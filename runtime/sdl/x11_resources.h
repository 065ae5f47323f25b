#pragma once
#include <optional>
#include <string_view>

namespace runtime::sdl {

// The desktop's density as an X11 desktop sets it: `Xft.dpi` in the resource
// database, the text of the root window's RESOURCE_MANAGER property ("name:\tvalue"
// lines). GNOME, KDE and Xfce write it for their scale setting; the size the X
// server reports of its screen is often made up. None without a sound value.
std::optional<double> xftDpi(std::string_view resources);

}  // namespace runtime::sdl
