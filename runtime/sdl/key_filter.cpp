#include "runtime/sdl/key_filter.h"

namespace runtime::sdl {

namespace {

bool isKeyEvent(const SDL_Event& event) {
    return event.type == SDL_KEYDOWN || event.type == SDL_KEYUP;
}

// The keys whose state SDL brings up to date with key-downs when a window gets the
// keyboard back; it makes up no key-down for any other key.
bool isModifier(SDL_Scancode key) {
    switch (key) {
        case SDL_SCANCODE_LCTRL:
        case SDL_SCANCODE_RCTRL:
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT:
        case SDL_SCANCODE_LALT:
        case SDL_SCANCODE_RALT:
        case SDL_SCANCODE_LGUI:
        case SDL_SCANCODE_RGUI:
        case SDL_SCANCODE_MODE:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool KeyFilter::isGameWindowEvent(const SDL_Event& event, SDL_WindowEventID id) const {
    return event.type == SDL_WINDOWEVENT && event.window.windowID == gameWindow_ &&
           event.window.event == id;
}

void KeyFilter::setBoxOpen(bool open) {
    boxOpen_ = open;
    pressed_.reset();
}

void KeyFilter::screen(std::vector<SDL_Event>& batch) {
    std::vector<SDL_Event> kept;
    kept.reserve(batch.size());
    // Whether the events just before were the focus coming back and key events after it.
    bool afterFocusGained = false;
    for (std::size_t at = 0; at < batch.size(); ++at) {
        const SDL_Event& event = batch[at];
        if (isKeyEvent(event) && event.key.windowID == gameWindow_) {
            if (keepKey(batch, at, afterFocusGained)) {
                kept.push_back(event);
            }
            continue;
        }
        afterFocusGained = false;
        if (isGameWindowEvent(event, SDL_WINDOWEVENT_FOCUS_GAINED)) {
            focused_ = true;
            afterFocusGained = true;
            pressed_.reset();
        } else if (isGameWindowEvent(event, SDL_WINDOWEVENT_FOCUS_LOST)) {
            focused_ = false;
            pressed_.reset();
        }
        kept.push_back(event);
    }
    batch.swap(kept);
}

bool KeyFilter::keepKey(const std::vector<SDL_Event>& batch, std::size_t at,
                        bool afterFocusGained) {
    const SDL_KeyboardEvent& key = batch[at].key;
    const SDL_Scancode code = key.keysym.scancode;
    if (!focused_ || boxOpen_ || code < 0 || code >= SDL_NUM_SCANCODES) {
        return false;
    }
    if (key.type == SDL_KEYDOWN) {
        if (afterFocusGained && isModifier(code)) {
            return false;
        }
        pressed_.set(code);
        return true;
    }
    if (!pressed_.test(code) || releasedForFocusLoss(batch, at)) {
        return false;
    }
    pressed_.reset(code);
    return true;
}

// A key-up that only other key-ups separate from the game window's focus-lost event
// is one of those SDL pushes as the window loses the keyboard. A real release that
// the same pump brought just before the focus went looks the same, and is taken as
// a key let go as the window lost the keyboard: the form is not told, as it is not
// of a key released in another window.
bool KeyFilter::releasedForFocusLoss(const std::vector<SDL_Event>& batch, std::size_t at) const {
    for (std::size_t next = at + 1; next < batch.size(); ++next) {
        const SDL_Event& event = batch[next];
        if (event.type == SDL_KEYUP && event.key.windowID == gameWindow_) {
            continue;
        }
        return isGameWindowEvent(event, SDL_WINDOWEVENT_FOCUS_LOST);
    }
    return false;
}

}  // namespace runtime::sdl
