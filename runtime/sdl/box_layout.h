#pragma once
#include <SDL_rect.h>

namespace runtime::sdl {

// What the box's contents measure, in device pixels, as drawn at its scale.
struct BoxContents {
    SDL_Point text;         // the message, wrapped at boxTextWrapWidth()
    SDL_Point buttonLabel;  // "OK"
    int titleWidth = 0;     // the title, in the same face
    // Device pixels to a pixel of a 96-dpi screen: 1 there, 2 on a screen of twice
    // its density.
    float scale = 1;
};

// Where everything goes in the box, from its top-left corner.
struct BoxLayout {
    int width = 0;
    int height = 0;
    SDL_Rect text{};
    SDL_Rect button{};
    SDL_Rect buttonLabel{};
};

// The scale a box is drawn at over a window drawn at `windowScale`: the window's,
// but never below 1, where the box's 10 points would be under 13 pixels to the em and
// soon unreadable; on a screen too small for the window at 1 the box may stand larger
// than the window.
float boxScaleFor(double windowScale);

// The width at which a long message wraps onto more lines.
int boxTextWrapWidth(float scale);

// The box fits its message and its button, and is wide enough that a title bar shows
// the whole title beside the window manager's buttons; the message and the button
// stand centred, the button under the message.
BoxLayout layOutBox(const BoxContents& contents);

}  // namespace runtime::sdl
