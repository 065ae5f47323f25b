#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace runtime::sdl {

// The desktop's density as an X11 desktop sets it: `Xft.dpi` in the resource
// database, the text of the root window's RESOURCE_MANAGER property ("name:\tvalue"
// lines). GNOME, KDE and Xfce write it for their scale setting; the size the X
// server reports of its screen is often made up.
struct XftDpiSetting {
    std::optional<double> dpi;  // none without a plausible value
    // The value as written, where one is set that is no plausible density (not a
    // number, or outside runtime::plausibleDpi): what the player is to be told was
    // ignored.
    std::optional<std::string> ignored;
};
XftDpiSetting readXftDpi(std::string_view resources);

// The density alone: none without a plausible value.
std::optional<double> xftDpi(std::string_view resources);

}  // namespace runtime::sdl
