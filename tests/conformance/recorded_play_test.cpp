// The rules that make a script of keys replayable on a real machine, as the
// simulation finds them broken; and what a script cannot be.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/conformance/recorded_play.h"
#include "tests/support/case_name.h"

namespace {

using conformance::parseScript;
using conformance::simulate;
using testing_support::NameByDescription;

// A script that breaks a rule, paired with part of the complaint it must draw. Where the fragment
// carries computed times, such as the 2 ms between a key at 1802 and the tick at 1800, it checks
// the simulation's arithmetic too.
struct RuleCase {
    const char* what;
    const char* script;
    const char* complaint;  // found in the one thing the simulation finds broken
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in RuleCase's namespace;
// without it a failing case would print its parameter as raw bytes.
std::ostream& operator<<(std::ostream& out, const RuleCase& c) {
    return out << c.what;
}

class ScriptRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(ScriptRules, AreFoundBroken) {
    const auto play = simulate(parseScript(GetParam().script));
    // One entry holding the fragment is enough, so a script that also breaks a second rule still
    // passes. GetParam is static, so the lambda needs no capture.
    const auto found = std::find_if(play.broken.begin(), play.broken.end(), [](const auto& why) {
        return why.find(GetParam().complaint) != std::string::npos;
    });
    EXPECT_NE(found, play.broken.end()) << ::testing::PrintToString(play.broken);
}

// The ship's movement ticks every 100 ms from its key, a bullet every 20 ms from its
// launch, the formation every 2000 ms from the load; the wave is lost at 122 s.
INSTANTIATE_TEST_SUITE_P(
    Each, ScriptRules,
    ::testing::Values(
        RuleCase{"an event in the drivers calibration", "1500 down Left\n1750 up Left\n",
                 "comes before 1600 ms"},
        RuleCase{"a key on a tick of the ship", "1700 down Left\n1802 up Left\n",
                 "2 ms from a tick of tmrMoveLeft at 1800"},
        RuleCase{"a key just after a tick of the ship", "1700 down Left\n1830 up Left\n",
                 "30 ms from a tick of tmrMoveLeft at 1800"},
        RuleCase{"a key on a tick of a bullet", "1710 down Space\n1750 up Space\n",
                 "0 ms from a tick of tmrbullet at 1750"},
        RuleCase{"a key while a bullet is in flight", "1710 down Space\n1800 up Space\n",
                 "line 2 (1800 ms) comes while a bullet is in flight"},
        RuleCase{"a key on a step of the formation", "1700 down Left\n1997 up Left\n",
                 "3 ms from a tick of tmrenemy at 2000"},
        RuleCase{"a step of the formation on a bullets tick", "1960 down Space\n2110 up Space\n",
                 "a tick of tmrenemy at 2000 ms and one of tmrbullet at 2000 ms"},
        RuleCase{"a check with a key held", "1700 down Left\n2510 check\n3050 up Left\n",
                 "checks with a key held"},
        RuleCase{"a check with a bullet in flight", "1710 down Space\n2210 check\n",
                 "checks with a bullet in flight"},
        RuleCase{"a check near a step of the formation", "2150 check\n", "150 ms from a step"},
        RuleCase{"a check with the keyboard elsewhere", "1710 away\n2510 check\n3050 back\n",
                 "checks with the keyboard in another window"},
        RuleCase{"an event while the check before it is read", "2510 check\n2900 down Left\n",
                 "comes within 500 ms of the check before it"},
        RuleCase{"a dismiss with no box up", "1710 dismiss\n", "no box is up then"},
        RuleCase{"a box with no dismiss", "122510 check\n", "with no dismiss after it"},
        RuleCase{"a key while the box is up", "122510 down Left\n123010 dismiss\n",
                 "comes while the box is up"},
        RuleCase{"a key released that is not held", "1710 up Right\n", "releases a key not held"}),
    NameByDescription());

// Left held from 3740 to 4090 meets ship ticks at 3840, 3940 and 4040: three steps of 200 twips,
// from 4920 to 4320. A bullet launched at 1710 has its ticks due at 1990 and 2010, either side of
// the formation's step at 2000, and the first check leaves 530 ms before the next key.
TEST(ScriptRulesKept, GiveTheStatesAtTheChecks) {
    const auto play =
        simulate(parseScript("1710 down Space\n2710 up Space  # a hit\n3210 check\n"
                             "3740 down Left\n4090 up Left\n4610 check\n"));
    EXPECT_TRUE(play.broken.empty()) << ::testing::PrintToString(play.broken);
    // Fatal on a mismatch, because the lines below index both checks.
    ASSERT_EQ(play.checks.size(), 2U);
    EXPECT_EQ(conformance::formatState(play.checks[0]), "3210 score=1 left=4920 enemies=41");
    EXPECT_EQ(conformance::formatState(play.checks[1]), "4610 score=1 left=4320 enemies=41");
}

TEST(ScriptLines, ThatAreNoEventsAreRefusedWithTheirLine) {
    // In order: a missing key, an unknown action, a time that is no number, an unknown key, a time
    // running backwards, and a word too many.
    for (const char* text : {"1700 down\n", "1700 press Left\n", "soon check\n",
                             "1700 down Escape\n", "1800 check\n1700 check\n", "1700 check x\n"}) {
        EXPECT_THROW(parseScript(text), std::runtime_error) << text;
    }
    // The message is wanted here, not just the type, hence the catch. FAIL returns from the test
    // instead of throwing, so the handler cannot swallow it.
    try {
        parseScript("# a comment\n\n1700 check\n1700 down Enter\n");
        FAIL();
    } catch (const std::runtime_error& e) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The comment and the blank line count towards the 4.
        EXPECT_EQ(std::string(e.what()).rfind("line 4: ", 0), 0U) << e.what();
    }
}

}  // namespace
