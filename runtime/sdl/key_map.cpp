/*
 * Turns SDL's key codes and modifier bits into the numbers the form's key handlers take. A key
 * goes through a chain of tests, first letters and digits, then named keys, function keys and the
 * keypad, and the first one that knows it gives the code. Only the keypad step looks at the
 * modifiers. Both functions work from their arguments and constant tables alone, so nothing is
 * kept between calls.
 */
#include "runtime/sdl/key_map.h"

#include <algorithm>
#include <array>

#include "runtime/core/key_codes.h"

namespace runtime::sdl {

namespace {

struct KeyPair {
    SDL_Keycode key;
    std::int16_t code;
};

// Rows may share a code: both Shift keys give kShift, and Return and the keypad's Enter both give
// kReturn, so a code does not lead back to one SDL key. An SDL key stands here once, as the search
// stops at its first row.
constexpr std::array kNamedKeys{
    KeyPair{SDLK_BACKSPACE, keys::kBackspace},
    KeyPair{SDLK_TAB, keys::kTab},
    KeyPair{SDLK_RETURN, keys::kReturn},
    KeyPair{SDLK_KP_ENTER, keys::kReturn},
    KeyPair{SDLK_LSHIFT, keys::kShift},
    KeyPair{SDLK_RSHIFT, keys::kShift},
    KeyPair{SDLK_LCTRL, keys::kControl},
    KeyPair{SDLK_RCTRL, keys::kControl},
    KeyPair{SDLK_LALT, keys::kAlt},
    KeyPair{SDLK_RALT, keys::kAlt},
    KeyPair{SDLK_PAUSE, keys::kPause},
    KeyPair{SDLK_CAPSLOCK, keys::kCapsLock},
    KeyPair{SDLK_ESCAPE, keys::kEscape},
    KeyPair{SDLK_SPACE, keys::kSpace},
    KeyPair{SDLK_PAGEUP, keys::kPageUp},
    KeyPair{SDLK_PAGEDOWN, keys::kPageDown},
    KeyPair{SDLK_END, keys::kEnd},
    KeyPair{SDLK_HOME, keys::kHome},
    KeyPair{SDLK_LEFT, keys::kLeft},
    KeyPair{SDLK_UP, keys::kUp},
    KeyPair{SDLK_RIGHT, keys::kRight},
    KeyPair{SDLK_DOWN, keys::kDown},
    KeyPair{SDLK_INSERT, keys::kInsert},
    KeyPair{SDLK_DELETE, keys::kDelete},
    KeyPair{SDLK_KP_MULTIPLY, keys::kMultiply},
    KeyPair{SDLK_KP_PLUS, keys::kAdd},
    KeyPair{SDLK_KP_MINUS, keys::kSubtract},
    KeyPair{SDLK_KP_DIVIDE, keys::kDivide},
    KeyPair{SDLK_NUMLOCKCLEAR, keys::kNumLock},
    KeyPair{SDLK_SCROLLLOCK, keys::kScrollLock},
    KeyPair{SDLK_SEMICOLON, keys::kSemicolon},
    KeyPair{SDLK_EQUALS, keys::kEquals},
    KeyPair{SDLK_COMMA, keys::kComma},
    KeyPair{SDLK_MINUS, keys::kMinus},
    KeyPair{SDLK_PERIOD, keys::kPeriod},
    KeyPair{SDLK_SLASH, keys::kSlash},
    KeyPair{SDLK_BACKQUOTE, keys::kBackquote},
    KeyPair{SDLK_LEFTBRACKET, keys::kLeftBracket},
    KeyPair{SDLK_BACKSLASH, keys::kBackslash},
    KeyPair{SDLK_RIGHTBRACKET, keys::kRightBracket},
    KeyPair{SDLK_QUOTE, keys::kQuote},
};

// The place sets the number: F1 stands at 0 and F12 at 11, so a key out of order would be reported
// as another.
constexpr std::array kFunctionKeys{SDLK_F1, SDLK_F2, SDLK_F3, SDLK_F4,  SDLK_F5,  SDLK_F6,
                                   SDLK_F7, SDLK_F8, SDLK_F9, SDLK_F10, SDLK_F11, SDLK_F12};

// The keypad's digits and point, by their place (runtime/core/key_codes.h).
constexpr std::array<SDL_Keycode, keys::kKeypadPoint + 1> kKeypad{
    SDLK_KP_0, SDLK_KP_1, SDLK_KP_2, SDLK_KP_3, SDLK_KP_4,     SDLK_KP_5,
    SDLK_KP_6, SDLK_KP_7, SDLK_KP_8, SDLK_KP_9, SDLK_KP_PERIOD};

}  // namespace

std::optional<std::int16_t> virtualKeyCode(SDL_Keycode key, std::uint16_t modifiers) {
    // SDL names a letter key by its lower-case character, in the active layout.
    if (key >= SDLK_a && key <= SDLK_z) {
        // SDLK_c is two past SDLK_a, so it becomes 'A' + 2, which is 'C'.
        return keys::letter(static_cast<char>('A' + (key - SDLK_a)));
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        // The digit's value is passed, not its character: SDLK_7 gives 7.
        return keys::digit(key - SDLK_0);
    }
    if (const auto* named = std::find_if(kNamedKeys.begin(), kNamedKeys.end(),
                                         [&](const KeyPair& k) { return k.key == key; });
        named != kNamedKeys.end()) {
        return named->code;
    }
    for (std::size_t n = 0; n < kFunctionKeys.size(); ++n) {
        if (kFunctionKeys[n] == key) {
            // SDLK_F5 is found at 4 and so asks for function key 5.
            return keys::function(static_cast<int>(n) + 1);
        }
    }
    if (const auto* pad = std::find(kKeypad.begin(), kKeypad.end(), key); pad != kKeypad.end()) {
        // The place in kKeypad is the digit itself, with the point at 10.
        return keys::keypadCode(static_cast<int>(pad - kKeypad.begin()),
                                (modifiers & KMOD_NUM) != 0);
    }
    return std::nullopt;
}

std::int16_t shiftState(std::uint16_t modifiers) {
    // Each of these masks covers the left and the right key, so either one counts, and both
    // together count once. Right Shift with left Alt gives 1 + 4 = 5.
    return keys::shiftState((modifiers & KMOD_SHIFT) != 0, (modifiers & KMOD_CTRL) != 0,
                            (modifiers & KMOD_ALT) != 0);
}

}  // namespace runtime::sdl
