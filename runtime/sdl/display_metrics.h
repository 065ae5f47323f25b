#pragma once
#include <SDL.h>

#include "runtime/core/display_scale.h"

namespace runtime::sdl {

// What the core's scale rule is told of the screen a window is on, in device
// pixels, and how SDL's window sizes relate to those: on Wayland a window is sized
// in points and drawn in pixels, elsewhere the two are the same.
struct ScreenReading {
    DisplayMetrics metrics;
    double pixelsPerPoint = 1;
};

// The screen the window is on now. Its density: on X11 the desktop's Xft.dpi, else
// 96 (what an X server says of its screen's size is not to be trusted); on Wayland
// the window's pixels per point; elsewhere what SDL reports.
ScreenReading readScreen(SDL_Window* window);

}  // namespace runtime::sdl
