#include "runtime/sdl/key_map.h"

#include <algorithm>
#include <array>

namespace runtime::sdl {

namespace {

struct KeyPair {
    SDL_Keycode key;
    std::int16_t code;
};

constexpr std::array kNamedKeys{
    KeyPair{SDLK_BACKSPACE, 8},      KeyPair{SDLK_TAB, 9},
    KeyPair{SDLK_RETURN, 13},        KeyPair{SDLK_KP_ENTER, 13},
    KeyPair{SDLK_LSHIFT, 16},        KeyPair{SDLK_RSHIFT, 16},
    KeyPair{SDLK_LCTRL, 17},         KeyPair{SDLK_RCTRL, 17},
    KeyPair{SDLK_LALT, 18},          KeyPair{SDLK_RALT, 18},
    KeyPair{SDLK_PAUSE, 19},         KeyPair{SDLK_CAPSLOCK, 20},
    KeyPair{SDLK_ESCAPE, 27},        KeyPair{SDLK_SPACE, 32},
    KeyPair{SDLK_PAGEUP, 33},        KeyPair{SDLK_PAGEDOWN, 34},
    KeyPair{SDLK_END, 35},           KeyPair{SDLK_HOME, 36},
    KeyPair{SDLK_LEFT, 37},          KeyPair{SDLK_UP, 38},
    KeyPair{SDLK_RIGHT, 39},         KeyPair{SDLK_DOWN, 40},
    KeyPair{SDLK_INSERT, 45},        KeyPair{SDLK_DELETE, 46},
    KeyPair{SDLK_KP_MULTIPLY, 106},  KeyPair{SDLK_KP_PLUS, 107},
    KeyPair{SDLK_KP_MINUS, 109},     KeyPair{SDLK_KP_DIVIDE, 111},
    KeyPair{SDLK_NUMLOCKCLEAR, 144}, KeyPair{SDLK_SCROLLLOCK, 145},
    KeyPair{SDLK_SEMICOLON, 186},    KeyPair{SDLK_EQUALS, 187},
    KeyPair{SDLK_COMMA, 188},        KeyPair{SDLK_MINUS, 189},
    KeyPair{SDLK_PERIOD, 190},       KeyPair{SDLK_SLASH, 191},
    KeyPair{SDLK_BACKQUOTE, 192},    KeyPair{SDLK_LEFTBRACKET, 219},
    KeyPair{SDLK_BACKSLASH, 220},    KeyPair{SDLK_RIGHTBRACKET, 221},
    KeyPair{SDLK_QUOTE, 222},
};

constexpr std::array kFunctionKeys{SDLK_F1, SDLK_F2, SDLK_F3, SDLK_F4,  SDLK_F5,  SDLK_F6,
                                   SDLK_F7, SDLK_F8, SDLK_F9, SDLK_F10, SDLK_F11, SDLK_F12};

// The keypad's digits and point, each with its code under Num Lock and without it,
// when the keys act as the navigation block (5 is then the Clear key).
struct KeypadKey {
    SDL_Keycode key;
    std::int16_t withNumLock;
    std::int16_t withoutNumLock;
};

constexpr std::array kKeypad{
    KeypadKey{SDLK_KP_0, 96, 45},       KeypadKey{SDLK_KP_1, 97, 35},
    KeypadKey{SDLK_KP_2, 98, 40},       KeypadKey{SDLK_KP_3, 99, 34},
    KeypadKey{SDLK_KP_4, 100, 37},      KeypadKey{SDLK_KP_5, 101, 12},
    KeypadKey{SDLK_KP_6, 102, 39},      KeypadKey{SDLK_KP_7, 103, 36},
    KeypadKey{SDLK_KP_8, 104, 38},      KeypadKey{SDLK_KP_9, 105, 33},
    KeypadKey{SDLK_KP_PERIOD, 110, 46},
};

constexpr std::int16_t kF1 = 112;

}  // namespace

std::optional<std::int16_t> virtualKeyCode(SDL_Keycode key, std::uint16_t modifiers) {
    // SDL names a letter key by its lower-case character, in the active layout.
    if (key >= SDLK_a && key <= SDLK_z) {
        return static_cast<std::int16_t>('A' + (key - SDLK_a));
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return static_cast<std::int16_t>('0' + (key - SDLK_0));
    }
    if (const auto* named = std::find_if(kNamedKeys.begin(), kNamedKeys.end(),
                                         [&](const KeyPair& k) { return k.key == key; });
        named != kNamedKeys.end()) {
        return named->code;
    }
    for (std::size_t n = 0; n < kFunctionKeys.size(); ++n) {
        if (kFunctionKeys[n] == key) {
            return static_cast<std::int16_t>(kF1 + static_cast<std::int16_t>(n));
        }
    }
    const bool numLock = (modifiers & KMOD_NUM) != 0;
    if (const auto* pad = std::find_if(kKeypad.begin(), kKeypad.end(),
                                       [&](const KeypadKey& k) { return k.key == key; });
        pad != kKeypad.end()) {
        return numLock ? pad->withNumLock : pad->withoutNumLock;
    }
    return std::nullopt;
}

std::int16_t shiftState(std::uint16_t modifiers) {
    std::int16_t state = 0;
    if ((modifiers & KMOD_SHIFT) != 0) {
        state |= 1;
    }
    if ((modifiers & KMOD_CTRL) != 0) {
        state |= 2;
    }
    if ((modifiers & KMOD_ALT) != 0) {
        state |= 4;
    }
    return state;
}

}  // namespace runtime::sdl
