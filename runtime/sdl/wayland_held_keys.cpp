/*
 * Supplies SDL with key-ups for keys that were already down when the window got the keyboard.
 * Control runs along a chain of Wayland listeners: the registry announces a seat, the seat reports
 * a keyboard, and the keyboard's enter event lists the keys held. A later release of a listed key
 * becomes an SDL_KEYUP in SDL's queue. The callbacks run only when the display's events are
 * dispatched, which this code leaves to others.
 */
#include "runtime/sdl/wayland_held_keys.h"

#include <SDL_events.h>
#include <SDL_keyboard.h>
#include <SDL_timer.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstring>

namespace runtime::sdl {

namespace {

// The keys the form reads a release of, by their evdev codes, as SDL names them.
struct KeyName {
    std::uint32_t evdev;
    SDL_Scancode scancode;
};
constexpr KeyName kReleasedKeys[] = {
    {105, SDL_SCANCODE_LEFT}, {106, SDL_SCANCODE_RIGHT}, {103, SDL_SCANCODE_UP},
    {108, SDL_SCANCODE_DOWN}, {57, SDL_SCANCODE_SPACE},
};

// The data pointer is the `this` given to each add_listener call, so the object must stay at one
// address while its proxies live.
WaylandHeldKeys* self(void* data) {
    return static_cast<WaylandHeldKeys*>(data);
}

// The descriptor belongs to the receiver: without the close, each keymap sent would leak one.
void onKeymap(void*, wl_keyboard*, std::uint32_t, std::int32_t fd, std::uint32_t) {
    close(fd);
}

void onEnter(void* data, wl_keyboard*, std::uint32_t, wl_surface*, wl_array* keys) {
    // The array's size is in bytes, so 8 bytes mean two keys.
    std::vector<std::uint32_t> held(keys->size / sizeof(std::uint32_t));
    if (!held.empty()) {
        std::memcpy(held.data(), keys->data, held.size() * sizeof(std::uint32_t));
    }
    self(data)->entered(held);
}

// With the list emptied, a key let go in another window is not taken as still held.
void onLeave(void* data, wl_keyboard*, std::uint32_t, wl_surface*) {
    self(data)->entered({});
}

void onKey(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key,
           std::uint32_t state) {
    self(data)->key(key, state == WL_KEYBOARD_KEY_STATE_PRESSED);
}

void onModifiers(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                 std::uint32_t) {}

// libwayland aborts on an event whose handler is null, so the handlers that do nothing must stay.
void onRepeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) {}

constexpr wl_keyboard_listener kKeyboardListener = {onKeymap, onEnter,     onLeave,
                                                    onKey,    onModifiers, onRepeatInfo};

void onCapabilities(void* data, wl_seat*, std::uint32_t caps) {
    self(data)->capabilities(caps);
}

void onSeatName(void*, wl_seat*, const char*) {}

constexpr wl_seat_listener kSeatListener = {onCapabilities, onSeatName};

void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t version) {
    if (std::strcmp(interface, wl_seat_interface.name) == 0) {
        self(data)->seatFound(registry, name, version);
    }
}

void onGlobalRemove(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener kRegistryListener = {onGlobal, onGlobalRemove};

}  // namespace

WaylandHeldKeys::WaylandHeldKeys(wl_display* display, SDL_Window* window)
    : windowId_(SDL_GetWindowID(window)) {
    if (display == nullptr) {
        return;
    }
    registry_ = wl_display_get_registry(display);
    wl_registry_add_listener(registry_, &kRegistryListener, this);
}

// The proxies belong to the display connection, so this has to run before that is closed.
WaylandHeldKeys::~WaylandHeldKeys() {
    if (keyboard_ != nullptr) {
        wl_keyboard_destroy(keyboard_);
    }
    if (seat_ != nullptr) {
        wl_seat_destroy(seat_);
    }
    if (registry_ != nullptr) {
        wl_registry_destroy(registry_);
    }
}

void WaylandHeldKeys::seatFound(wl_registry* registry, std::uint32_t name, std::uint32_t version) {
    if (seat_ != nullptr) {
        return;  // the first seat's keyboard is the one SDL takes too
    }
    // Binding above the offered version is a protocol error: an offer of 7 binds 5, an offer of 3
    // binds 3.
    seat_ = static_cast<wl_seat*>(
        wl_registry_bind(registry, name, &wl_seat_interface, std::min<std::uint32_t>(version, 5)));
    wl_seat_add_listener(seat_, &kSeatListener, this);
}

void WaylandHeldKeys::capabilities(std::uint32_t caps) {
    // Capabilities can be announced again; the null test keeps a second keyboard from being made.
    if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) != 0 && keyboard_ == nullptr) {
        keyboard_ = wl_seat_get_keyboard(seat_);
        wl_keyboard_add_listener(keyboard_, &kKeyboardListener, this);
    }
}

void WaylandHeldKeys::entered(const std::vector<std::uint32_t>& keys) {
    heldSinceEnter_ = keys;
}

void WaylandHeldKeys::key(std::uint32_t key, bool pressed) {
    const auto held = std::find(heldSinceEnter_.begin(), heldSinceEnter_.end(), key);
    if (held == heldSinceEnter_.end()) {
        return;  // SDL knows of this key's press, and sends its release itself
    }
    // Either event takes the key off the list, so one entry yields at most one key-up: with 105
    // listed, its release pushes SDL_SCANCODE_LEFT, and the next is left to SDL.
    heldSinceEnter_.erase(held);
    if (pressed) {
        return;
    }
    // A listed key outside the table is dropped without an event.
    for (const KeyName& name : kReleasedKeys) {
        if (name.evdev == key) {
            SDL_Event up{};
            up.type = SDL_KEYUP;
            up.key.timestamp = SDL_GetTicks();
            up.key.windowID = windowId_;
            up.key.state = SDL_RELEASED;
            up.key.keysym.scancode = name.scancode;
            up.key.keysym.sym = SDL_GetKeyFromScancode(name.scancode);
            up.key.keysym.mod = static_cast<Uint16>(SDL_GetModState());
            SDL_PushEvent(&up);
        }
    }
}

}  // namespace runtime::sdl
