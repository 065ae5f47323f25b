#pragma once
#include <SDL.h>

#include <optional>
#include <string>

#include "runtime/core/backend.h"
#include "runtime/sdl/box_face.h"
#include "runtime/sdl/sdl_handles.h"

namespace runtime::sdl {

// A message box of the game's own: a window of its own over the game's, transient
// for it, with the message and one OK button, which has the keyboard's focus. It
// opens shown, holding the keyboard, or waiting for the player (runtime::BoxFocus)
// until they come back to the game; whoever runs the box's loop hands it the events
// of its window and closes it once it says it was dismissed.
class BoxWindow {
  public:
    // `face` is a font face name, looked up through fontconfig. Throws
    // std::runtime_error when the box cannot be shown.
    BoxWindow(SDL_Window* parent, const std::string& title, const std::string& text,
              const std::string& face, float scale, BoxFocus focus);

    Uint32 windowId() const { return SDL_GetWindowID(window_.get()); }
    SDL_Window* window() const { return window_.get(); }

    // Takes one event of the box's window: true once Return, Escape, the space bar,
    // a click on OK or the window's own close button has dismissed the box.
    bool dismissedBy(const SDL_Event& event);

    // The player is back in the game's window: a box that waited for them takes the
    // keyboard now, as it would have on opening.
    void playerCameBack();

  private:
    void draw();
    void takeKeyboard();

    SdlPtr<SDL_Window> window_;
    SdlPtr<SDL_Renderer> renderer_;
    std::optional<BoxFace> face_;  // drawn with renderer_, so it goes first
    bool waiting_ = false;
};

}  // namespace runtime::sdl
