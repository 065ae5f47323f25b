#pragma once
#include <SDL.h>

namespace runtime::sdl {

// Moves the window, frame and all, only as far as it takes to lie wholly on the
// usable area of its screen (the screen less the desktop's panels), or to stand at
// that area's top left corner where it is larger. A window that lies there already
// stays where the desktop put it.
void keepOnWorkArea(SDL_Window* window);

}  // namespace runtime::sdl
