#pragma once
#include <SDL.h>

namespace runtime::sdl {

// What the window manager learns of a window before it is first mapped. Each does
// nothing to a window that is not an X11 one, and nothing once it is mapped.

// SDL gives every window a position the user is said to have asked for (its centre
// of the screen, when none is given), which window managers obey. Without one, the
// window manager places the window as it places any new one.
void leavePlacementToDesktop(SDL_Window* window);

// A box to the window manager: a modal dialog of its own type, without minimising
// or maximising, placed by the window manager over the window it is transient for.
// Where no window manager runs, it stays where SDL put it.
void markAsDialog(SDL_Window* window);

}  // namespace runtime::sdl
