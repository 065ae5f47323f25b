/*
 * Checks how single SDL events turn into the events the form takes, or into nothing. Small
 * builders make zeroed SDL events with just the fields a case needs, and one parameterised test
 * runs them through translateEvent() and compares the result. The three lists of cases share that
 * test and cover keys, window changes and input the form never sees. No event depends on an
 * earlier one, so the order of the cases does not matter.
 */
#include "runtime/sdl/event_translation.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "runtime/core/key_codes.h"
#include "tests/support/case_name.h"

namespace {

namespace keys = runtime::keys;
using runtime::InputEvent;
using runtime::sdl::translateEvent;
using testing_support::NameByDescription;
using Type = InputEvent::Type;

// The event starts zeroed because SDL_Event is a union, and unset members would otherwise hold
// garbage. The key is given by its keycode, with no scancode, so these cases rest on the keycode
// and the modifiers.
SDL_Event key(Uint32 type, SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

// SDL keeps the kind of window event in a one-byte field, hence the cast. The window's id stays 0,
// so these cases do not depend on which window it was.
SDL_Event window(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    return e;
}

// For events where the type alone decides; every other field stays zero.
SDL_Event plain(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// An empty `expected` means the event must be dropped, which is different from an event with key
// code 0.
struct EventCase {
    const char* what;
    SDL_Event event;
    std::optional<InputEvent> expected;
};

std::ostream& operator<<(std::ostream& out, const EventCase& c) {
    return out << c.what;
}

// The zero defaults matter for events without a key: the test compares code and shift for those
// too, so a Close or Exposed carrying a leftover key code would fail.
InputEvent input(Type type, std::int16_t code = 0, std::int16_t shift = 0) {
    return {type, code, shift};
}

class TranslateEvent : public ::testing::TestWithParam<EventCase> {};

TEST_P(TranslateEvent, GivesTheFormsEvent) {
    const EventCase& c = GetParam();
    const auto got = translateEvent(c.event);
    // This has to be an ASSERT, which leaves the test on a mismatch. With an EXPECT, an event that
    // should have been dropped would go on to read the empty `expected` below.
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.what;
    if (got) {
        EXPECT_EQ(got->type, c.expected->type) << c.what;
        EXPECT_EQ(got->keyCode, c.expected->keyCode) << c.what;
        EXPECT_EQ(got->shift, c.expected->shift) << c.what;
    }
}

// The modifiers travel in the shift argument and leave the key code alone: 5 with shift held is
// still the code of 5, plus the shift bit. A repeat gives the same KeyDown as a first press, so
// nothing in these results tells the two apart. A keycode with no counterpart gives no event at
// all, on press or on release.
INSTANTIATE_TEST_SUITE_P(
    Keys, TranslateEvent,
    ::testing::Values(
        EventCase{"right pressed", key(SDL_KEYDOWN, SDLK_RIGHT),
                  input(Type::KeyDown, keys::kRight)},
        EventCase{"right released", key(SDL_KEYUP, SDLK_RIGHT), input(Type::KeyUp, keys::kRight)},
        EventCase{"a repeat is a fresh press", key(SDL_KEYDOWN, SDLK_RIGHT, KMOD_NONE, 1),
                  input(Type::KeyDown, keys::kRight)},
        EventCase{"space with ctrl", key(SDL_KEYDOWN, SDLK_SPACE, KMOD_LCTRL),
                  input(Type::KeyDown, keys::kSpace, keys::kControlBit)},
        EventCase{"shift+5 is the 5 key with shift", key(SDL_KEYDOWN, SDLK_5, KMOD_LSHIFT),
                  input(Type::KeyDown, keys::digit(5), keys::kShiftBit)},
        EventCase{"apostrophe", key(SDL_KEYDOWN, SDLK_QUOTE), input(Type::KeyDown, keys::kQuote)},
        EventCase{"shift's own press holds shift", key(SDL_KEYDOWN, SDLK_LSHIFT, KMOD_LSHIFT),
                  input(Type::KeyDown, keys::kShift, keys::kShiftBit)},
        EventCase{"a percent sign from a remapped key", key(SDL_KEYDOWN, SDLK_PERCENT),
                  std::nullopt},
        EventCase{"a key without a code, released", key(SDL_KEYUP, SDLK_MENU), std::nullopt}),
    NameByDescription{});

// Closing the last window makes SDL send both a close event for the window and SDL_QUIT, and
// either must be enough to give Close. The changes that can leave the picture stale all become
// Exposed, among them a reset of the render targets, after which their contents have to be drawn
// again. A mere move gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Window, TranslateEvent,
    ::testing::Values(
        EventCase{"quit", plain(SDL_QUIT), input(Type::Close)},
        EventCase{"window closed", window(SDL_WINDOWEVENT_CLOSE), input(Type::Close)},
        EventCase{"exposed", window(SDL_WINDOWEVENT_EXPOSED), input(Type::Exposed)},
        EventCase{"shown", window(SDL_WINDOWEVENT_SHOWN), input(Type::Exposed)},
        EventCase{"restored", window(SDL_WINDOWEVENT_RESTORED), input(Type::Exposed)},
        EventCase{"maximized", window(SDL_WINDOWEVENT_MAXIMIZED), input(Type::Exposed)},
        EventCase{"size changed", window(SDL_WINDOWEVENT_SIZE_CHANGED), input(Type::Exposed)},
        EventCase{"targets reset", plain(SDL_RENDER_TARGETS_RESET), input(Type::Exposed)},
        EventCase{"moved", window(SDL_WINDOWEVENT_MOVED), std::nullopt},
        EventCase{"focus gained", window(SDL_WINDOWEVENT_FOCUS_GAINED), input(Type::FocusGained)},
        EventCase{"focus lost", window(SDL_WINDOWEVENT_FOCUS_LOST), input(Type::FocusLost)},
        EventCase{"hidden", window(SDL_WINDOWEVENT_HIDDEN), std::nullopt},
        EventCase{"mouse entered", window(SDL_WINDOWEVENT_ENTER), std::nullopt}),
    NameByDescription{});

// These must give no event even though SDL delivers them in ordinary use. A new case here needs
// only its type as long as the translation ignores the rest.
INSTANTIATE_TEST_SUITE_P(
    Unseen, TranslateEvent,
    ::testing::Values(EventCase{"mouse motion", plain(SDL_MOUSEMOTION), std::nullopt},
                      EventCase{"mouse button", plain(SDL_MOUSEBUTTONDOWN), std::nullopt},
                      EventCase{"text input", plain(SDL_TEXTINPUT), std::nullopt},
                      EventCase{"keymap changed", plain(SDL_KEYMAPCHANGED), std::nullopt}),
    NameByDescription{});

}  // namespace
