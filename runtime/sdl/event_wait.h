#pragma once
#include <SDL.h>

#include <optional>

#include "runtime/core/clock.h"

namespace runtime::sdl {

// Sleeps until the window's display has input for it, or a time has passed.
//
// On X11 it sleeps in ppoll() on the display's connection itself, after SDL has taken
// in everything already read: that costs one look at the connection before the sleep
// and one after, where SDL_WaitEventTimeout looks half a dozen times each wake-up,
// and it keeps time to the microsecond rather than the millisecond. Elsewhere it
// falls back on SDL_WaitEventTimeout.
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
    Woken sleepInSdl(std::optional<Micros> timeout, std::optional<SDL_Event>& taken) const;

    int displayConnection_ = -1;  // the X11 connection's descriptor, if there is one
};

}  // namespace runtime::sdl
