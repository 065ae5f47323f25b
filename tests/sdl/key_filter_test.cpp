/*
 * Plays scripted pumps of SDL events through KeyFilter and the core's KeyGate and checks which key
 * events survive. Builders make the events, a list of steps puts them into pumps and marks when a
 * message box opens or closes, and run() imitates the loop: the filter marks made-up events batch
 * by batch, then the gate decides on each event with its time. Filter and gate are tested together
 * because the outcome depends on both. How events are grouped into pumps is part of a case, so
 * merging or splitting pumps changes what it tests.
 */
#include "runtime/sdl/key_filter.h"

#include <gtest/gtest.h>

#include <utility>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/core/key_gate.h"
#include "runtime/sdl/event_translation.h"
#include "tests/support/case_name.h"

namespace {

using runtime::sdl::KeyFilter;

// The two ids only have to differ, so that events of the box can be told from those of the game.
constexpr Uint32 kGame = 1;
constexpr Uint32 kBox = 2;

// Only the scancode is filled in; the keycode stays 0. Where translation therefore finds no event,
// run() supplies a bare key event.
SDL_Event key(Uint32 type, SDL_Scancode code, Uint32 window = kGame, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = window;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.scancode = code;
    return e;
}

SDL_Event down(SDL_Scancode code, Uint32 window = kGame) {
    return key(SDL_KEYDOWN, code, window);
}

SDL_Event repeat(SDL_Scancode code) {
    return key(SDL_KEYDOWN, code, kGame, 1);
}

SDL_Event up(SDL_Scancode code, Uint32 window = kGame) {
    return key(SDL_KEYUP, code, window);
}

SDL_Event focus(SDL_WindowEventID id, Uint32 window = kGame) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = window;
    e.window.event = static_cast<Uint8>(id);
    return e;
}

const SDL_Event kGained = focus(SDL_WINDOWEVENT_FOCUS_GAINED);
const SDL_Event kLost = focus(SDL_WINDOWEVENT_FOCUS_LOST);

// Stands for any other input arriving between a key's release and the loss of focus. With it in
// between, the release counts as the player's own and is kept; a release directly before the loss
// is expected to be dropped.
SDL_Event motion() {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = kGame;
    return e;
}

constexpr SDL_Scancode kRight = SDL_SCANCODE_RIGHT;
constexpr SDL_Scancode kLeft = SDL_SCANCODE_LEFT;
constexpr SDL_Scancode kSpace = SDL_SCANCODE_SPACE;
constexpr SDL_Scancode kShift = SDL_SCANCODE_LSHIFT;

// One pump's events, or a box opening (true) or closing (false) between pumps.
struct Step {
    // The filter sees these together, which lets it judge a release by a loss of focus that
    // follows it in the same pump.
    std::vector<SDL_Event> batch;
    // Empty for an ordinary pump. When it is set, run() ignores the batch.
    std::optional<bool> box;
};

Step pump(std::vector<SDL_Event> batch) {
    return {std::move(batch), std::nullopt};
}

const Step kBoxOpens{{}, true};
const Step kBoxCloses{{}, false};

struct FilterCase {
    const char* what;
    std::vector<Step> steps;
    // Both presses and releases are listed, as describe() words them, and a repeat reads the same
    // as a first press.
    std::vector<std::string> kept;  // the key events left, in order
};

std::ostream& operator<<(std::ostream& out, const FilterCase& c) {
    return out << c.what;
}

// Keys are named by scancode, since that is all the builders set. The "box " prefix keeps the two
// windows' keys apart in the expected lists.
std::string describe(const SDL_KeyboardEvent& k) {
    std::string s = k.windowID == kBox ? "box " : "";
    s += k.type == SDL_KEYDOWN ? "down " : "up ";
    s += SDL_GetScancodeName(k.keysym.scancode);
    return s;
}

// The game window's events through the filter and then the core's key gate, as the
// back end and the loop take them: one pump every 10 ms, and what a box's time brought
// taken once it has gone. Key events of the box are its own, left as they are.
std::vector<std::string> run(const std::vector<Step>& steps) {
    // The filter is const, and what has to be remembered from pump to pump, such as the keys that
    // are down, is left to the gate, which lives for the whole run.
    const KeyFilter filter(kGame);
    runtime::KeyGate gate;
    std::vector<std::string> kept;
    // Events that arrive under a box wait here with their arrival times, because the gate has to
    // judge them by when they came, not by when they are taken.
    std::vector<std::pair<SDL_Event, runtime::Micros>> underBox;
    std::optional<runtime::Micros> boxFrom;
    runtime::Micros t = 0;
    auto take = [&](const SDL_Event& e, bool madeUp, runtime::Micros at) {
        const bool isKey = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP;
        // The box's keys never reach the gate, so pressing Return in the box cannot change what
        // the gate holds about the game's keys.
        if (isKey && e.key.windowID == kBox) {
            kept.push_back(describe(e.key));
            return;
        }
        auto input = runtime::sdl::translateEvent(e);
        if (!input && isKey) {
            // Without this, keys that translate to nothing would vanish before the gate, and cases
            // with a zero keycode would test nothing.
            input = runtime::InputEvent(e.type == SDL_KEYDOWN ? runtime::InputEvent::Type::KeyDown
                                                              : runtime::InputEvent::Type::KeyUp);
        }
        // Window events count only for the game's window; otherwise the box gaining the focus
        // would look to the gate like the game gaining it.
        if (input && (e.type != SDL_WINDOWEVENT || e.window.windowID == kGame)) {
            input->madeUp = madeUp;
            // admits() has to stand first: the gate must also hear of focus changes, and testing
            // isKey first would skip the call for them.
            if (gate.admits(*input, at) && isKey) {
                kept.push_back(describe(e.key));
            }
        }
    };
    for (const Step& step : steps) {
        // Opening and closing a box take a step of time as well, so no event shares its time with
        // either end of the box's stay.
        t += 10;
        if (step.box) {
            if (*step.box) {
                boxFrom = t;
            } else {
                // The gate learns the box's whole span before the waiting events are taken, so it
                // can tell which of them fall inside it. For a press of space under the box, the
                // focus comes at 10, the box opens at 20, the press arrives at 30 and the box
                // closes at 40: boxWasUp(20, 40) runs first, then the press is offered with time
                // 30 and is expected to be refused. A closing step needs an opening one before it,
                // since boxFrom is read unchecked.
                gate.boxWasUp(*boxFrom, t);
                for (const auto& [e, at] : underBox) {
                    // Passing false is right here, because made-up events were already left out
                    // when the batch was put aside.
                    take(e, false, at);
                }
                underBox.clear();
                boxFrom.reset();
            }
            continue;
        }
        const std::vector<bool> madeUp = filter.madeUp(step.batch);
        for (std::size_t n = 0; n < step.batch.size(); ++n) {
            // While a box is up, made-up events are discarded and the others wait. A case that
            // opens a box must also close it, or the waiting events never reach the result.
            if (boxFrom && !madeUp[n]) {
                underBox.emplace_back(step.batch[n], t);
            } else if (!boxFrom) {
                take(step.batch[n], madeUp[n], t);
            }
        }
    }
    return kept;
}

class KeyFilterTest : public testing::TestWithParam<FilterCase> {};

TEST_P(KeyFilterTest, WithTheKeyGateLetsThroughOnlyThePlayersKeys) {
    // The whole list is compared, so a key event too many, one missing or two in the wrong order
    // all fail.
    EXPECT_EQ(run(GetParam().steps), GetParam().kept);
}

// Many cases come in pairs that differ in one detail, such as a shift-down in the same pump as the
// returning focus and one in the pump after it: the first is dropped, the second kept. Keep both
// halves when changing one.
const FilterCase kCases[] = {
    {"a press and its release while the window has the keyboard",
     {pump({kGained}), pump({down(kRight)}), pump({up(kRight)})},
     {"down Right", "up Right"}},
    {"presses and releases in one pump, with repeats",
     {pump({kGained, down(kRight), repeat(kRight), repeat(kRight), up(kRight)})},
     {"down Right", "down Right", "down Right", "up Right"}},
    {"keys before any change of focus: the shown window has the keyboard",
     {pump({down(kRight), up(kRight)})},
     {"down Right", "up Right"}},
    {"the releases SDL makes as the window loses the keyboard",
     {pump({kGained}), pump({down(kRight)}), pump({down(kSpace)}),
      pump({up(kSpace), up(kRight), kLost})},
     {"down Right", "down Space"}},
    {"a release that came before other input, then the focus went",
     {pump({kGained}), pump({down(kRight)}), pump({up(kRight), motion(), kLost})},
     {"down Right", "up Right"}},
    {"a release after the focus has gone",
     {pump({kGained}), pump({down(kRight)}), pump({kLost}), pump({up(kRight)})},
     {"down Right"}},
    {"a key released elsewhere brings no key-up; an arrow pressed back in the window does",
     {pump({kGained}), pump({down(kRight)}), pump({up(kRight), kLost}), pump({kGained}),
      pump({down(kLeft)}), pump({up(kLeft)})},
     {"down Right", "down Left", "up Left"}},
    {"the modifier key-downs SDL makes as the keyboard comes back, and a real release",
     {pump({kGained}), pump({kLost}), pump({kGained, down(kShift), down(SDL_SCANCODE_RCTRL)}),
      pump({up(kShift)})},
     {"up Left Shift"}},
    {"a shift pressed once the keyboard is back",
     {pump({kGained, down(kShift)}), pump({down(kShift)}), pump({up(kShift)})},
     {"down Left Shift", "up Left Shift"}},
    {"a key held elsewhere that repeats once the keyboard is back, and its release",
     {pump({kGained}), pump({kLost}), pump({kGained, down(kSpace)}), pump({repeat(kSpace)}),
      pump({up(kSpace)})},
     {"down Space", "down Space", "up Space"}},
    {"a key pressed before the focus left, released after it came back",
     {pump({kGained}), pump({down(kRight)}), pump({up(kRight), kLost}), pump({kGained}),
      pump({up(kRight)})},
     {"down Right", "up Right"}},
    {"keys held as a box opens, released under it and after it",
     {pump({kGained}), pump({down(kRight), down(kLeft)}), kBoxOpens, pump({up(kRight), kLost}),
      pump({up(kLeft)}), kBoxCloses, pump({kGained}), pump({up(kLeft)})},
     {"down Right", "down Left", "up Left"}},
    {"a key pressed while a box is up that has not taken the keyboard",
     {pump({kGained}), kBoxOpens, pump({down(kSpace)}), kBoxCloses, pump({up(kSpace)}),
      pump({down(kSpace)})},
     {"up Space", "down Space"}},
    {"the box's own keys are left for the box",
     {pump({kGained}), kBoxOpens, pump({kLost, focus(SDL_WINDOWEVENT_FOCUS_GAINED, kBox)}),
      pump({down(SDL_SCANCODE_RETURN, kBox), up(SDL_SCANCODE_RETURN, kBox)}), kBoxCloses},
     {"box down Return", "box up Return"}},
};

INSTANTIATE_TEST_SUITE_P(Sequences, KeyFilterTest, testing::ValuesIn(kCases),
                         testing_support::NameByDescription{});

}  // namespace
