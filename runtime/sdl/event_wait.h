#pragma once
#include <SDL.h>

#include <optional>

#include "runtime/core/clock.h"

struct wl_display;

namespace runtime::sdl {

// Sleeps until the window's display has input for it, or a time has passed.
//
// It sleeps in ppoll() on the display's connection itself, after SDL has taken in
// everything already read: that costs one look at the connection before the sleep
// and one after, where SDL_WaitEventTimeout looks half a dozen times each wake-up,
// and it keeps time to the microsecond rather than the millisecond. On X11 it sleeps
// on the X connection; on Wayland on the display's descriptor, as one of its readers
// (the EGL swap reads the same descriptor). Elsewhere it falls back on
// SDL_WaitEventTimeout.
class EventWait {
  public:
    explicit EventWait(SDL_Window* window);

    enum class Woken {
        ForInput,   // the display sent something (or a signal came): pump and read
        ByTimeout,  // nothing came: nothing new to read
        Failed,     // the display cannot be waited on at all
    };

    // Sleeps for up to `timeout` (indefinitely without one); SDL's queue is to be
    // pumped and empty. `taken` receives an event that the fallback took off the
    // queue, if it did.
    Woken sleep(std::optional<Micros> timeout, std::optional<SDL_Event>& taken);

  private:
    Woken sleepOnDescriptor(std::optional<Micros> timeout);
    Woken sleepOnWayland(std::optional<Micros> timeout);
    Woken sleepInSdl(std::optional<Micros> timeout, std::optional<SDL_Event>& taken) const;

    int displayConnection_ = -1;     // the X11 connection's descriptor, if there is one
    wl_display* wayland_ = nullptr;  // the Wayland display, if the window is on one
};

// The longest sleep on Wayland while a key is held: SDL makes a held key's repeats
// itself there, when it is pumped, rather than the compositor sending them.
inline constexpr Micros kKeyRepeatWait = 10 * kMicrosPerMilli;

}  // namespace runtime::sdl
