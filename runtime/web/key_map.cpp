#include "runtime/web/key_map.h"

#include <algorithm>
#include <array>

#include "runtime/core/key_codes.h"

namespace runtime::web {

namespace {

struct KeyPair {
    std::string_view code;
    std::int16_t keyCode;
};

constexpr std::array kNamedKeys{
    KeyPair{"Backspace", keys::kBackspace},
    KeyPair{"Tab", keys::kTab},
    KeyPair{"Enter", keys::kReturn},
    KeyPair{"NumpadEnter", keys::kReturn},
    KeyPair{"ShiftLeft", keys::kShift},
    KeyPair{"ShiftRight", keys::kShift},
    KeyPair{"ControlLeft", keys::kControl},
    KeyPair{"ControlRight", keys::kControl},
    KeyPair{"AltLeft", keys::kAlt},
    KeyPair{"AltRight", keys::kAlt},
    KeyPair{"Pause", keys::kPause},
    KeyPair{"CapsLock", keys::kCapsLock},
    KeyPair{"Escape", keys::kEscape},
    KeyPair{"Space", keys::kSpace},
    KeyPair{"PageUp", keys::kPageUp},
    KeyPair{"PageDown", keys::kPageDown},
    KeyPair{"End", keys::kEnd},
    KeyPair{"Home", keys::kHome},
    KeyPair{"ArrowLeft", keys::kLeft},
    KeyPair{"ArrowUp", keys::kUp},
    KeyPair{"ArrowRight", keys::kRight},
    KeyPair{"ArrowDown", keys::kDown},
    KeyPair{"Insert", keys::kInsert},
    KeyPair{"Delete", keys::kDelete},
    KeyPair{"NumpadMultiply", keys::kMultiply},
    KeyPair{"NumpadAdd", keys::kAdd},
    KeyPair{"NumpadSubtract", keys::kSubtract},
    KeyPair{"NumpadDivide", keys::kDivide},
    KeyPair{"NumLock", keys::kNumLock},
    KeyPair{"ScrollLock", keys::kScrollLock},
    KeyPair{"Semicolon", keys::kSemicolon},
    KeyPair{"Equal", keys::kEquals},
    KeyPair{"Comma", keys::kComma},
    KeyPair{"Minus", keys::kMinus},
    KeyPair{"Period", keys::kPeriod},
    KeyPair{"Slash", keys::kSlash},
    KeyPair{"Backquote", keys::kBackquote},
    KeyPair{"BracketLeft", keys::kLeftBracket},
    KeyPair{"Backslash", keys::kBackslash},
    KeyPair{"BracketRight", keys::kRightBracket},
    KeyPair{"Quote", keys::kQuote},
};

// The keypad's digits and point, by their place (runtime/core/key_codes.h).
constexpr std::array<std::string_view, keys::kKeypadPoint + 1> kKeypad{
    "Numpad0", "Numpad1", "Numpad2", "Numpad3", "Numpad4",      "Numpad5",
    "Numpad6", "Numpad7", "Numpad8", "Numpad9", "NumpadDecimal"};

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char capital(char c) {
    return c >= 'a' ? static_cast<char>(c - 'a' + 'A') : c;
}

// "KeyA" to "KeyZ", "Digit0" to "Digit9", "F1" to "F12": the number or letter after
// `prefix`, if `code` is one of them.
std::optional<int> numberAfter(std::string_view code, std::string_view prefix, int low, int high) {
    if (!code.starts_with(prefix) || code.size() == prefix.size()) {
        return std::nullopt;
    }
    int n = 0;
    for (const char c : code.substr(prefix.size())) {
        if (c < '0' || c > '9' || n > high) {
            return std::nullopt;
        }
        n = n * 10 + (c - '0');
    }
    return n >= low && n <= high ? std::optional(n) : std::nullopt;
}

}  // namespace

std::optional<std::int16_t> virtualKeyCode(std::string_view code, std::string_view key) {
    // A letter key is named by the letter it types in the active layout, as the
    // desktop names it, with or without shift; elsewhere by its place.
    if (code.starts_with("Key") && code.size() == 4) {
        const char letter = key.size() == 1 && isAsciiLetter(key[0]) ? capital(key[0]) : code[3];
        if (letter >= 'A' && letter <= 'Z') {
            return keys::letter(letter);
        }
        return std::nullopt;
    }
    if (const auto n = numberAfter(code, "Digit", 0, 9)) {
        return keys::digit(*n);
    }
    if (const auto n = numberAfter(code, "F", 1, 12)) {
        return keys::function(*n);
    }
    if (const auto* named = std::find_if(kNamedKeys.begin(), kNamedKeys.end(),
                                         [&](const KeyPair& k) { return k.code == code; });
        named != kNamedKeys.end()) {
        return named->keyCode;
    }
    if (const auto* pad = std::find(kKeypad.begin(), kKeypad.end(), code); pad != kKeypad.end()) {
        // Under Num Lock the keypad types its digit or point (a comma in some
        // layouts); without it the browser names the navigation key instead.
        const bool numLock = key.size() == 1;
        return keys::keypadCode(static_cast<int>(pad - kKeypad.begin()), numLock);
    }
    return std::nullopt;
}

}  // namespace runtime::web
