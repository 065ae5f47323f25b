#include "runtime/sdl/window_placement.h"

#include <algorithm>

namespace runtime::sdl {

namespace {

// The nearest start of a span of `length` that lies within [low, low + room), or low
// where it is too long for it.
int clampedStart(int start, int length, int low, int room) {
    return std::max(low, std::min(start, low + room - length));
}

}  // namespace

void keepOnWorkArea(SDL_Window* window) {
    const int display = SDL_GetWindowDisplayIndex(window);
    SDL_Rect usable{};
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0) {
        return;
    }
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) {
        top = left = bottom = right = 0;  // not known (yet): the client area alone
    }
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &width, &height);
    const int frameX = clampedStart(x - left, left + width + right, usable.x, usable.w);
    const int frameY = clampedStart(y - top, top + height + bottom, usable.y, usable.h);
    if (frameX + left != x || frameY + top != y) {
        SDL_SetWindowPosition(window, frameX + left, frameY + top);
    }
}

}  // namespace runtime::sdl
