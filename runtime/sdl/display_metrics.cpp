#include "runtime/sdl/display_metrics.h"

#include <SDL_syswm.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "runtime/core/log_text.h"
#include "runtime/sdl/log_line.h"
#include "runtime/sdl/x11_resources.h"

namespace runtime::sdl {

namespace {

// Device pixels per unit of SDL's window sizes. Only a window drawn with OpenGL can
// have more than one, and there its drawable's size follows the window's at once; a
// software window surface lags a resize until SDL hears of it.
double pixelsPerPointOf(SDL_Window* window) {
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) == 0) {
        return 1;
    }
    int points = 0;
    int pixels = 0;
    SDL_GetWindowSize(window, &points, nullptr);
    SDL_GL_GetDrawableSize(window, &pixels, nullptr);
    if (points <= 0 || pixels <= 0) {
        return 1;
    }
    return static_cast<double>(pixels) / points;
}

// Says once that the desktop's density was not used: the database is read once, when
// SDL connects, so the setting stays what it was for the whole run.
void tellIgnoredDpi(const std::string& value) {
    static bool told = false;
    if (told) {
        return;
    }
    told = true;
    std::array<char, 96> rest{};
    std::snprintf(rest.data(), rest.size(), " is ignored (not a density from %g to %g); %g is used",
                  kLowestDpi, kHighestDpi, kReferenceDpi);
    writeLogLine("zarnok: Xft.dpi " + quoted(value) + rest.data());
}

double x11DesktopDpi(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        // The database as it stood when SDL connected, read once by Xlib then.
        const char* resources = XResourceManagerString(info.info.x11.display);
        if (resources != nullptr) {
            const XftDpiSetting setting = readXftDpi(resources);
            if (setting.dpi) {
                return *setting.dpi;
            }
            if (setting.ignored) {
                tellIgnoredDpi(*setting.ignored);
            }
        }
    }
#else
    static_cast<void>(window);
#endif
    return kReferenceDpi;
}

double densityOf(SDL_Window* window, int display, double pixelsPerPoint) {
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string_view name = driver != nullptr ? driver : "";
    if (name == "x11") {
        return x11DesktopDpi(window);
    }
    if (name == "wayland" || pixelsPerPoint != 1) {
        return kReferenceDpi * pixelsPerPoint;
    }
    float reported = 0;
    if (display >= 0 && SDL_GetDisplayDPI(display, nullptr, &reported, nullptr) == 0 &&
        reported > 0) {
        return reported;
    }
    return kReferenceDpi;
}

int toDevice(int points, double pixelsPerPoint) {
    return wholePixels(std::round(points * pixelsPerPoint));
}

}  // namespace

ScreenReading readScreen(SDL_Window* window) {
    ScreenReading reading;
    reading.pixelsPerPoint = pixelsPerPointOf(window);
    const double ppp = reading.pixelsPerPoint;
    const int display = SDL_GetWindowDisplayIndex(window);
    reading.metrics.dpi = densityOf(window, display, ppp);
    SDL_Rect usable{};
    if (display >= 0 && SDL_GetDisplayUsableBounds(display, &usable) == 0) {
        reading.metrics.usableArea = {toDevice(usable.w, ppp), toDevice(usable.h, ppp)};
    }
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0) {
        reading.metrics.frame = {toDevice(left, ppp), toDevice(right, ppp), toDevice(top, ppp),
                                 toDevice(bottom, ppp)};
    }
    return reading;
}

}  // namespace runtime::sdl
