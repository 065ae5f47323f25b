#pragma once
#include <SDL_events.h>

#include <optional>

#include "runtime/core/backend.h"

namespace runtime::sdl {

// What an SDL event means to the form, or nothing for an event it does not see
// (mouse motion, text input, a key without a virtual code, ...).
std::optional<InputEvent> translateEvent(const SDL_Event& event);

}  // namespace runtime::sdl
