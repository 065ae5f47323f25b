// The forms runtime on its own: timers, checked counters, control arrays, the end
// of the program and frame pacing, on a small form made for the purpose.
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "runtime/core/checked.h"
#include "runtime/sim/simulation.h"

namespace {

using runtime::ControlDesign;
using runtime::ControlKind;
using runtime::Int16;
using runtime::Int32;

// An index of -1 makes a stand-alone control; elements of a control array share a name and count
// from 0.
ControlDesign timerDesign(const char* name, int index, std::int32_t interval, bool enabled) {
    ControlDesign c;
    c.kind = ControlKind::Timer;
    c.name = name;
    c.index = index;
    c.interval = interval;
    c.enabled = enabled;
    return c;
}

// The boxes are the drawable part of the form, and their visible flag decides whether a change to
// them can cause a frame.
ControlDesign boxDesign(int index, bool visible) {
    ControlDesign c;
    c.kind = ControlKind::Shape;
    c.name = "shpbox";
    c.index = index;
    c.width = 60;
    c.height = 60;
    c.visible = visible;
    return c;
}

// The order of this list matters: ticks due at the same moment and the changes handed to a frame
// both follow it.
runtime::FormLayout smallForm() {
    runtime::FormLayout form;
    form.name = "probe";
    form.controls = {timerDesign("tmrA", -1, 100, false),
                     timerDesign("tmrB", -1, 30, false),
                     timerDesign("tmrArr", 0, 50, false),
                     timerDesign("tmrArr", 1, 50, false),
                     boxDesign(0, true),
                     boxDesign(1, false)};
    return form;
}

// Records every tick as (timer, index, virtual ms).
class RuntimeTest : public ::testing::Test {
  protected:
    // Handlers are routed before any test calls start. One call for tmrArr serves both elements,
    // which the index tells apart; stand-alone timers report index 0, hence names such as tmrA0.
    RuntimeTest() {
        for (const char* name : {"tmrA", "tmrB", "tmrArr"}) {
            sim.runtime().onTimer(name, [this, name](Int16 index) {
                ticks.push_back({std::string(name) + std::to_string(index.value()), sim.nowMs()});
                // The tick is recorded before onTick runs, so a hook that ends the program or
                // raises an error still leaves its own tick in the list.
                if (onTick) {
                    onTick(name);
                }
            });
        }
    }
    runtime::ControlRef timer(const char* name) { return sim.controls().control(name); }
    // Takes the recorded name with its index, as in tmrArr1, and returns the tick times in the
    // order they came.
    std::vector<double> tickTimes(const std::string& which) const {
        std::vector<double> out;
        for (const auto& [name, ms] : ticks) {
            if (name == which) {
                out.push_back(ms);
            }
        }
        return out;
    }

    // Must stay ahead of sim, which is built from it: members are initialised in the order they
    // are declared.
    runtime::FormLayout layout = smallForm();
    runtime::Simulation sim{layout};
    std::vector<std::pair<std::string, double>> ticks;
    // Optional extra work for each tick, set by a test; while empty, ticks are just recorded.
    std::function<void(const char*)> onTick;
};

TEST_F(RuntimeTest, EnablingARunningTimerKeepsItsNextTick) {
    sim.start();
    timer("tmrA").SetEnabled(runtime::True);
    sim.advance(60);
    timer("tmrA").SetEnabled(runtime::True);  // a key repeat would do this
    sim.advance(40);
    // A restart at 60 ms would have moved this tick to 160.
    EXPECT_EQ(tickTimes("tmrA0"), std::vector<double>({100}));
    timer("tmrA").SetEnabled(runtime::False);
    sim.advance(500);
    EXPECT_EQ(tickTimes("tmrA0").size(), 1U);
    // The clock stands at 600, and the timer counts a full interval from being switched on, so the
    // next tick is at 700. The -5 is not kept: Enabled reads back as True.
    timer("tmrA").SetEnabled(-5);  // any non-zero value switches it on
    EXPECT_EQ(timer("tmrA").Enabled(), runtime::True);
    sim.advance(100);
    EXPECT_EQ(tickTimes("tmrA0"), std::vector<double>({100, 700}));
}

TEST_F(RuntimeTest, WritingTheIntervalRestartsTheCadenceFromTheWrite) {
    sim.start();
    timer("tmrA").SetEnabled(runtime::True);
    sim.advance(250);
    // Written at 250, in the middle of an interval: the tick due at 300 is dropped and the new
    // ones fall at 290 and 330.
    timer("tmrA").SetInterval(40);
    sim.advance(100);
    EXPECT_EQ(tickTimes("tmrA0"), std::vector<double>({100, 200, 290, 330}));
}

TEST_F(RuntimeTest, IntervalWrittenInsideItsOwnTickCountsFromThatTick) {
    sim.start();
    onTick = [this](const char* name) {
        if (std::string(name) == "tmrA") {
            // Each tick writes the interval again, and each write counts from that tick: 100, 170,
            // 240, with 310 outside the 300 ms run.
            timer("tmrA").SetInterval(70);
        }
    };
    timer("tmrA").SetEnabled(runtime::True);
    sim.advance(300);
    EXPECT_EQ(tickTimes("tmrA0"), std::vector<double>({100, 170, 240}));
}

// Ticks due at the same moment come in the order of the layout.
TEST_F(RuntimeTest, TicksOfDifferentTimersComeInTheOrderOfTheirDueTimes) {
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
    // At 100 ms three timers are due together. They run as tmrA, tmrB, tmrArr1, the layout's
    // order, although tmrB was switched on last.
    EXPECT_EQ(order,
              (std::vector<std::string>{"tmrB0@40", "tmrArr1@50", "tmrB0@70", "tmrA0@100",
                                        "tmrB0@100", "tmrArr1@100", "tmrB0@130", "tmrArr1@150",
                                        "tmrB0@160", "tmrB0@190", "tmrA0@200", "tmrArr1@200"}));
}

TEST_F(RuntimeTest, AStalledLoopGetsOneTickPerTimerAndTheCadenceDoesNotDrift) {
    sim.start();
    timer("tmrA").SetEnabled(runtime::True);
    timer("tmrB").SetEnabled(runtime::True);
    sim.advance(120);
    // A stall lets time pass without running the loop; the missed ticks are merged into one for
    // each timer when it ends.
    sim.stall(455);  // now 575: tmrA missed 200..500, tmrB missed 150..570
    EXPECT_EQ(tickTimes("tmrA0"), std::vector<double>({100, 575}));
    EXPECT_EQ(tickTimes("tmrB0"), std::vector<double>({30, 60, 90, 120, 575}));
    sim.advance(25);
    // Back on the grid of the first tick: the n-th tick is still due at n * Interval.
    EXPECT_EQ(tickTimes("tmrA0").back(), 600);
    // The 20th multiple of 30. Counting from the late tick at 575 would give 605 instead.
    EXPECT_EQ(tickTimes("tmrB0").back(), 600);
    // A long run shows any drift: 100,000 ms is exactly the 1000th interval of tmrA.
    sim.advanceTo(100'000);
    EXPECT_EQ(tickTimes("tmrA0").back(), 100'000);
}

TEST_F(RuntimeTest, ElementsOfATimerArrayTickWithTheirIndex) {
    sim.start();
    sim.controls().array("tmrArr")(0).SetEnabled(runtime::True);
    sim.controls().array("tmrArr")(1).SetEnabled(runtime::True);
    sim.advance(50);
    // Fatal, because the checks below index into the list. The two elements are due together and
    // come in index order.
    ASSERT_EQ(ticks.size(), 2U);
    EXPECT_EQ(ticks[0].first, "tmrArr0");
    EXPECT_EQ(ticks[1].first, "tmrArr1");
}

// A handler routed to a timer the form lacks would never run, and nothing else would
// tell: a misspelt name, or a control that is no timer, fails at once.
TEST_F(RuntimeTest, RoutingToATimerTheFormLacksFailsAtOnce) {
    // shpbox does exist on the form but is a shape, so a matching name alone is not enough.
    for (const char* name : {"tmrC", "shpbox", ""}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(sim.runtime().onTimer(name, [](Int16) {}), std::invalid_argument);
    }
    // A refused route leaves the earlier ones in place: tmrA still ticks through the handler from
    // the fixture.
    sim.start();
    timer("tmrA").SetEnabled(runtime::True);
    sim.advance(100);
    EXPECT_EQ(tickTimes("tmrA0"), std::vector<double>({100}));
}

// A key held on a touch control comes again as a held key of a keyboard does, until
// its own release; the keyboard's release of the same key leaves it repeating.
TEST_F(RuntimeTest, AKeyHeldOnATouchControlRepeatsUntilItsRelease) {
    std::vector<std::pair<int, double>> downs;
    sim.runtime().onKeyDown(
        [&](Int16 key, Int16) { downs.emplace_back(key.value(), sim.nowMs()); });
    sim.start();
    sim.advance(1000);
    // The press at 1000 ms is reported at once, the first repeat comes 500 ms later, and then one
    // every 33.3 ms.
    sim.touchDown(32);
    sim.advance(560);
    // The keyboard's release at 1560 must not stop the touch repeat, so the one due at 1566.667
    // still comes.
    sim.keyUp(32);
    sim.advance(10);
    // Released at 1570, before the repeat due at 1600, which therefore must not appear.
    sim.touchUp(32);
    sim.advance(1000);
    // A keyboard key gets no repeats from the simulation: a full second held gives one event, at
    // 2570.
    sim.keyDown(39);
    sim.advance(1000);
    const std::vector<std::pair<int, double>> expected{
        {32, 1000}, {32, 1500}, {32, 1533.333}, {32, 1566.667}, {39, 2570}};
    ASSERT_EQ(downs.size(), expected.size());
    for (std::size_t n = 0; n < downs.size(); ++n) {
        EXPECT_EQ(downs[n].first, expected[n].first) << n;
        // The expected times are thirds of a second's fraction cut to three decimals, so they need
        // a tolerance.
        EXPECT_NEAR(downs[n].second, expected[n].second, 0.001) << n;
    }
}

TEST(CheckedTest, ArithmeticOutsideItsWidthRaisesOverflow) {
    // Each case wraps its arithmetic in a function, so that an error raised while a value is being
    // constructed is caught as well.
    struct Case {
        const char* what;
        std::function<void()> op;
        bool overflows;
    };
    const Case cases[] = {
        {"16-bit max",
         [] {
             Int16 v = 32767;
             (void)v;
         },
         false},
        {"16-bit max + 1",
         [] {
             Int16 v = 32767;
             v = v + 1;
         },
         true},
        {"16-bit min - 1",
         [] {
             Int16 v = -32768;
             v = v - 1;
         },
         true},
        {"16-bit out of range",
         [] {
             // The value is already out of range on construction; no arithmetic is needed to raise
             // the error.
             Int16 v = 40000;
             (void)v;
         },
         true},
        {"16-bit product",
         [] {
             // Both factors fit in 16 bits, but the product 40000 exceeds 32767.
             Int16 v = 200;
             v = v * 200;
         },
         true},
        {"32-bit max + 1",
         [] {
             Int32 v = std::numeric_limits<std::int32_t>::max();
             v = v + 1;
         },
         true},
        {"32-bit steps * 100 at 21474836",
         [] {
             // The largest factor that still fits: 2,147,483,600 against a limit of 2,147,483,647.
             // One more, in the next case, gives 2,147,483,700.
             Int32 v = 21'474'836;
             v = v * 100;
         },
         false},
        {"32-bit steps * 100 at 21474837",
         [] {
             Int32 v = 21'474'837;
             v = v * 100;
         },
         true},
        {"position beyond single precision", [] { (void)runtime::toSingle(1e39); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.overflows) {
            // Caught by hand rather than with EXPECT_THROW, because the text of the report is
            // checked too.
            try {
                c.op();
                ADD_FAILURE() << "no error";
            } catch (const runtime::RunError& e) {
                EXPECT_EQ(e.reportLine(), "Run-time error '6': Overflow");
            }
        } else {
            EXPECT_NO_THROW(c.op());
        }
    }
}

TEST_F(RuntimeTest, AnIndexOutsideAControlArrayEndsTheProgramWithTheReport) {
    // The load handler runs within start, so the timer is already on when time begins to pass and
    // first ticks at 50 ms.
    sim.runtime().onLoad([this] { sim.controls().array("tmrArr")(0).SetEnabled(runtime::True); });
    // The array has elements 0 and 1, so 2 is the first index past its end.
    onTick = [this](const char*) { sim.controls().array("shpbox")(2).SetVisible(runtime::True); };
    sim.start();
    EXPECT_EQ(sim.controls().array("shpbox").size(), 2U);
    sim.advance(1000);
    ASSERT_TRUE(sim.ended());
    // An error ends the program with status 1, where a plain End gives 0.
    EXPECT_EQ(sim.exitStatus(), 1);
    EXPECT_EQ(sim.errors(), std::vector<std::string>{
                                "Run-time error '340': Control array element '2' doesn't exist"});
    EXPECT_EQ(ticks.size(), 1U);  // nothing after the error ran
}

TEST_F(RuntimeTest, EndStopsTheHandlerAtOnceAndNothingRunsAfter) {
    bool afterEnd = false;
    onTick = [&](const char*) {
        sim.runtime().MsgBox("bye");
        sim.runtime().End();
        // Reached only if End returned to its caller; it must leave the handler at that point.
        afterEnd = true;
    };
    sim.start();
    timer("tmrA").SetEnabled(runtime::True);
    timer("tmrB").SetEnabled(runtime::True);
    sim.advance(1000);
    EXPECT_FALSE(afterEnd);
    EXPECT_EQ(sim.exitStatus(), 0);
    EXPECT_EQ(sim.boxes(), std::vector<std::string>{"bye"});
    // The single tick is tmrB's at 30 ms; tmrA, due at 100, never gets its turn.
    EXPECT_EQ(ticks.size(), 1U);
}

TEST_F(RuntimeTest, FramesComeOnlyAfterAVisibleChangeAndAtMostOncePerRefresh) {
    sim.start();
    // Start itself presents one frame, the baseline for the counts that follow.
    const long first = sim.framesPresented();
    EXPECT_EQ(first, 1);
    timer("tmrB").SetEnabled(runtime::True);
    sim.advance(1000);  // ticks that change nothing shown
    EXPECT_EQ(sim.framesPresented(), first);

    auto shown = sim.controls().array("shpbox")(0);
    auto hidden = sim.controls().array("shpbox")(1);
    hidden.SetTop(500);  // moving a hidden sprite shows nothing new
    // Writing the value a control already has is no change and must not cost a frame.
    shown.SetTop(shown.Top());
    sim.advance(100);
    EXPECT_EQ(sim.framesPresented(), first);

    // A change at every tick of a 30 ms timer: still no more than one per 16.7 ms.
    onTick = [&](const char*) { shown.SetLeft(shown.Left() + 15); };
    // 100 ticks fall in these 3000 ms, and at 30 ms apart each gets a frame of its own, so the
    // count is exact.
    sim.advance(3000);
    const long frames = sim.framesPresented() - first;
    EXPECT_EQ(frames, 100);
    onTick = [&](const char*) {
        // Five writes within one tick must still end up in a single frame.
        for (int k = 0; k < 5; ++k) {
            shown.SetLeft(shown.Left() + 15);
        }
    };
    timer("tmrA").SetEnabled(runtime::True);
    // Changes now come every millisecond, far faster than the refresh, so the refresh sets the
    // pace: about 60 frames in a second, give or take one for where the second starts within a
    // refresh.
    timer("tmrB").SetInterval(1);
    const long before = sim.framesPresented();
    sim.advance(1000);
    EXPECT_LE(sim.framesPresented() - before, 61);
    EXPECT_GE(sim.framesPresented() - before, 59);
}

// A back end that redraws only what changed learns it from the frame: each control
// written since the frame before, once, in the form's order, with how it looked then.
TEST_F(RuntimeTest, EachFrameIsHandedWhatChangedSinceTheOneBefore) {
    sim.start();
    auto shown = sim.controls().array("shpbox")(0);
    auto hidden = sim.controls().array("shpbox")(1);
    // The second box is written before the first on purpose: the changes must come back in the
    // form's order, not in the order of the writes.
    hidden.SetVisible(runtime::True);
    shown.SetTop(100);
    // A second write to the same control before the frame adds no second entry.
    shown.SetTop(200);
    timer("tmrA").SetVisible(runtime::True);  // a timer is never drawn
    sim.advance(100);
    ASSERT_EQ(sim.framesPresented(), 2);
    const runtime::SceneChanges& changes = sim.lastChanges();
    ASSERT_EQ(changes.size(), 2U);
    // find gives the slot of the array's first element; the next element has the slot after it.
    EXPECT_EQ(changes[0].slot, *sim.controls().find("shpbox"));
    EXPECT_TRUE(changes[0].before.drawn);
    // The top in the previous frame was 0; the value 100 in between was never shown and must not
    // appear.
    EXPECT_EQ(changes[0].before.top, 0);
    EXPECT_EQ(changes[1].slot, changes[0].slot + 1);
    EXPECT_FALSE(changes[1].before.drawn);

    shown.SetLeft(shown.Left() + 15);
    sim.advance(100);
    ASSERT_EQ(sim.framesPresented(), 3);
    ASSERT_EQ(sim.lastChanges().size(), 1U);
    // The comparison base has moved on to the second frame, where the box stood at 200; its left
    // edge was still 0 there.
    EXPECT_EQ(sim.lastChanges()[0].before.top, 200);
    EXPECT_EQ(sim.lastChanges()[0].before.left, 0);
}

}  // namespace
