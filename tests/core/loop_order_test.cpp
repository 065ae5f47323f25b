// The loop hands the form ticks and input in the order they happened, whenever it
// woke to take them in: a loop that wakes late (a busy machine, a platform that stamps
// its input when it is read) still plays the same game.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "runtime/core/key_codes.h"
#include "tests/core/probe_form.h"
#include "tests/core/timer_form.h"
#include "tests/support/case_name.h"

namespace {

namespace keys = runtime::keys;
using core_tests::key;
using core_tests::ProbeForm;
using runtime::InputEvent;
using testing_support::NameByDescription;
using Type = InputEvent::Type;

constexpr std::int16_t L = keys::kLeft;

struct OrderCase {
    const char* what;
    double wokeAt;  // ms: the loop takes everything in at once, then
    std::vector<InputEvent> input;
    std::vector<std::string> order;
};

std::ostream& operator<<(std::ostream& out, const OrderCase& c) {
    return out << c.what;
}

class LoopOrderTest : public ::testing::TestWithParam<OrderCase> {};

// Timer A (every 100 ms) runs from 0; a key-down of the left arrow switches timer B
// (every 30 ms) on.
TEST_P(LoopOrderTest, TicksAndInputGoInTheOrderTheyHappened) {
    ProbeForm probe;
    probe.rt().onKeyDown([&](runtime::Int16 code, runtime::Int16) {
        probe.seen.push_back("down " + std::to_string(code.value()) + " @" +
                             std::to_string(probe.sim.controls().now() / 1000));
        probe.control("tmrB").SetEnabled(runtime::True);
    });
    probe.sim.start();
    probe.control("tmrA").SetEnabled(runtime::True);
    probe.sim.stall(GetParam().wokeAt, GetParam().input);
    EXPECT_EQ(probe.seen, GetParam().order);
}

InputEvent unstamped(Type type, std::int16_t code) {
    InputEvent e;
    e.type = type;
    e.keyCode = code;
    return e;
}

INSTANTIATE_TEST_SUITE_P(
    LateWakes, LoopOrderTest,
    ::testing::Values(OrderCase{"a key after a tick due before it",
                                101,
                                {key(Type::KeyUp, L, 100.5)},
                                {"A @100", "up 37 @100"}},
                      OrderCase{"a key before a tick due after it",
                                101,
                                {key(Type::KeyUp, L, 99)},
                                {"up 37 @99", "A @101"}},
                      OrderCase{"a tick and a key at the same moment: the tick first",
                                101,
                                {key(Type::KeyUp, L, 100)},
                                {"A @100", "up 37 @100"}},
                      OrderCase{"a key the platform does not stamp, as of its taking",
                                101,
                                {unstamped(Type::KeyUp, L)},
                                {"A @101", "up 37 @101"}},
                      // The key at 50 starts timer B from 50: due at 80, 110, 140, ... B's ticks
                      // missed by the late wake are merged into one, at the moment of catching up.
                      OrderCase{
                          "keys and ticks interleaved, a timer started by a key counting from it",
                          201,
                          {key(Type::KeyDown, L, 50), key(Type::KeyUp, L, 150)},
                          {"down 37 @50", "B @150", "A @150", "up 37 @150", "B @201", "A @201"}}),
    NameByDescription());

// Timers on their own: ticks of several in the order they fall due, and a stalled loop
// that merges each timer's missed ticks into one.
class TimerOrderTest : public core_tests::TimerFormTest {};

// Ticks due at the same moment come in the order of the layout.
TEST_F(TimerOrderTest, TicksOfDifferentTimersComeInTheOrderOfTheirDueTimes) {
    sim.start();
    timer("tmrA").SetEnabled(runtime::True);                      // 100, 200
    sim.controls().array("tmrArr")(1).SetEnabled(runtime::True);  // 50, 100, 150, 200
    sim.advance(10);
    timer("tmrB").SetEnabled(runtime::True);  // 40, 70, ..., 190
    sim.advance(190);
    std::vector<std::string> order;
    for (const auto& t : ticks) {
        order.push_back(t.first + "@" + std::to_string(int(t.second)));
    }
    EXPECT_EQ(order,
              (std::vector<std::string>{"tmrB0@40", "tmrArr1@50", "tmrB0@70", "tmrA0@100",
                                        "tmrB0@100", "tmrArr1@100", "tmrB0@130", "tmrArr1@150",
                                        "tmrB0@160", "tmrB0@190", "tmrA0@200", "tmrArr1@200"}));
}

TEST_F(TimerOrderTest, AStalledLoopGetsOneTickPerTimerAndTheCadenceDoesNotDrift) {
    sim.start();
    timer("tmrA").SetEnabled(runtime::True);
    timer("tmrB").SetEnabled(runtime::True);
    sim.advance(120);
    sim.stall(455);  // now 575: tmrA missed 200..500, tmrB missed 150..570
    EXPECT_EQ(tickTimes("tmrA0"), std::vector<double>({100, 575}));
    EXPECT_EQ(tickTimes("tmrB0"), std::vector<double>({30, 60, 90, 120, 575}));
    sim.advance(25);
    // Back on the grid of the first tick: the n-th tick is still due at n * Interval.
    EXPECT_EQ(tickTimes("tmrA0").back(), 600);
    EXPECT_EQ(tickTimes("tmrB0").back(), 600);
    sim.advanceTo(100'000);
    EXPECT_EQ(tickTimes("tmrA0").back(), 100'000);
}

}  // namespace
