#include "runtime/sdl/key_filter.h"

namespace runtime::sdl {

namespace {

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

std::vector<bool> KeyFilter::madeUp(const std::vector<SDL_Event>& batch) const {
    std::vector<bool> made(batch.size(), false);
    // Whether the events just before were the focus coming back and key events after it.
    bool afterFocusGained = false;
    for (std::size_t at = 0; at < batch.size(); ++at) {
        const SDL_Event& event = batch[at];
        const bool gameKey = (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) &&
                             event.key.windowID == gameWindow_;
        if (!gameKey) {
            afterFocusGained = isGameWindowEvent(event, SDL_WINDOWEVENT_FOCUS_GAINED);
            continue;
        }
        made[at] = event.type == SDL_KEYDOWN
                       ? afterFocusGained && isModifier(event.key.keysym.scancode)
                       : releasedForFocusLoss(batch, at);
    }
    return made;
}

// A key-up that only other key-ups separate from the game window's focus-lost event
// is one of those SDL pushes as the window loses the keyboard. A real release that
// the same pump brought just before the focus went looks the same, and is taken as
// one of them: a key let go as the window lost the keyboard.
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
