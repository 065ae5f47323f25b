#pragma once
#include <SDL.h>

namespace runtime::sdl {

// What the window manager learns of a window before it is first mapped. Each does
// nothing to a window that is not an X11 one, and nothing once it is mapped, but
// makeModal, which is for a mapped one.

// SDL gives every window a position the user is said to have asked for (its centre
// of the screen, when none is given), which window managers obey. Without one, the
// window manager places the window as it places any new one.
void leavePlacementToDesktop(SDL_Window* window);

// A box to the window manager: a dialog of its own type, modal where `modal` says,
// without minimising or maximising, placed by the window manager over the window it
// is transient for. Where no window manager runs, it stays where SDL put it.
void markAsDialog(SDL_Window* window, bool modal);

// A window that the window manager is not to focus as it maps it: its user time is 0,
// as though the user had never touched it.
void mapWithoutFocus(SDL_Window* window);

// Asks the window manager to make a dialog that is mapped modal after all. Nothing
// where no window manager runs, or before the window is mapped.
void makeModal(SDL_Window* window);

}  // namespace runtime::sdl
