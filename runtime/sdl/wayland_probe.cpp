/*
 * Opens a private connection to the compositor, learns from its registry whether a seat has a
 * keyboard, and closes the connection before returning. The listeners write into a Seats owned by
 * waylandUnusable and run only while roundtrip dispatches events. Each failure becomes a short
 * text for the user.
 */
#include "runtime/sdl/wayland_probe.h"

#include <poll.h>
#include <wayland-client.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/core/log_text.h"

namespace runtime::sdl {

namespace {

// A compositor that takes the connection and then says nothing is as good as none.
constexpr std::chrono::milliseconds kAnswerTimeout{5000};

struct Seats {
    std::vector<wl_seat*> seats;
    bool keyboard = false;
};

// The flag is set but never cleared, so one seat with a keyboard is enough, whatever the other
// seats report.
void seatCapabilities(void* data, wl_seat* /*seat*/, uint32_t capabilities) {
    if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0) {
        static_cast<Seats*>(data)->keyboard = true;
    }
}

// A seat bound at version 2 also sends its name, and libwayland aborts on an event whose listener
// entry is null.
void seatName(void* /*data*/, wl_seat* /*seat*/, const char* /*name*/) {}

constexpr wl_seat_listener kSeatListener{seatCapabilities, seatName};

void global(void* data, wl_registry* registry, uint32_t name, const char* interface,
            uint32_t version) {
    if (std::strcmp(interface, wl_seat_interface.name) != 0) {
        return;
    }
    auto* seats = static_cast<Seats*>(data);
    // The listener handles the events of versions 1 and 2, so a compositor offering 7 is bound at
    // 2, and one offering 1 at 1, as asking for more than is offered is a protocol error.
    auto* seat = static_cast<wl_seat*>(
        wl_registry_bind(registry, name, &wl_seat_interface, version < 2 ? version : 2));
    wl_seat_add_listener(seat, &kSeatListener, seats);
    seats->seats.push_back(seat);
}

void globalRemoved(void* /*data*/, wl_registry* /*registry*/, uint32_t /*name*/) {}

constexpr wl_registry_listener kRegistryListener{global, globalRemoved};

void callbackDone(void* data, wl_callback* /*callback*/, uint32_t /*serial*/) {
    *static_cast<bool*>(data) = true;
}

constexpr wl_callback_listener kCallbackListener{callbackDone};

// wl_display_roundtrip, but giving up after a while: true once the compositor has
// answered everything sent before. Nobody else reads this connection.
bool roundtrip(wl_display* display) {
    bool done = false;
    wl_callback* sync = wl_display_sync(display);
    wl_callback_add_listener(sync, &kCallbackListener, &done);
    const auto deadline = std::chrono::steady_clock::now() + kAnswerTimeout;
    while (wl_display_dispatch_pending(display) >= 0 && !done) {
        // EAGAIN means only that the socket is full for now; what is unsent stays in libwayland's
        // buffer.
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            break;
        }
        // Worked out anew on each pass, so neither signals nor unrelated events stretch the wait:
        // 3200 ms in, poll gets at most 1800.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd fd{wl_display_get_fd(display), POLLIN, 0};
        const int ready = left.count() > 0 ? poll(&fd, 1, static_cast<int>(left.count())) : 0;
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            break;
        }
        // Preparing fails while events are still queued; the read is then skipped and the loop's
        // condition dispatches them first.
        if (wl_display_prepare_read(display) == 0 && wl_display_read_events(display) < 0) {
            break;
        }
    }
    // Destroyed on a timeout too, since its listener points at `done` in this stack frame.
    wl_callback_destroy(sync);
    return done;
}

}  // namespace

std::optional<std::string> waylandUnusable() {
    const char* named = std::getenv("WAYLAND_DISPLAY");
    // Never empty, which front() below relies on.
    const std::string socket = named != nullptr && *named != '\0' ? named : "wayland-0";
    const std::string shown = quoted(socket);
    // libwayland looks for a relative name there, and complains on stderr without it.
    const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    if (socket.front() != '/' && (runtimeDir == nullptr || *runtimeDir == '\0')) {
        return "no Wayland compositor at " + shown + " (XDG_RUNTIME_DIR is not set)";
    }
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        return "no Wayland compositor at " + shown;
    }
    Seats seats;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &seats);
    // The first answer brings the seats, the second what each of them has.
    const bool answered = roundtrip(display) && roundtrip(display);
    // The seats and the registry belong to the connection, so they go before it, answered or not.
    for (wl_seat* seat : seats.seats) {
        wl_seat_destroy(seat);
    }
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    // Tested before the keyboard, because without an answer the flag may be false merely for want
    // of news.
    if (!answered) {
        return "the Wayland compositor at " + shown + " does not answer";
    }
    if (!seats.keyboard) {
        return "the Wayland compositor at " + shown + " has no keyboard";
    }
    return std::nullopt;
}

}  // namespace runtime::sdl
