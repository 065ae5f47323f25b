#include "runtime/sdl/sdl_libraries.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/sdl/descriptor_shortage.h"

namespace runtime::sdl {

namespace {

// SDL falls back to these when it finds no display, and would then run the game
// where nobody can see it.
bool drawsOffScreen(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy";
}

bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// Unless the user names drivers, SDL is to try only those that can show a window,
// so that without a display it fails rather than falls back to drawing off screen.
// Wayland is left out where no compositor can be reached: asking anyway has its
// library complain on stderr, on top of the one line the user is to get. In a Wayland
// session it comes first: the game runs there natively, drawn in the screen's own
// pixels, rather than through the X server the session may also run.
void chooseVideoDrivers() {
    std::vector<std::string_view> drivers;
    const bool waylandSession = isSet("WAYLAND_DISPLAY");
    const bool waylandReachable = waylandSession || isSet("XDG_RUNTIME_DIR");
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string_view name = SDL_GetVideoDriver(i);
        if (drawsOffScreen(name) || name == "evdev" || (name == "wayland" && !waylandReachable)) {
            continue;
        }
        if (name == "wayland" && waylandSession) {
            drivers.insert(drivers.begin(), name);
        } else {
            drivers.push_back(name);
        }
    }
    std::string list;
    for (const std::string_view name : drivers) {
        if (!list.empty()) {
            list += ',';
        }
        list += name;
    }
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, list.c_str(), SDL_HINT_DEFAULT);
}

}  // namespace

VideoLibrary::VideoLibrary() {
    chooseVideoDrivers();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        // SDL says only that it found no display; out of descriptors, it found one
        // it could not connect to.
        const auto shortage = descriptorShortage();
        throw DisplayUnavailable("no display could be opened" +
                                 (shortage ? ": " + *shortage : std::string()));
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || drawsOffScreen(driver)) {
        SDL_Quit();
        throw DisplayUnavailable("no display could be opened");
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
