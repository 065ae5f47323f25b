#pragma once
#include <SDL_video.h>

#include <cstdint>
#include <vector>

struct wl_display;
struct wl_keyboard;
struct wl_registry;
struct wl_seat;

namespace runtime::sdl {

// The releases that SDL 2.26 loses on Wayland. When the game's window gets the keyboard
// back, SDL marks as pressed only the modifier keys that the keyboard holds, and then
// drops the release of any other key held all along as the release of a key that is up:
// an arrow held through a visit to another window and let go in the game's would never
// stop the ship. A keyboard of our own on SDL's connection is told of the same keys;
// the release of a key held since the keyboard came back is pushed to SDL's queue as
// the key-up SDL would have sent.
class WaylandHeldKeys {
  public:
    // Does nothing off Wayland (`display` null).
    WaylandHeldKeys(wl_display* display, SDL_Window* window);
    ~WaylandHeldKeys();
    WaylandHeldKeys(const WaylandHeldKeys&) = delete;
    WaylandHeldKeys& operator=(const WaylandHeldKeys&) = delete;

    // The keyboard's events, as libwayland hands them over during SDL's pump.
    void entered(const std::vector<std::uint32_t>& keys);
    void key(std::uint32_t key, bool pressed);
    void seatFound(wl_registry* registry, std::uint32_t name, std::uint32_t version);
    void capabilities(std::uint32_t caps);

  private:
    Uint32 windowId_;
    wl_registry* registry_ = nullptr;
    wl_seat* seat_ = nullptr;
    wl_keyboard* keyboard_ = nullptr;
    std::vector<std::uint32_t> heldSinceEnter_;  // evdev codes SDL does not know are down
};

}  // namespace runtime::sdl
