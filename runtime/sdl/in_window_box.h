#pragma once
#include <SDL.h>

#include <string>

#include "runtime/sdl/box_face.h"
#include "runtime/sdl/sdl_handles.h"

namespace runtime::sdl {

// A message box drawn inside the game's window, over the scene, with a title bar
// of its own: the box's form on Wayland. There a window of its own would be placed
// wherever the compositor likes (weston: anywhere, even half off the screen), could
// not take the keyboard back to the game where the compositor offers no activation,
// and, through libdecor, would leave a frame behind when destroyed. Inside the game's
// window it stands over the game, at the game's scale, and the keyboard stays where
// it is.
class InWindowBox {
  public:
    // Centred in what `renderer` draws on. Throws std::runtime_error when the box
    // cannot be drawn.
    InWindowBox(SDL_Renderer* renderer, const std::string& title, const std::string& text,
                const std::string& face, float scale);

    // Draws the box over whatever the renderer holds, without presenting it.
    void draw() const;

    // Takes a key or a mouse button of the game's window, whose pointer positions
    // are `pixelsPerPoint` times smaller than the renderer's pixels: true once the
    // box is answered. `changed` is set when the box looks different now.
    bool dismissedBy(const SDL_Event& event, double pixelsPerPoint, bool& changed);

    // The face, the part below the title bar, in the renderer's pixels.
    SDL_Rect faceArea() const;

  private:
    SDL_Renderer* renderer_;
    BoxFace face_;
    SdlPtr<SDL_Texture> title_;
    SDL_Point titleSize_{0, 0};
    SDL_Rect frame_{};        // the whole box with its border
    SDL_Point faceOrigin_{};  // the face's top-left corner
    int border_ = 1;
    int titleIndent_ = 0;
    int titleBarHeight_ = 0;
};

}  // namespace runtime::sdl
