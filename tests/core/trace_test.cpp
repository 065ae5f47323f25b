// The trace of the player's events that a replay of recorded keys reads: each key as
// the form got it or as the gate kept it, the focus, the box, and ticks merged by a
// loop that came late, in milliseconds from the load.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/core/key_codes.h"
#include "runtime/core/trace.h"
#include "tests/core/probe_form.h"
#include "tests/support/case_name.h"

namespace {

namespace keys = runtime::keys;
using core_tests::key;
using core_tests::ProbeForm;
using runtime::InputEvent;
using testing_support::NameByDescription;
using Type = InputEvent::Type;

// The form loads 1 s into the back end's clock, so that every time traced shows that
// it counts from the load.
constexpr double kLoad = 1000;

struct TraceCase {
    const char* what;
    std::function<void(ProbeForm&)> play;  // from the load on
    std::vector<std::string> lines;        // after "start"
};

std::ostream& operator<<(std::ostream& out, const TraceCase& c) {
    return out << c.what;
}

InputEvent focus(Type type) {
    return InputEvent(type);
}

class TraceTest : public ::testing::TestWithParam<TraceCase> {};

TEST_P(TraceTest, WritesEachEventOnTheLogAsOfItsMoment) {
    ProbeForm probe;
    probe.sim.backend().jumpTo(static_cast<runtime::Micros>(kLoad * 1000));
    probe.rt().traceEvents();
    probe.sim.start();
    GetParam().play(probe);
    std::vector<std::string> expected{"zarnok trace: start"};
    for (const std::string& line : GetParam().lines) {
        expected.push_back("zarnok trace: " + line);
    }
    EXPECT_EQ(probe.sim.errors(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Events, TraceTest,
    ::testing::Values(
        TraceCase{"keys that reach the form at the moments they happened",
                  [](ProbeForm& p) {
                      p.sim.advanceTo(kLoad + 50);
                      p.sim.keyDown(keys::kLeft);
                      p.sim.stall(80, {key(Type::KeyUp, keys::kLeft, kLoad + 120.25),
                                       key(Type::KeyDown, keys::kSpace, kLoad + 129.999)});
                  },
                  {"key down 37 at 50.000", "key up 37 at 120.250", "key down 32 at 129.999"}},
        TraceCase{
            "keys kept from the form while another window has the keyboard",
            [](ProbeForm& p) {
                p.sim.advanceTo(kLoad + 10);
                p.sim.keyDown(keys::kLeft);
                p.sim.input(focus(Type::FocusLost));
                p.sim.input(key(Type::KeyUp, keys::kLeft, kLoad + 10, true));
                p.sim.advanceTo(kLoad + 20);
                p.sim.keyDown(keys::kSpace);
                p.sim.input(focus(Type::FocusGained));
                p.sim.keyUp(keys::kSpace);
            },
            {"key down 37 at 10.000", "focus lost at 10.000", "key dropped up 37 at 10.000",
             "key dropped down 32 at 20.000", "focus gained at 20.000", "key up 32 at 20.000"}},
        TraceCase{
            "a box from its show to its close, and a key given to it",
            [](ProbeForm& p) {
                p.sim.backend().answerBoxesAfter(5'000'000);
                p.onTick = [&p](const char*) {
                    p.control("tmrA").SetEnabled(runtime::False);
                    p.rt().MsgBox("You Lose");
                };
                p.control("tmrA").SetEnabled(runtime::True);
                p.sim.advance(100);
                p.sim.stall(10, {key(Type::KeyDown, keys::kReturn, kLoad + 2000)});
            },
            {"box up at 100.000", "box closed at 5100.000", "key dropped down 13 at 2000.000"}},
        // Timer A is due at 100, 200 and 300: the loop that wakes at 350 gives one tick.
        TraceCase{"late ticks merged by a loop that stalled",
                  [](ProbeForm& p) {
                      p.control("tmrA").SetEnabled(runtime::True);
                      p.sim.stall(350);
                  },
                  {"merged 3 late ticks of tmrA(0) at 350.000"}},
        TraceCase{"ticks on time, and a tick taken late but before the next is due",
                  [](ProbeForm& p) {
                      p.control("tmrA").SetEnabled(runtime::True);
                      p.sim.advance(250);
                      p.sim.stall(90);
                  },
                  {}}),
    NameByDescription());

TEST(TraceAsked, OnlyByOne) {
    EXPECT_TRUE(runtime::traceAsked("1"));
    for (const char* value : {"", "0", "yes", "10"}) {
        EXPECT_FALSE(runtime::traceAsked(value)) << value;
    }
    EXPECT_FALSE(runtime::traceAsked(nullptr));
}

TEST(TraceUnasked, WritesNothing) {
    ProbeForm probe;
    probe.sim.start();
    probe.control("tmrA").SetEnabled(runtime::True);
    probe.sim.keyDown(keys::kLeft);
    probe.sim.stall(350);
    EXPECT_TRUE(probe.sim.errors().empty());
}

}  // namespace
