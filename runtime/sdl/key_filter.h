#pragma once
#include <SDL_events.h>

#include <bitset>
#include <vector>

namespace runtime::sdl {

// Which of SDL's key events for the game window are keys the player gave it.
//
// SDL makes key events up around a change of the keyboard focus. When a window loses
// the keyboard, SDL releases every key it holds as down: it pushes a key-up for each,
// then the window's focus-lost event, all within one pump. When a window gets the
// keyboard back, it pushes the focus-gained event and then, on X11 and Wayland, a
// key-down for each modifier key that the keyboard holds down and it did not know of.
// None of these reach the form. Nor does a key while the window does not have the
// keyboard or while a message box is up, nor the release of a key whose press the
// form did not get. A key-down that the keyboard sends once the focus has come back,
// a fresh press or a repeat of a key still held, does.
class KeyFilter {
  public:
    explicit KeyFilter(Uint32 gameWindow) : gameWindow_(gameWindow) {}

    // Takes the game window's key events that are not the player's out of `batch`,
    // everything that one pump brought, in order. Other events, and events of other
    // windows, are left for the caller; focus changes are followed.
    void screen(std::vector<SDL_Event>& batch);

    // While a box is up no key reaches the form, and the keys held when it opened
    // no longer count as pressed.
    void setBoxOpen(bool open);

  private:
    bool keepKey(const std::vector<SDL_Event>& batch, std::size_t at, bool afterFocusGained);
    bool releasedForFocusLoss(const std::vector<SDL_Event>& batch, std::size_t at) const;
    bool isGameWindowEvent(const SDL_Event& event, SDL_WindowEventID id) const;

    Uint32 gameWindow_;
    bool focused_ = false;
    bool boxOpen_ = false;
    std::bitset<SDL_NUM_SCANCODES> pressed_;  // presses the form has had, not yet released
};

}  // namespace runtime::sdl
