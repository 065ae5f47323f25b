/*
 * Checks, one table row at a time, how an SDL key code with its modifier mask becomes the virtual
 * key code the game reads, and how the mask alone becomes a small sum of shift, ctrl and alt. A
 * row holds the input, the expected answer and a description; googletest runs the matching
 * parameterised body once for it. The key rows are split into several suites that share one
 * fixture, so a failing suite already tells which group of keys is broken. One plain test beside
 * them pins down a collision between an SDL code and a virtual code.
 */
#include "runtime/sdl/key_map.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "runtime/core/key_codes.h"
#include "tests/support/case_name.h"

namespace {

namespace keys = runtime::keys;
using runtime::sdl::shiftState;
using runtime::sdl::virtualKeyCode;
using testing_support::NameByDescription;

// One row of the key tables. The description is also what googletest prints for the parameter and
// what a failed comparison shows, so it should tell the row apart from its neighbours.
struct KeyCase {
    const char* what;
    SDL_Keycode key;
    std::uint16_t modifiers;
    // Empty, written {} in a row, means that the key must yield no code at all. That is a
    // different answer from a code of 0, and the comparison keeps the two apart.
    std::optional<std::int16_t> code;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// KeyCase. Without it a row would be printed as the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const KeyCase& c) {
    return out << c.what;
}

// Empty because a row carries all the state a test needs; the class only gives the suites below a
// common parameter type and name.
class VirtualKeyCode : public ::testing::TestWithParam<KeyCase> {};

TEST_P(VirtualKeyCode, IsTheCodeTheGameExpects) {
    const KeyCase& c = GetParam();
    // Both sides are optionals, so this one comparison covers the rows that expect a number and
    // those that expect none.
    EXPECT_EQ(virtualKeyCode(c.key, c.modifiers), c.code) << c.what;
}

constexpr std::uint16_t kNone = KMOD_NONE;
// The two keypad suites differ by this bit: SDLK_KP_4 is to give 100 with it and the left arrow's
// code without it.
constexpr std::uint16_t kNum = KMOD_NUM;

// The last row keeps Shift held: an arrow must give the same code whether or not a modifier is
// down.
INSTANTIATE_TEST_SUITE_P(GameKeys, VirtualKeyCode,
                         ::testing::Values(KeyCase{"left", SDLK_LEFT, kNone, keys::kLeft},
                                           KeyCase{"up", SDLK_UP, kNone, keys::kUp},
                                           KeyCase{"right", SDLK_RIGHT, kNone, keys::kRight},
                                           KeyCase{"down", SDLK_DOWN, kNone, keys::kDown},
                                           KeyCase{"space", SDLK_SPACE, kNone, keys::kSpace},
                                           KeyCase{"right with shift", SDLK_RIGHT, KMOD_LSHIFT,
                                                   keys::kRight}),
                         NameByDescription{});

// A code names the key, not the character typed. SDL reports the A key as lower-case ASCII, 97,
// and the code wanted is the capital's, 97 - 32 = 65; in the same way z goes from 122 to 90.
// Digits keep their ASCII, 48 to 57. Shift and Caps Lock must change nothing: Shift+5 stays 53 and
// does not turn into the percent sign, whose 37 is the left arrow's code.
INSTANTIATE_TEST_SUITE_P(
    LettersAndDigits, VirtualKeyCode,
    ::testing::Values(KeyCase{"a", SDLK_a, kNone, 65}, KeyCase{"m", SDLK_m, kNone, 77},
                      KeyCase{"z", SDLK_z, kNone, 90},
                      KeyCase{"shifted a is still A", SDLK_a, KMOD_LSHIFT, 65},
                      KeyCase{"caps-locked a is still A", SDLK_a, KMOD_CAPS, 65},
                      KeyCase{"0", SDLK_0, kNone, 48}, KeyCase{"9", SDLK_9, kNone, 57},
                      KeyCase{"shift+5 is the 5 key", SDLK_5, KMOD_LSHIFT, 53}),
    NameByDescription{});

// Left and right versions of Shift, Ctrl and Alt share one code, as do Return and keypad Enter.
// Backspace, Tab, Return and Escape have the same number in SDL, but Delete does not: SDL has 127
// where 46 is wanted. Keys without a character, such as Home or F1, have SDL codes with bit 30
// set, far beyond the 16-bit result, so they need a translation of their own. The function keys
// run on without a gap: F1 is 112 and F12 is 112 + 11 = 123.
INSTANTIATE_TEST_SUITE_P(
    ControlKeys, VirtualKeyCode,
    ::testing::Values(
        KeyCase{"backspace", SDLK_BACKSPACE, kNone, 8}, KeyCase{"tab", SDLK_TAB, kNone, 9},
        KeyCase{"return", SDLK_RETURN, kNone, 13},
        KeyCase{"keypad enter", SDLK_KP_ENTER, kNone, 13},
        KeyCase{"left shift", SDLK_LSHIFT, KMOD_LSHIFT, 16},
        KeyCase{"right shift", SDLK_RSHIFT, KMOD_RSHIFT, 16},
        KeyCase{"left ctrl", SDLK_LCTRL, kNone, 17}, KeyCase{"right ctrl", SDLK_RCTRL, kNone, 17},
        KeyCase{"left alt", SDLK_LALT, kNone, 18}, KeyCase{"right alt", SDLK_RALT, kNone, 18},
        KeyCase{"pause", SDLK_PAUSE, kNone, 19}, KeyCase{"caps lock", SDLK_CAPSLOCK, kNone, 20},
        KeyCase{"escape", SDLK_ESCAPE, kNone, 27}, KeyCase{"page up", SDLK_PAGEUP, kNone, 33},
        KeyCase{"page down", SDLK_PAGEDOWN, kNone, 34}, KeyCase{"end", SDLK_END, kNone, 35},
        KeyCase{"home", SDLK_HOME, kNone, 36}, KeyCase{"insert", SDLK_INSERT, kNone, 45},
        KeyCase{"delete", SDLK_DELETE, kNone, 46}, KeyCase{"F1", SDLK_F1, kNone, 112},
        KeyCase{"F5", SDLK_F5, kNone, 116}, KeyCase{"F12", SDLK_F12, kNone, 123},
        KeyCase{"num lock", SDLK_NUMLOCKCLEAR, kNone, 144},
        KeyCase{"scroll lock", SDLK_SCROLLLOCK, kNone, 145}),
    NameByDescription{});

// None of these codes is the character's ASCII, and passing the ASCII through would press another
// key: minus is 45, which is Insert, and period is 46, which is Delete. The codes come in two
// runs, 186 to 192 and 219 to 222.
INSTANTIATE_TEST_SUITE_P(Punctuation, VirtualKeyCode,
                         ::testing::Values(KeyCase{"semicolon", SDLK_SEMICOLON, kNone, 186},
                                           KeyCase{"equals", SDLK_EQUALS, kNone, 187},
                                           KeyCase{"comma", SDLK_COMMA, kNone, 188},
                                           KeyCase{"minus", SDLK_MINUS, kNone, 189},
                                           KeyCase{"period", SDLK_PERIOD, kNone, 190},
                                           KeyCase{"slash", SDLK_SLASH, kNone, 191},
                                           KeyCase{"back quote", SDLK_BACKQUOTE, kNone, 192},
                                           KeyCase{"left bracket", SDLK_LEFTBRACKET, kNone, 219},
                                           KeyCase{"backslash", SDLK_BACKSLASH, kNone, 220},
                                           KeyCase{"right bracket", SDLK_RIGHTBRACKET, kNone, 221},
                                           KeyCase{"apostrophe", SDLK_QUOTE, kNone, 222}),
                         NameByDescription{});

// With Num Lock on, digit d of the keypad is 96 + d, so 4 gives 100 and 9 gives 105. These codes
// differ from those of the digits in the top row, where 9 is 57.
INSTANTIATE_TEST_SUITE_P(KeypadWithNumLock, VirtualKeyCode,
                         ::testing::Values(KeyCase{"keypad 0", SDLK_KP_0, kNum, 96},
                                           KeyCase{"keypad 4", SDLK_KP_4, kNum, 100},
                                           KeyCase{"keypad 6", SDLK_KP_6, kNum, 102},
                                           KeyCase{"keypad 9", SDLK_KP_9, kNum, 105},
                                           KeyCase{"keypad point", SDLK_KP_PERIOD, kNum, 110},
                                           KeyCase{"keypad times", SDLK_KP_MULTIPLY, kNum, 106},
                                           KeyCase{"keypad plus", SDLK_KP_PLUS, kNum, 107},
                                           KeyCase{"keypad minus", SDLK_KP_MINUS, kNum, 109},
                                           KeyCase{"keypad divide", SDLK_KP_DIVIDE, kNum, 111}),
                         NameByDescription{});

// Without Num Lock the keypad is a second set of arrows and page keys.
INSTANTIATE_TEST_SUITE_P(
    KeypadWithoutNumLock, VirtualKeyCode,
    ::testing::Values(KeyCase{"keypad 0 is insert", SDLK_KP_0, kNone, 45},
                      KeyCase{"keypad 1 is end", SDLK_KP_1, kNone, 35},
                      KeyCase{"keypad 2 is down", SDLK_KP_2, kNone, keys::kDown},
                      KeyCase{"keypad 3 is page down", SDLK_KP_3, kNone, 34},
                      KeyCase{"keypad 4 is left", SDLK_KP_4, kNone, keys::kLeft},
                      KeyCase{"keypad 5 is clear", SDLK_KP_5, kNone, 12},
                      KeyCase{"keypad 6 is right", SDLK_KP_6, kNone, keys::kRight},
                      KeyCase{"keypad 7 is home", SDLK_KP_7, kNone, 36},
                      KeyCase{"keypad 8 is up", SDLK_KP_8, kNone, keys::kUp},
                      KeyCase{"keypad 9 is page up", SDLK_KP_9, kNone, 33},
                      KeyCase{"keypad point is delete", SDLK_KP_PERIOD, kNone, 46},
                      KeyCase{"keypad plus is still plus", SDLK_KP_PLUS, kNone, 107}),
    NameByDescription{});

// SDL's codes for these are the ASCII of their characters, which are the virtual
// codes of quite different keys: none may come through as they are.
INSTANTIATE_TEST_SUITE_P(
    NoCodeOfTheirOwn, VirtualKeyCode,
    ::testing::Values(
        KeyCase{"percent sign (37, the left arrow's code)", SDLK_PERCENT, kNone, {}},
        KeyCase{"ampersand (38, up)", SDLK_AMPERSAND, kNone, {}},
        KeyCase{"left parenthesis (40, down)", SDLK_LEFTPAREN, kNone, {}},
        KeyCase{"dollar (36, home)", SDLK_DOLLAR, kNone, {}},
        KeyCase{"caret", SDLK_CARET, kNone, {}}, KeyCase{"upper-case A as a code", 'A', kNone, {}},
        KeyCase{"menu", SDLK_MENU, kNone, {}}, KeyCase{"left GUI", SDLK_LGUI, kNone, {}},
        KeyCase{"F13", SDLK_F13, kNone, {}}, KeyCase{"volume up", SDLK_VOLUMEUP, kNone, {}},
        KeyCase{"unknown", SDLK_UNKNOWN, kNone, {}}),
    NameByDescription{});

// The assertion on the first line guards the premise: should the two numbers ever stop being
// equal, the test halts there, since the check after it would no longer prove that the collision
// is resolved.
TEST(KeyMap, ApostropheIsNotTheRightArrow) {
    // SDL's apostrophe is 39, the right arrow's virtual code.
    ASSERT_EQ(SDLK_QUOTE, keys::kRight);
    EXPECT_EQ(virtualKeyCode(SDLK_QUOTE, KMOD_NONE), 222);
}

struct ShiftCase {
    const char* what;
    std::uint16_t modifiers;
    // A sum of bits: Shift adds 1, Ctrl 2 and Alt 4, so a row with all three expects 7.
    std::int16_t state;
};

std::ostream& operator<<(std::ostream& out, const ShiftCase& c) {
    return out << c.what;
}

class ShiftState : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(ShiftState, AddsShiftCtrlAndAlt) {
    EXPECT_EQ(shiftState(GetParam().modifiers), GetParam().state) << GetParam().what;
}

// Either side of a modifier sets its bit, and both sides together set it just once: KMOD_SHIFT
// holds the left and the right bit and still gives 1, not 2. Sides may be mixed, so left Shift
// with right Ctrl is 1 + 2 = 3. Lock keys and the GUI key add nothing, alone or beside a modifier
// that counts.
INSTANTIATE_TEST_SUITE_P(
    Modifiers, ShiftState,
    ::testing::Values(ShiftCase{"none", KMOD_NONE, 0}, ShiftCase{"left shift", KMOD_LSHIFT, 1},
                      ShiftCase{"right shift", KMOD_RSHIFT, 1},
                      ShiftCase{"both shifts", KMOD_SHIFT, 1},
                      ShiftCase{"left ctrl", KMOD_LCTRL, 2}, ShiftCase{"right ctrl", KMOD_RCTRL, 2},
                      ShiftCase{"left alt", KMOD_LALT, 4}, ShiftCase{"right alt", KMOD_RALT, 4},
                      ShiftCase{"shift and ctrl", KMOD_LSHIFT | KMOD_RCTRL, 3},
                      ShiftCase{"all three", KMOD_LSHIFT | KMOD_LCTRL | KMOD_LALT, 7},
                      ShiftCase{"locks count for nothing", KMOD_NUM | KMOD_CAPS | KMOD_SCROLL, 0},
                      ShiftCase{"GUI counts for nothing", KMOD_LGUI, 0},
                      ShiftCase{"shift under caps lock", KMOD_LSHIFT | KMOD_CAPS, 1}),
    NameByDescription{});

}  // namespace
