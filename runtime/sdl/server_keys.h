#pragma once
#include <SDL.h>

#include <array>
#include <cstdint>
#include <optional>

namespace runtime::sdl {

// A key event as the X server sent it to the game's window.
struct ServerKey {
    bool pressed = false;
    unsigned keycode = 0;    // the server's, 8 to 255
    std::uint32_t time = 0;  // the server's milliseconds
    bool numLock = false;
};

// The X server's own key events, read through SDL_SYSWMEVENT.
//
// SDL 2.26 drops the release of a key it holds as up: when the window gets the keyboard
// back it marks only the modifier keys that are down as held, so the release of an
// arrow held since before the focus left never leaves it, and the ship would run on to
// the wall. On X11 the releases are therefore taken from the server's KeyRelease
// events, all of them, and SDL's own key-ups are left aside; the server's events also
// carry the server's time of each key, which stamps it. Elsewhere it takes nothing.
class ServerKeys {
  public:
    // Asks SDL for the window system's events, on X11 only.
    explicit ServerKeys(SDL_Window* window);

    bool active() const { return window_ != 0; }

    // The server's key event that `event` carries for the game's window, if it does.
    // To be read at once: SDL keeps the message only until its queue is read again.
    std::optional<ServerKey> keyOf(const SDL_Event& event) const;

    // The form's key code for the key: the code its press had, where the game's window
    // had that; otherwise the code of what the key means without modifiers.
    std::optional<std::int16_t> codeOf(const ServerKey& key) const;
    void pressedAs(const ServerKey& key, std::int16_t code);

  private:
    unsigned long window_ = 0;  // the game window's X window, 0 off X11
    void* display_ = nullptr;
    std::array<std::int16_t, 256> pressCodes_{};  // by keycode; 0 for none yet
};

}  // namespace runtime::sdl
