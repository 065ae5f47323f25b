#include "runtime/sdl/sdl_libraries.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/sdl/descriptor_shortage.h"
#include "runtime/sdl/log_line.h"
#include "runtime/sdl/wayland_probe.h"
#include "runtime/sdl/x11_display_faults.h"

namespace runtime::sdl {

namespace {

// SDL falls back to these when it finds no display, and would then run the game
// where nobody can see it.
bool drawsOffScreen(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy";
}

struct VideoChoice {
    bool waylandFirst = false;                  // the driver SDL was to try first
    std::optional<std::string> waylandLeftOut;  // why it will not be tried
};

bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

std::vector<std::string> splitList(std::string_view list) {
    std::vector<std::string> names;
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        if (comma != 0) {
            names.emplace_back(list.substr(0, comma));
        }
        list.remove_prefix(comma == std::string_view::npos ? list.size() : comma + 1);
    }
    return names;
}

std::string joinList(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) {
        if (!list.empty()) {
            list += ',';
        }
        list += name;
    }
    return list;
}

// Unless the user names drivers, SDL is to try only those that can show a window,
// so that without a display it fails rather than falls back to drawing off screen.
// Wayland is left out where no compositor can be reached: asking anyway has its
// library complain on stderr, on top of the one line the user is to get. In a Wayland
// session it comes first: the game runs there natively, drawn in the screen's own
// pixels, rather than through the X server the session may also run.
std::vector<std::string> defaultVideoDrivers() {
    std::vector<std::string> drivers;
    const bool waylandSession = isSet("WAYLAND_DISPLAY");
    const bool waylandReachable = waylandSession || isSet("XDG_RUNTIME_DIR");
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string_view name = SDL_GetVideoDriver(i);
        if (drawsOffScreen(name) || name == "evdev" || (name == "wayland" && !waylandReachable)) {
            continue;
        }
        if (name == "wayland" && waylandSession) {
            drivers.emplace(drivers.begin(), name);
        } else {
            drivers.emplace_back(name);
        }
    }
    return drivers;
}

// The drivers SDL is to try, the user's or ours, less Wayland where its compositor
// cannot take the game.
VideoChoice chooseVideoDrivers() {
    const char* named = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const bool userNamed = named != nullptr && *named != '\0';
    std::vector<std::string> drivers = userNamed ? splitList(named) : defaultVideoDrivers();
    VideoChoice choice;
    const auto wayland = std::find(drivers.begin(), drivers.end(), "wayland");
    if (wayland != drivers.end()) {
        choice.waylandFirst = wayland == drivers.begin();
        choice.waylandLeftOut = waylandUnusable();
        if (choice.waylandLeftOut) {
            drivers.erase(wayland);
            if (drivers.empty()) {
                throw DisplayUnavailable("no display could be opened: " + *choice.waylandLeftOut);
            }
        }
    }
    // What the user named is theirs, except a Wayland that would not run.
    if (!userNamed || choice.waylandLeftOut) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, joinList(drivers).c_str(),
                                userNamed ? SDL_HINT_OVERRIDE : SDL_HINT_DEFAULT);
    }
    return choice;
}

std::string driverTitle(std::string_view driver) {
    return driver == "x11" ? "X11" : std::string(driver);
}

}  // namespace

VideoLibrary::VideoLibrary() {
    const VideoChoice choice = chooseVideoDrivers();
    // Where the game was to run on Wayland, the user hears why it does not.
    const std::string why =
        choice.waylandFirst && choice.waylandLeftOut ? ": " + *choice.waylandLeftOut : "";
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        // SDL says only that it found no display; out of descriptors, it found one
        // it could not connect to.
        const auto shortage = descriptorShortage();
        throw DisplayUnavailable("no display could be opened" +
                                 (shortage ? ": " + *shortage : why));
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || drawsOffScreen(driver)) {
        SDL_Quit();
        throw DisplayUnavailable("no display could be opened" + why);
    }
    if (std::string_view(driver) == "x11") {
        endOnLostX11Display();
    }
    if (!why.empty()) {
        writeLogLine("zarnok: " + *choice.waylandLeftOut + "; running on " + driverTitle(driver));
    }
}

VideoLibrary::~VideoLibrary() {
    SDL_Quit();
}

ImageLibrary::ImageLibrary() {
    if ((IMG_Init(IMG_INIT_JPG) & IMG_INIT_JPG) == 0) {
        throw std::runtime_error(std::string("JPEG pictures cannot be decoded: ") + IMG_GetError());
    }
}

ImageLibrary::~ImageLibrary() {
    IMG_Quit();
}

FontLibrary::FontLibrary() {
    if (TTF_Init() != 0) {
        throw std::runtime_error(std::string("text cannot be drawn: ") + TTF_GetError());
    }
}

FontLibrary::~FontLibrary() {
    TTF_Quit();
}

}  // namespace runtime::sdl
