#include "runtime/sdl/event_wait.h"

#include <SDL_syswm.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>

namespace runtime::sdl {

namespace {

int displayConnectionOf(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        return ConnectionNumber(info.info.x11.display);
    }
#else
    static_cast<void>(window);
#endif
    return -1;
}

// Whole milliseconds, rounded up so that a wait never ends before its time.
int roundedUpMillis(Micros timeout) {
    const Micros ms = (timeout + kMicrosPerMilli - 1) / kMicrosPerMilli;
    return static_cast<int>(std::clamp<Micros>(ms, 0, INT_MAX));
}

}  // namespace

EventWait::EventWait(SDL_Window* window) : displayConnection_(displayConnectionOf(window)) {}

EventWait::Woken EventWait::sleep(std::optional<Micros> timeout, std::optional<SDL_Event>& taken) {
    if (displayConnection_ < 0) {
        return sleepInSdl(timeout, taken);
    }
    pollfd display{displayConnection_, POLLIN, 0};
    timespec limit{};
    if (timeout) {
        limit.tv_sec = static_cast<time_t>(*timeout / 1'000'000);
        limit.tv_nsec = static_cast<long>(*timeout % 1'000'000 * 1000);
    }
    const int ready = ppoll(&display, 1, timeout ? &limit : nullptr, nullptr);
    if (ready == 0) {
        return Woken::ByTimeout;
    }
    if (ready < 0 && errno != EINTR) {
        // The connection cannot be watched: leave the waiting to SDL from now on.
        displayConnection_ = -1;
    }
    // A signal (SIGINT, say, which SDL turns into a quit) is read as input is.
    return Woken::ForInput;
}

EventWait::Woken EventWait::sleepInSdl(std::optional<Micros> timeout,
                                       std::optional<SDL_Event>& taken) const {
    SDL_Event event{};
    const int got =
        timeout ? SDL_WaitEventTimeout(&event, roundedUpMillis(*timeout)) : SDL_WaitEvent(&event);
    if (got == 1) {
        taken = event;
        return Woken::ForInput;
    }
    // Without a timeout only an error of the queue returns nothing.
    return timeout ? Woken::ByTimeout : Woken::Failed;
}

}  // namespace runtime::sdl
