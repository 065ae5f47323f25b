#pragma once
#include <array>
#include <cstdint>

// The key codes the form's KeyDown and KeyUp carry: the desktop's virtual-key codes,
// the same on every back end. Each back end maps its platform's keys onto these.
namespace runtime::keys {

inline constexpr std::int16_t kBackspace = 8;
inline constexpr std::int16_t kTab = 9;
inline constexpr std::int16_t kClear = 12;  // the keypad's 5 without Num Lock
inline constexpr std::int16_t kReturn = 13;
inline constexpr std::int16_t kShift = 16;
inline constexpr std::int16_t kControl = 17;
inline constexpr std::int16_t kAlt = 18;
inline constexpr std::int16_t kPause = 19;
inline constexpr std::int16_t kCapsLock = 20;
inline constexpr std::int16_t kEscape = 27;
inline constexpr std::int16_t kSpace = 32;  // the game's fire key
inline constexpr std::int16_t kPageUp = 33;
inline constexpr std::int16_t kPageDown = 34;
inline constexpr std::int16_t kEnd = 35;
inline constexpr std::int16_t kHome = 36;
inline constexpr std::int16_t kLeft = 37;
inline constexpr std::int16_t kUp = 38;
inline constexpr std::int16_t kRight = 39;
inline constexpr std::int16_t kDown = 40;
inline constexpr std::int16_t kInsert = 45;
inline constexpr std::int16_t kDelete = 46;
inline constexpr std::int16_t kDigit0 = 48;   // to 57: the digits' own characters
inline constexpr std::int16_t kLetterA = 65;  // to 90: the capital letters' characters
inline constexpr std::int16_t kNumpad0 = 96;  // to 105, with Num Lock
inline constexpr std::int16_t kMultiply = 106;
inline constexpr std::int16_t kAdd = 107;
inline constexpr std::int16_t kSubtract = 109;
inline constexpr std::int16_t kDecimal = 110;
inline constexpr std::int16_t kDivide = 111;
inline constexpr std::int16_t kF1 = 112;  // to 123 for F12
inline constexpr std::int16_t kNumLock = 144;
inline constexpr std::int16_t kScrollLock = 145;
// The punctuation keys of a U.S. keyboard, by the character they type unshifted.
inline constexpr std::int16_t kSemicolon = 186;
inline constexpr std::int16_t kEquals = 187;
inline constexpr std::int16_t kComma = 188;
inline constexpr std::int16_t kMinus = 189;
inline constexpr std::int16_t kPeriod = 190;
inline constexpr std::int16_t kSlash = 191;
inline constexpr std::int16_t kBackquote = 192;
inline constexpr std::int16_t kLeftBracket = 219;
inline constexpr std::int16_t kBackslash = 220;
inline constexpr std::int16_t kRightBracket = 221;
inline constexpr std::int16_t kQuote = 222;

constexpr std::int16_t letter(char capital) {
    return static_cast<std::int16_t>(kLetterA + (capital - 'A'));
}
constexpr std::int16_t digit(int n) {
    return static_cast<std::int16_t>(kDigit0 + n);
}
constexpr std::int16_t numpad(int n) {
    return static_cast<std::int16_t>(kNumpad0 + n);
}
constexpr std::int16_t function(int n) {
    return static_cast<std::int16_t>(kF1 + n - 1);
}

// The shift state's bits.
inline constexpr std::int16_t kShiftBit = 1;
inline constexpr std::int16_t kControlBit = 2;
inline constexpr std::int16_t kAltBit = 4;

// The handlers' shift argument, from the modifiers held.
constexpr std::int16_t shiftState(bool shift, bool control, bool alt) {
    return static_cast<std::int16_t>((shift ? kShiftBit : 0) | (control ? kControlBit : 0) |
                                     (alt ? kAltBit : 0));
}

// The keypad's digits and its point, by place: 0 to 9, then the point.
inline constexpr int kKeypadPoint = 10;

// A keypad key's code: its digit or point under Num Lock, and without it the key of
// the navigation block it stands for (5 is then the Clear key).
constexpr std::int16_t keypadCode(int place, bool numLock) {
    constexpr std::array<std::int16_t, 11> kWithout{
        kInsert, kEnd, kDown, kPageDown, kLeft, kClear, kRight, kHome, kUp, kPageUp, kDelete};
    if (numLock) {
        return place == kKeypadPoint ? kDecimal : numpad(place);
    }
    return kWithout[static_cast<std::size_t>(place)];
}

}  // namespace runtime::keys
