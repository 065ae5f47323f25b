#pragma once
#include <SDL_keyboard.h>

#include <cstdint>
#include <optional>

namespace runtime::sdl {

// The virtual key code the game's key handlers expect for a key, or nothing for a
// key that has none. SDL's own key codes are never passed on: many of them equal a
// different key's virtual code (SDL's apostrophe is 39, the right arrow's code).
// `modifiers` matters for the keypad, whose keys are arrows and the like while
// Num Lock is off.
std::optional<std::int16_t> virtualKeyCode(SDL_Keycode key, std::uint16_t modifiers);

// The handlers' shift argument: 1 for Shift, 2 for Ctrl, 4 for Alt, added together.
std::int16_t shiftState(std::uint16_t modifiers);

}  // namespace runtime::sdl
