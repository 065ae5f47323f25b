#pragma once
#include <SDL.h>

#include <optional>
#include <string>

namespace runtime::sdl {

// What goes wrong with an X display that SDL has no words for.

// Why the game's window on an X display cannot be drawn in, where that is the display's
// doing: it offers no visual of 24 or 32 bits (an X server run at 8 bits a pixel), of
// which SDL says only that it "couldn't find matching render driver". None elsewhere.
std::optional<std::string> x11VisualShortfall(SDL_Window* window);

// From now on a lost connection to the X server (the server killed, its machine gone)
// ends the program with the runtime's report of it on the log and status 1, rather
// than with Xlib's own words. Xlib calls its handler from within whichever call found
// the connection broken, and ends the program itself if the handler returns: nothing
// can go back to the game from there, so the handler writes the line and ends it.
void endOnLostX11Display();

}  // namespace runtime::sdl
