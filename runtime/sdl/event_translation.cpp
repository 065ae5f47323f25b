/*
 * Reduces SDL's events to the few kinds of InputEvent the form handles, without keeping any state
 * between calls. Key events carry a code and the shift state; close, focus and redraw events carry
 * only their type. An empty result means the caller has nothing to pass on.
 */
#include "runtime/sdl/event_translation.h"

#include "runtime/sdl/key_map.h"

namespace runtime::sdl {

namespace {

std::optional<InputEvent> keyEvent(InputEvent::Type type, const SDL_KeyboardEvent& key) {
    // Presses and releases share this lookup, and a key it has no code for is dropped.
    const auto code = virtualKeyCode(key.keysym.sym, key.keysym.mod);
    if (!code) {
        return std::nullopt;
    }
    InputEvent event;
    event.type = type;
    event.keyCode = *code;
    event.shift = shiftState(key.keysym.mod);
    return event;
}

InputEvent plain(InputEvent::Type type) {
    InputEvent event;
    event.type = type;
    return event;
}

std::optional<InputEvent> windowEvent(const SDL_WindowEvent& window) {
    switch (window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            return plain(InputEvent::Type::Close);
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            return plain(InputEvent::Type::FocusGained);
        case SDL_WINDOWEVENT_FOCUS_LOST:
            return plain(InputEvent::Type::FocusLost);
        // Each of these can leave the window's contents lost or stale.
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        // SDL sends this for every change of size, also one the program made itself, whereas its
        // RESIZED event covers only changes from outside.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            return plain(InputEvent::Type::Exposed);
        default:
            return std::nullopt;
    }
}

}  // namespace

std::optional<InputEvent> translateEvent(const SDL_Event& event) {
    switch (event.type) {
        // A key held down repeats as fresh presses, each one reaching the handler.
        case SDL_KEYDOWN:
            return keyEvent(InputEvent::Type::KeyDown, event.key);
        case SDL_KEYUP:
            return keyEvent(InputEvent::Type::KeyUp, event.key);
        // SDL also sends this after the last window's close event, so one click on the close
        // button can produce Close twice.
        case SDL_QUIT:
            return plain(InputEvent::Type::Close);
        case SDL_WINDOWEVENT:
            return windowEvent(event.window);
        // The renderer lost what it had drawn: draw everything again.
        case SDL_RENDER_TARGETS_RESET:
            return plain(InputEvent::Type::Exposed);
        default:
            return std::nullopt;
    }
}

}  // namespace runtime::sdl
