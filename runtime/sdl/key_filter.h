#pragma once
#include <SDL_events.h>

#include <vector>

namespace runtime::sdl {

// Which of SDL's key events for the game window SDL made up itself, around a change of
// the keyboard's focus, rather than the player's keyboard sending them.
//
// When a window loses the keyboard, SDL releases every key it holds as down: it pushes
// a key-up for each, then the window's focus-lost event, all within one pump. When a
// window gets the keyboard back, it pushes the focus-gained event and then, on X11 and
// Wayland, a key-down for each modifier key that the keyboard holds down and it did
// not know of. The core's key gate lets none of these through to the form.
class KeyFilter {
  public:
    explicit KeyFilter(Uint32 gameWindow) : gameWindow_(gameWindow) {}

    // For each event of `batch`, everything one pump brought in order, whether it is
    // a key event of the game window that SDL made up.
    std::vector<bool> madeUp(const std::vector<SDL_Event>& batch) const;

  private:
    bool releasedForFocusLoss(const std::vector<SDL_Event>& batch, std::size_t at) const;
    bool isGameWindowEvent(const SDL_Event& event, SDL_WindowEventID id) const;

    Uint32 gameWindow_;
};

}  // namespace runtime::sdl
