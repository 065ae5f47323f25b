// The timers' own rules: when a tick falls due after Enabled or Interval is written,
// inside a tick of its own too, the elements of a timer array, and a handler routed to
// a timer the form lacks.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/core/timer_form.h"

namespace {

using runtime::Int16;

class TimerTest : public core_tests::TimerFormTest {};

TEST_F(TimerTest, EnablingARunningTimerKeepsItsNextTick) {
    sim.start();
    timer("tmrA").SetEnabled(runtime::True);
    sim.advance(60);
    timer("tmrA").SetEnabled(runtime::True);  // a key repeat would do this
    sim.advance(40);
    EXPECT_EQ(tickTimes("tmrA0"), std::vector<double>({100}));
    timer("tmrA").SetEnabled(runtime::False);
    sim.advance(500);
    EXPECT_EQ(tickTimes("tmrA0").size(), 1U);
    timer("tmrA").SetEnabled(-5);  // any non-zero value switches it on
    EXPECT_EQ(timer("tmrA").Enabled(), runtime::True);
    sim.advance(100);
    EXPECT_EQ(tickTimes("tmrA0"), std::vector<double>({100, 700}));
}

TEST_F(TimerTest, WritingTheIntervalRestartsTheCadenceFromTheWrite) {
    sim.start();
    timer("tmrA").SetEnabled(runtime::True);
    sim.advance(250);
    timer("tmrA").SetInterval(40);
    sim.advance(100);
    EXPECT_EQ(tickTimes("tmrA0"), std::vector<double>({100, 200, 290, 330}));
}

TEST_F(TimerTest, IntervalWrittenInsideItsOwnTickCountsFromThatTick) {
    sim.start();
    onTick = [this](const char* name) {
        if (std::string(name) == "tmrA") {
            timer("tmrA").SetInterval(70);
        }
    };
    timer("tmrA").SetEnabled(runtime::True);
    sim.advance(300);
    EXPECT_EQ(tickTimes("tmrA0"), std::vector<double>({100, 170, 240}));
}

TEST_F(TimerTest, ElementsOfATimerArrayTickWithTheirIndex) {
    sim.start();
    sim.controls().array("tmrArr")(0).SetEnabled(runtime::True);
    sim.controls().array("tmrArr")(1).SetEnabled(runtime::True);
    sim.advance(50);
    ASSERT_EQ(ticks.size(), 2U);
    EXPECT_EQ(ticks[0].first, "tmrArr0");
    EXPECT_EQ(ticks[1].first, "tmrArr1");
}

// A handler routed to a timer the form lacks would never run, and nothing else would
// tell: a misspelt name, or a control that is no timer, fails at once.
TEST_F(TimerTest, RoutingToATimerTheFormLacksFailsAtOnce) {
    for (const char* name : {"tmrC", "shpbox", ""}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(sim.runtime().onTimer(name, [](Int16) {}), std::invalid_argument);
    }
    sim.start();
    timer("tmrA").SetEnabled(runtime::True);
    sim.advance(100);
    EXPECT_EQ(tickTimes("tmrA0"), std::vector<double>({100}));
}

}  // namespace
