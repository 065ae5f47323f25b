/*
 * Plays scripted sequences of key events, focus changes and box intervals through a KeyGate and
 * compares the keys it admits, in order, with the expected list. Small builder functions make the
 * steps, and a table row joins them to the strings that should come through. Steps are handed over
 * in the order written, which need not be the order of their times: a box is reported once with
 * its start and end, and keys stamped inside that interval follow. The gate keeps its state from
 * step to step, so a row's meaning depends on that order.
 */
#include "runtime/core/key_gate.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "runtime/core/key_codes.h"
#include "tests/support/case_name.h"

namespace {

namespace keys = runtime::keys;
using runtime::InputEvent;
using runtime::KeyGate;
using runtime::Micros;
using testing_support::NameByDescription;
using Type = InputEvent::Type;

// One thing that happens at a moment (in ms): an event the platform hands over, or a
// box that is up from then until `until`.
struct Step {
    InputEvent event;
    Micros at = 0;
    // The sign decides the step's kind: zero or more is a box and the event is then ignored, while
    // the default of -1 leaves the step an event.
    Micros until = -1;  // a box when set
};

Step down(std::int16_t code, Micros at) {
    return {{Type::KeyDown, code}, at};
}
Step up(std::int16_t code, Micros at) {
    return {{Type::KeyUp, code}, at};
}
Step madeUp(Step step) {
    // Works on its own copy, so it can wrap any key step, as in madeUp(up(L, 10)).
    step.event.madeUp = true;
    return step;
}
Step lost(Micros at) {
    return {{Type::FocusLost}, at};
}
Step gained(Micros at) {
    return {{Type::FocusGained}, at};
}
Step box(Micros from, Micros until) {
    return {{}, from, until};
}

struct GateCase {
    const char* what;
    std::vector<Step> steps;
    std::vector<std::string> reaching;  // "down 37", "up 39", ...
};

// Lets a failing case print its description instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const GateCase& c) {
    return out << c.what;
}

class KeyGateTest : public ::testing::TestWithParam<GateCase> {};

TEST_P(KeyGateTest, LetsThroughThePlayersKeysOnly) {
    KeyGate gate;
    std::vector<std::string> reached;
    for (const Step& s : GetParam().steps) {
        if (s.until >= 0) {
            // After box(10, 20) a press at 15 and a release at 18 are held back although they
            // arrive after the box is reported, and a press at 25 passes. The event's own time
            // counts, not its turn.
            gate.boxWasUp(s.at, s.until);
        } else if (gate.admits(s.event, s.at)) {
            // Focus changes go through admits too, and must be refused: one let through would be
            // recorded here as an "up" and fail the row.
            reached.push_back((s.event.type == Type::KeyDown ? "down " : "up ") +
                              std::to_string(s.event.keyCode));
        }
    }
    EXPECT_EQ(reached, GetParam().reaching);
}

constexpr std::int16_t L = keys::kLeft;
constexpr std::int16_t R = keys::kRight;
constexpr std::int16_t kReturn = keys::kReturn;
constexpr std::int16_t kShift = keys::kShift;

// A release is judged by where it happens, not by its press: a key pressed in another window still
// gives "up 39", and one released there leaves "down 37" with no "up". Made-up releases come
// before the focus loss, so only their flag keeps them out.
INSTANTIATE_TEST_SUITE_P(
    Sequences, KeyGateTest,
    ::testing::Values(
        GateCase{"a press and its release in the window",
                 {down(L, 0), down(L, 30), up(L, 60)},
                 {"down 37", "down 37", "up 37"}},
        GateCase{"a release after a box, of a key pressed before it",
                 {down(L, 0), box(10, 20), up(L, 30)},
                 {"down 37", "up 37"}},
        GateCase{"keys given to the box while it is up, taken after it",
                 {box(10, 20), down(kReturn, 15), up(kReturn, 16), up(L, 18), down(R, 25)},
                 {"down 39"}},
        GateCase{"a release back in the window, of a key pressed before the focus left",
                 {down(L, 0), lost(10), gained(20), up(L, 30)},
                 {"down 37", "up 37"}},
        GateCase{"a release in another window", {down(L, 0), lost(10), up(L, 20)}, {"down 37"}},
        GateCase{"a key pressed in another window and released in the game's",
                 {lost(0), down(R, 10), gained(20), up(R, 30)},
                 {"up 39"}},
        GateCase{"releases the platform makes up as the focus leaves",
                 {down(L, 0), down(kShift, 5), madeUp(up(L, 10)), madeUp(up(kShift, 10)), lost(10)},
                 {"down 37", "down 16"}},
        GateCase{"presses the platform makes up as the focus comes back",
                 {lost(0), gained(10), madeUp(down(kShift, 10)), down(L, 20)},
                 {"down 37"}},
        GateCase{"a repeat of a key held while the focus came back",
                 {down(L, 0), lost(10), gained(20), down(L, 30), up(L, 40)},
                 {"down 37", "down 37", "up 37"}},
        GateCase{"keys played in another window between a press and a release",
                 {down(L, 0), lost(10), up(L, 20), down(R, 30), up(R, 40), gained(50), down(R, 60),
                  up(R, 70)},
                 {"down 37", "down 39", "up 39"}}),
    NameByDescription());

}  // namespace
