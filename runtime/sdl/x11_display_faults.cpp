/*
 * Puts two X11 failures into words: a screen without a visual deep enough to draw in, looked up on
 * request, and a broken connection, caught by a handler that Xlib keeps for the whole process.
 */
#include "runtime/sdl/x11_display_faults.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include "runtime/core/run_error.h"
#include "runtime/sdl/log_line.h"

namespace runtime::sdl {

namespace {

// The depths SDL's X11 window surface draws in.
constexpr int kDrawableDepths[] = {24, 32};

extern "C" int onLostConnection(Display* /*display*/) {
    writeLogLine(
        RunError(kDisplayLostError, "The connection to the X server was lost").reportLine());
    // Skips exit handlers and static destructors, which might call Xlib again on the broken
    // connection.
    _exit(1);
}

}  // namespace

std::optional<std::string> x11VisualShortfall(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return std::nullopt;
    }
    Display* display = info.info.x11.display;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, info.info.x11.window, &attributes) == 0) {
        return std::nullopt;
    }
    // One matching depth on the window's own screen is enough. A query that fails above reports no
    // shortfall, leaving SDL's own error to stand.
    for (const int depth : kDrawableDepths) {
        XVisualInfo visual{};
        if (XMatchVisualInfo(display, XScreenNumberOfScreen(attributes.screen), depth, TrueColor,
                             &visual) != 0) {
            return std::nullopt;
        }
    }
    return "the display offers no 24- or 32-bit visual (its windows have " +
           std::to_string(attributes.depth) + " bits a pixel)";
}

void endOnLostX11Display() {
    XSetIOErrorHandler(onLostConnection);
}

}  // namespace runtime::sdl
