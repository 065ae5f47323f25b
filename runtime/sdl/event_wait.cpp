#include "runtime/sdl/event_wait.h"

#include <SDL_syswm.h>
#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <ctime>

#include "runtime/sdl/quit_signals.h"

namespace runtime::sdl {

namespace {

struct DisplayConnection {
    int x11 = -1;
    wl_display* wayland = nullptr;
};

DisplayConnection displayConnectionOf(SDL_Window* window) {
    DisplayConnection connection;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) {
        return connection;
    }
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) {
        connection.x11 = ConnectionNumber(info.info.x11.display);
    }
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
    if (info.subsystem == SDL_SYSWM_WAYLAND) {
        connection.wayland = info.info.wl.display;
    }
#endif
    return connection;
}

// Whole milliseconds, rounded up so that a wait never ends before its time.
int roundedUpMillis(Micros timeout) {
    const Micros ms = (timeout + kMicrosPerMilli - 1) / kMicrosPerMilli;
    return static_cast<int>(std::clamp<Micros>(ms, 0, INT_MAX));
}

timespec asTimespec(Micros timeout) {
    timespec limit{};
    limit.tv_sec = static_cast<time_t>(timeout / 1'000'000);
    limit.tv_nsec = static_cast<long>(timeout % 1'000'000 * 1000);
    return limit;
}

enum class Ready { Failed, TimedOut, Display, Quit };

// Sleeps until the display's descriptor has something to read, or a quit signal has
// come, or the time is up. The display is read only when it alone woke the sleep.
Ready waitReadable(int fd, std::optional<Micros> timeout) {
    std::array<pollfd, 2> watched{pollfd{fd, POLLIN, 0}, pollfd{quitSignalDescriptor(), POLLIN, 0}};
    const std::optional<timespec> limit =
        timeout ? std::optional(asTimespec(*timeout)) : std::nullopt;
    const int ready = ppoll(watched.data(), watched.size(), limit ? &*limit : nullptr, nullptr);
    if (ready < 0) {
        return Ready::Failed;
    }
    if (ready == 0) {
        return Ready::TimedOut;
    }
    return quitSignalled() ? Ready::Quit : Ready::Display;
}

bool aKeyIsHeld() {
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    return std::any_of(keys, keys + count, [](Uint8 down) { return down != 0; });
}

}  // namespace

EventWait::EventWait(SDL_Window* window) {
    const DisplayConnection connection = displayConnectionOf(window);
    displayConnection_ = connection.x11;
    wayland_ = connection.wayland;
}

EventWait::Woken EventWait::sleep(std::optional<Micros> timeout, std::optional<SDL_Event>& taken) {
    if (wayland_ != nullptr) {
        return sleepOnWayland(timeout);
    }
    if (displayConnection_ >= 0) {
        return sleepOnDescriptor(timeout);
    }
    return sleepInSdl(timeout, taken);
}

EventWait::Woken EventWait::sleepOnDescriptor(std::optional<Micros> timeout) {
    const Ready ready = waitReadable(displayConnection_, timeout);
    if (ready == Ready::TimedOut) {
        return Woken::ByTimeout;
    }
    if (ready == Ready::Failed && errno != EINTR) {
        // The connection cannot be watched: leave the waiting to SDL from now on.
        displayConnection_ = -1;
    }
    // A quit signal, or another that SDL turns into an event, is read as input is.
    return Woken::ForInput;
}

// libwayland's protocol for a reader of the display that others read too: announce the
// read, which only succeeds once what is queued has been dispatched; send what is
// waiting to go out; sleep; then read, or cancel the read so that the others can go
// on. A reader that sleeps without announcing itself can have what it waits for read
// by another (the EGL swap) and sleep on past it.
EventWait::Woken EventWait::sleepOnWayland(std::optional<Micros> timeout) {
    bool dispatched = false;
    while (wl_display_prepare_read(wayland_) != 0) {
        const int handled = wl_display_dispatch_pending(wayland_);
        if (handled < 0) {
            wayland_ = nullptr;  // the connection is gone: SDL will say so
            return Woken::ForInput;
        }
        dispatched = dispatched || handled > 0;
    }
    if (dispatched) {
        // What was dispatched may be input that SDL has queued: read it first.
        wl_display_cancel_read(wayland_);
        return Woken::ForInput;
    }
    if (wl_display_flush(wayland_) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(wayland_);
        wayland_ = nullptr;
        return Woken::ForInput;
    }
    const bool keyHeld = aKeyIsHeld();
    if (keyHeld) {
        timeout = std::min(timeout.value_or(kKeyRepeatWait), kKeyRepeatWait);
    }
    const Ready ready = waitReadable(wl_display_get_fd(wayland_), timeout);
    if (ready == Ready::Display) {
        if (wl_display_read_events(wayland_) < 0) {
            wayland_ = nullptr;
        }
        return Woken::ForInput;
    }
    wl_display_cancel_read(wayland_);
    if (ready == Ready::Quit) {
        return Woken::ForInput;
    }
    if (ready == Ready::TimedOut) {
        // A held key's repeat is made when SDL pumps: a wait it cut short ends as
        // input does.
        return keyHeld ? Woken::ForInput : Woken::ByTimeout;
    }
    if (errno != EINTR) {
        wayland_ = nullptr;
    }
    return Woken::ForInput;
}

EventWait::Woken EventWait::sleepInSdl(std::optional<Micros> timeout,
                                       std::optional<SDL_Event>& taken) const {
    // SDL's own wait does not watch the quit signals' descriptor; a signal interrupts it
    // unless it comes just before the wait begins, and then the next input ends it.
    if (quitSignalled()) {
        return Woken::ForInput;
    }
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
