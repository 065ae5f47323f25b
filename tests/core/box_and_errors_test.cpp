// The box and the error report, as the runtime runs them on every back end.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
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
using Type = InputEvent::Type;

class BoxTest : public ::testing::Test {
  protected:
    BoxTest() {
        probe.sim.start();
        probe.control("tmrA").SetEnabled(runtime::True);
    }
    runtime::SimBackend& backend() { return probe.sim.backend(); }
    // tmrA's first tick brings the box, and tmrA stops.
    void boxOnceAtTmrA() {
        probe.onTick = [&](const char* name) {
            if (std::string(name) == "tmrA") {
                probe.control("tmrA").SetEnabled(runtime::False);
                probe.rt().MsgBox("You Lose");
            }
        };
    }
    ProbeForm probe;
};

TEST_F(BoxTest, CoversTheSceneAsTheHandlerLeftIt) {
    probe.onTick = [&](const char*) {
        probe.control("shpmark").SetTop(500);
        probe.rt().MsgBox("You Lose");
        probe.control("shpmark").SetTop(0);
    };
    const long framesBefore = probe.sim.framesPresented();
    probe.sim.advance(100);
    probe.onTick = nullptr;
    probe.sim.advance(50);
    ASSERT_EQ(backend().boxes(), std::vector<std::string>{"You Lose"});
    EXPECT_EQ(backend().boxTitles(), std::vector<std::string>{"probe title"});
    // The move came out before the box, the move back after it with the next frame.
    EXPECT_EQ(backend().framesAtBoxes(), std::vector<long>{framesBefore + 1});
    EXPECT_EQ(probe.sim.framesPresented(), framesBefore + 2);
    ASSERT_EQ(backend().lastChanges().size(), 1U);
    EXPECT_EQ(backend().lastChanges()[0].before.top, 500);
}

TEST_F(BoxTest, KeysGivenToTheBoxNeverReachTheFormAndALaterReleaseDoes) {
    backend().answerBoxesAfter(5'000'000);
    boxOnceAtTmrA();
    probe.sim.keyDown(keys::kLeft);
    probe.sim.advance(100);  // the box is up from 100 ms to 5100 ms
    probe.sim.stall(5000,
                    {key(Type::KeyDown, keys::kReturn, 2000), key(Type::KeyUp, keys::kReturn, 2100),
                     key(Type::KeyUp, keys::kLeft, 5150)});
    EXPECT_EQ(probe.seen, (std::vector<std::string>{"down 37 @0", "A @100", "up 37 @5150"}));
}

// A back end may hear of the dismissal late: what the player did after it is theirs.
TEST_F(BoxTest, AKeyLetGoAfterTheDismissalReachesTheFormThoughHeardOfLater) {
    backend().answerBoxesAfter(5'000'000);
    backend().hearBoxClosesAfter(50'000);
    boxOnceAtTmrA();
    probe.sim.keyDown(keys::kLeft);
    probe.sim.advance(100);  // dismissed at 5100 ms, heard of at 5150 ms
    probe.sim.stall(100, {key(Type::KeyUp, keys::kLeft, 5120)});
    EXPECT_EQ(probe.seen, (std::vector<std::string>{"down 37 @0", "A @100", "up 37 @5120"}));
}

TEST_F(BoxTest, TimersWrittenAfterTheBoxCountFromItsEnd) {
    backend().answerBoxesAfter(5'000'000);
    probe.onTick = [&](const char*) {
        probe.rt().MsgBox("You Lose");
        probe.control("tmrA").SetInterval(2000);
        probe.onTick = nullptr;
    };
    probe.sim.advance(100);  // the box is dismissed at 5100 ms
    probe.sim.advance(7100 - probe.sim.nowMs());
    EXPECT_EQ(probe.seen, (std::vector<std::string>{"A @100", "A @7100"}));
}

// The ticks a replay of recorded keys meets after the box keep to its close, however
// long the player took to answer it.
TEST_F(BoxTest, RunningTimersStandStillUnderItAndCountFromItsClose) {
    backend().answerBoxesAfter(5'000'000);
    probe.control("tmrB").SetEnabled(runtime::True);
    probe.onTick = [&](const char* name) {
        if (std::string(name) == "tmrA") {
            probe.onTick = nullptr;
            probe.rt().MsgBox("You Lose");
        }
    };
    probe.sim.advance(100);  // the box is dismissed at 5100 ms
    probe.sim.advance(5210 - probe.sim.nowMs());
    EXPECT_EQ(probe.seen, (std::vector<std::string>{"B @30", "B @60", "B @90", "A @100", "B @5130",
                                                    "B @5160", "B @5190", "A @5200"}));
}

// A close of the window asked for under the box waits for its answer; then the form is
// unloaded at once: nothing of the handler after the box runs (after "You Lose", the
// wave's reset), nor any handler for what was due or pressed meanwhile.
TEST_F(BoxTest, ACloseAskedUnderItEndsTheProgramAsItIsDismissed) {
    backend().answerBoxesAfter(5'000'000);
    backend().closeUnderNextBox();
    probe.control("tmrB").SetEnabled(runtime::True);
    bool afterBox = false;
    probe.onTick = [&](const char* name) {
        if (std::string(name) == "tmrA") {
            probe.rt().MsgBox("You Lose");
            afterBox = true;
        }
    };
    probe.sim.advance(100);  // the box is up from 100 ms to 5100 ms
    EXPECT_TRUE(probe.sim.ended());
    probe.sim.stall(100, {key(Type::KeyDown, keys::kLeft, 5120)});
    probe.sim.advance(1000);
    EXPECT_EQ(probe.sim.exitStatus(), 0);
    EXPECT_FALSE(afterBox);
    EXPECT_EQ(backend().boxes(), std::vector<std::string>{"You Lose"});
    EXPECT_EQ(probe.seen, (std::vector<std::string>{"B @30", "B @60", "B @90", "A @100"}));
    EXPECT_TRUE(probe.sim.errors().empty());
}

TEST_F(BoxTest, ThatCannotBeShownIsTheRuntimesErrorReportedOnTheLog) {
    backend().failBoxes();
    bool afterBox = false;
    probe.onTick = [&](const char*) {
        probe.rt().MsgBox("You Lose");
        afterBox = true;
    };
    probe.sim.advance(100);
    EXPECT_TRUE(probe.sim.ended());
    EXPECT_EQ(probe.sim.exitStatus(), 1);
    EXPECT_FALSE(afterBox);
    EXPECT_EQ(probe.sim.errors(),
              std::vector<std::string>{"Run-time error '51': The message box cannot be shown: "
                                       "there is no display to show it on"});
    EXPECT_TRUE(backend().boxes().empty());
}

TEST_F(BoxTest, ARunTimeErrorIsOneLineOnTheLogThenTheBoxThenStatusOne) {
    probe.onTick = [&](const char*) { runtime::raiseOverflow(); };
    probe.sim.advance(100);
    EXPECT_EQ(probe.sim.exitStatus(), 1);
    EXPECT_EQ(probe.sim.errors(), std::vector<std::string>{"Run-time error '6': Overflow"});
    EXPECT_EQ(backend().boxes(), std::vector<std::string>{"Run-time error '6': Overflow"});
    EXPECT_EQ(backend().boxTitles(), std::vector<std::string>{"probe title"});
    // Before the report's box, which a signal may end where it stands.
    EXPECT_EQ(backend().boxesWhenFailed(), 0U);
}

// Whether a box takes the keyboard, from where the keyboard was as it came. tmrA brings
// a box at each tick, each up for a second, until two have come: the first at 100 ms,
// the second a tick after the first was dismissed. The focus changes come stamped, in
// one turn of the loop, taken at `takenAtMs`.
struct BoxFocusCase {
    const char* name;
    std::vector<std::pair<Type, double>> changes;  // with when, in ms
    double takenAtMs;
    // The keyboard came back to the game's window while the first box was up, which
    // the back end hands over once the box has gone.
    bool backUnderFirstBox;
    std::vector<runtime::BoxFocus> expected;
};

void PrintTo(const BoxFocusCase& c, std::ostream* os) {
    *os << c.name;
}

class BoxFocusTest : public ::testing::TestWithParam<BoxFocusCase> {};

TEST_P(BoxFocusTest, TakesTheKeyboardOnlyFromTheGamesWindow) {
    const BoxFocusCase& c = GetParam();
    ProbeForm probe;
    probe.sim.start();
    probe.control("tmrA").SetEnabled(runtime::True);
    probe.sim.backend().answerBoxesAfter(1'000'000);
    int boxes = 0;
    probe.onTick = [&](const char* name) {
        if (std::string(name) == "tmrA" && boxes < 2) {
            ++boxes;
            probe.rt().MsgBox("You Lose");
        }
    };
    std::vector<InputEvent> changes;
    for (const auto& [type, atMs] : c.changes) {
        changes.push_back(key(type, 0, atMs));
    }
    probe.sim.stall(c.takenAtMs, changes);
    if (c.backUnderFirstBox) {
        probe.sim.advanceTo(100);
        ASSERT_EQ(boxes, 1);
        probe.sim.input(InputEvent(Type::FocusGained));
    }
    probe.sim.advance(1500);
    ASSERT_EQ(boxes, 2);
    EXPECT_EQ(probe.sim.backend().boxFocuses(), c.expected);
}

constexpr auto kTake = runtime::BoxFocus::TakeKeyboard;
constexpr auto kWait = runtime::BoxFocus::WaitForPlayer;

INSTANTIATE_TEST_SUITE_P(
    Focus, BoxFocusTest,
    ::testing::Values(
        BoxFocusCase{"where the platform tells of no focus the window has it",
                     {},
                     50,
                     false,
                     {kTake, kTake}},
        BoxFocusCase{
            "the keyboard in another program", {{Type::FocusLost, 50}}, 60, false, {kWait, kWait}},
        BoxFocusCase{"the keyboard back in the game's window before the box",
                     {{Type::FocusLost, 30}, {Type::FocusGained, 60}},
                     70,
                     false,
                     {kTake, kTake}},
        BoxFocusCase{"the keyboard gone just after the box came, heard of in the same turn",
                     {{Type::FocusLost, 150}},
                     200,
                     false,
                     {kTake, kWait}},
        BoxFocusCase{"the player back in the game's window under the first box",
                     {{Type::FocusLost, 50}},
                     60,
                     true,
                     {kWait, kTake}}),
    [](const ::testing::TestParamInfo<BoxFocusCase>& param) {
        return testing_support::caseName(param.param.name);
    });

// The program's end, asked for by the form or forced by an error: nothing of the
// handler runs after it, nor any tick.
class ProgramEndTest : public core_tests::TimerFormTest {};

TEST_F(ProgramEndTest, AnIndexOutsideAControlArrayEndsTheProgramWithTheReport) {
    sim.runtime().onLoad([this] { sim.controls().array("tmrArr")(0).SetEnabled(runtime::True); });
    onTick = [this](const char*) { sim.controls().array("shpbox")(2).SetVisible(runtime::True); };
    sim.start();
    EXPECT_EQ(sim.controls().array("shpbox").size(), 2U);
    sim.advance(1000);
    ASSERT_TRUE(sim.ended());
    EXPECT_EQ(sim.exitStatus(), 1);
    EXPECT_EQ(sim.errors(), std::vector<std::string>{
                                "Run-time error '340': Control array element '2' doesn't exist"});
    EXPECT_EQ(ticks.size(), 1U);  // nothing after the error ran
}

TEST_F(ProgramEndTest, EndStopsTheHandlerAtOnceAndNothingRunsAfter) {
    bool afterEnd = false;
    onTick = [&](const char*) {
        sim.runtime().MsgBox("bye");
        sim.runtime().End();
        afterEnd = true;
    };
    sim.start();
    timer("tmrA").SetEnabled(runtime::True);
    timer("tmrB").SetEnabled(runtime::True);
    sim.advance(1000);
    EXPECT_FALSE(afterEnd);
    EXPECT_EQ(sim.exitStatus(), 0);
    EXPECT_EQ(sim.boxes(), std::vector<std::string>{"bye"});
    EXPECT_EQ(ticks.size(), 1U);
    EXPECT_EQ(sim.backend().boxesWhenFailed(), std::nullopt);
}

}  // namespace
