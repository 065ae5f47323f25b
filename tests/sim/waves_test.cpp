/*
 * Pins down what one enemy tick does and in which order. The tick moves the enemies by index, 100
 * twips each; a visible one beyond 8640 shows "You Lose", resets the wave to level 1 and ends the
 * moving. Only then is the step counted and the score compared with the level, which may reset the
 * wave again or win the game. A reset moves the enemies up by the steps counted so far, so the
 * tests set positions, steps, score and level by hand and check how these stay in line.
 */
#include <ostream>
#include <string>
#include <vector>

#include "tests/sim/game_fixture.h"

namespace {

using namespace testing_support;
using game::ZarnokProbe;

class WavesTest : public GameTest {
  protected:
    // Runs one tick of the enemy timer, wherever its cadence stands.
    void enemyTick() { sim.advanceTo(nextEnemyTick()); }
    double nextEnemyTick() {
        // Relies on the enemy timer being the first control in the list; its due time is in
        // microseconds, while the simulation is driven in milliseconds.
        return static_cast<double>(sim.controls().all()[0].due) / runtime::kMicrosPerMilli;
    }
    // Levels count from 1, the level pictures from 0.
    runtime::Picture picture(int level) { return levelPicture(level - 1).GetPicture(); }
    // Moves every enemy by `dy` twips off its place, as if the formation had
    // advanced, keeping `steps` consistent with it.
    void advanceFormation(int ticks) {
        // Positions and steps must change together: a reset moves the wave up by 100 for each
        // counted step, so a mismatch would leave the enemies off their places.
        for (int k = 0; k < 42; ++k) {
            enemy(k).SetTop(enemy(k).Top() + 100.0 * ticks);
        }
        form.steps = form.steps + ticks;
    }
};

TEST_F(WavesTest, EveryTickMovesEveryEnemyDownAndCountsASteps) {
    // A hidden enemy must move with the rest, or it would be out of line when a reset shows it
    // again.
    enemy(7).SetVisible(runtime::False);
    enemyTick();
    enemyTick();
    for (int k = 0; k < 42; ++k) {
        EXPECT_EQ(enemy(k).Top(), enemyPlace(k).top + 200) << k;
        EXPECT_EQ(enemy(k).Left(), enemyPlace(k).left) << k;
    }
    EXPECT_EQ(form.steps, 2);
    EXPECT_EQ(form.i, 42);
    EXPECT_EQ(sim.nowMs(), 4000);
}

// One row of the table: the level and score before a tick, and what the tick must make of them.
// Rows without a reset leave intervalAfter at 0, which is not read.
struct Outcome {
    int level;
    int score;
    int levelAfter;     // 0: the program has ended with "You Win"
    int intervalAfter;  // of tmrenemy, when a reset happened
};

// What the tick does with the wave: "Stays", "ToLevel2", "ToLevel3" or "Wins".
std::string change(const Outcome& c) {
    if (c.levelAfter == 0) {
        return "Wins";
    }
    return c.levelAfter == c.level ? "Stays" : "ToLevel" + std::to_string(c.levelAfter);
}

void PrintTo(const Outcome& c, std::ostream* os) {
    *os << "level " << c.level << ", score " << c.score << ": " << change(c);
}

class OutcomeTable : public WavesTest, public ::testing::WithParamInterface<Outcome> {};

TEST_P(OutcomeTable, LevelAndScoreAtTheTestsDecideTheChange) {
    const Outcome c = GetParam();
    form.level = c.level;
    form.score = c.score;
    // Three earlier steps make a reset visible: the tick brings the offset to 400 twips and steps
    // to 4, and a reset takes both back to 0.
    advanceFormation(3);
    for (int k = 0; k < 5; ++k) {
        enemy(k).SetVisible(runtime::False);
    }
    enemyTick();
    if (c.levelAfter == 0) {
        EXPECT_TRUE(sim.ended());
        EXPECT_EQ(sim.exitStatus(), 0);
        EXPECT_EQ(sim.boxes(), std::vector<std::string>{"You Win"});
        return;
    }
    EXPECT_FALSE(sim.ended());
    EXPECT_TRUE(sim.boxes().empty());
    EXPECT_EQ(form.level, c.levelAfter);
    const bool reset = c.levelAfter != c.level;
    EXPECT_EQ(form.steps, reset ? 0 : 4);
    // Without a reset the interval stays at 2000 even in rows for level 2 or 3, because the test
    // sets only form.level and leaves the timer alone. The picture check below follows the same
    // rule.
    EXPECT_EQ(control("tmrenemy").Interval(), reset ? c.intervalAfter : 2000);
    EXPECT_EQ(enemy(0).Visible(), reset ? runtime::True : runtime::False);
    EXPECT_EQ(enemy(0).Top(), enemyPlace(0).top + (reset ? 0 : 400));
    EXPECT_EQ(enemy(0).GetPicture(), picture(reset ? c.levelAfter : 1));
    EXPECT_EQ(form.score, c.score);
}

// The rows sit on both edges of each band: 42 to 83 lifts level 1 to 2, 84 to 167 lifts level 2 to
// 3, and 168 or more wins at any level. Level 1 with 84 or more stays, since no level is skipped.
INSTANTIATE_TEST_SUITE_P(Bands, OutcomeTable,
                         ::testing::Values(Outcome{1, 0, 1, 0}, Outcome{1, 41, 1, 0},
                                           Outcome{1, 42, 2, 1000}, Outcome{1, 83, 2, 1000},
                                           Outcome{1, 84, 1, 0}, Outcome{1, 167, 1, 0},
                                           Outcome{2, 42, 2, 0}, Outcome{2, 83, 2, 0},
                                           Outcome{2, 84, 3, 667}, Outcome{2, 167, 3, 667},
                                           Outcome{3, 100, 3, 0}, Outcome{3, 167, 3, 0},
                                           Outcome{1, 168, 0, 0}, Outcome{2, 168, 0, 0},
                                           Outcome{3, 168, 0, 0}, Outcome{3, 200, 0, 0}),
                         [](const ::testing::TestParamInfo<Outcome>& param) {
                             // Gives names such as Level1Score42ToLevel2, unique per row and made
                             // only of letters and digits, as gtest requires.
                             return "Level" + std::to_string(param.param.level) + "Score" +
                                    std::to_string(param.param.score) + change(param.param);
                         });

TEST_F(WavesTest, TheLineIsPassedOnlyBeyond8640) {
    hideAllEnemies();
    enemy(41).SetVisible(runtime::True);
    // One step short of the line: the first tick lands exactly on 8640, which does not lose yet,
    // and the second reaches 8740.
    enemy(41).SetTop(8540);
    enemyTick();
    EXPECT_EQ(enemy(41).Top(), 8640);
    EXPECT_TRUE(sim.boxes().empty());
    enemyTick();
    EXPECT_EQ(sim.boxes(), std::vector<std::string>{"You Lose"});
}

TEST_F(WavesTest, APlainWaveLosesAtTheSixtyFirstTick) {
    // Enemy 32 starts at 2640, so 60 ticks of 100 bring it to 8640, on the line but not past it.
    sim.advance(120'000);
    EXPECT_TRUE(sim.boxes().empty());
    EXPECT_EQ(enemy(32).Top(), 8640);
    sim.advance(1999);
    EXPECT_TRUE(sim.boxes().empty());
    sim.advance(1);
    EXPECT_EQ(sim.nowMs(), 122'000);
    EXPECT_EQ(sim.boxes(), std::vector<std::string>{"You Lose"});
    // A plain tick leaves i at 42. Here ResetWave runs inside the tick's loop and leaves the
    // shared counter at 42, and the loop then adds one more.
    EXPECT_EQ(form.i, 43);
    // The reset clears steps before the tick counts itself, so 1 remains rather than 0.
    EXPECT_EQ(form.steps, 1);
    EXPECT_EQ(form.level, 1);
    EXPECT_FALSE(sim.ended());
}

// Enemy 32, the first of the bottom row, triggers the loss of a plain wave; the
// enemies after it make no step in that tick and stay one step higher for good.
TEST_F(WavesTest, ALossLeavesTheEnemiesAfterTheTriggerOneStepHigher) {
    sim.advance(122'000);
    ASSERT_EQ(sim.boxes().size(), 1U);
    for (int k = 0; k < 42; ++k) {
        SCOPED_TRACE(k);
        // Enemies up to 32 have moved 61 times and the others 60, but the reset takes back only
        // the 60 steps counted before this tick.
        EXPECT_EQ(enemy(k).Top(), enemyPlace(k).top + (k <= 32 ? 100 : 0));
        EXPECT_EQ(enemy(k).Visible(), runtime::True);
        EXPECT_EQ(enemy(k).Left(), enemyPlace(k).left);
    }
    // The next reset moves everyone up alike, so the difference stays.
    form.score = 42;
    enemyTick();
    EXPECT_EQ(form.level, 2);
    for (int k = 0; k < 42; ++k) {
        // This tick adds 100 to everyone and makes steps 2, so the reset takes back 200: 100 + 100
        // - 200 is 0 for the first group, 0 + 100 - 200 is -100 for the rest.
        EXPECT_EQ(enemy(k).Top(), enemyPlace(k).top - (k <= 32 ? 0 : 100)) << k;
    }
}

TEST_F(WavesTest, OnlyVisibleEnemiesLoseAndTheLowestIndexTriggersOnce) {
    enemy(3).SetVisible(runtime::False);
    enemy(3).SetTop(20'000);  // far past the line, but killed
    enemy(5).SetTop(8700);
    enemy(9).SetTop(8700);
    form.score = 7;
    enemyTick();
    EXPECT_EQ(sim.boxes(), std::vector<std::string>{"You Lose"});
    EXPECT_EQ(form.score, 7);
    for (int k = 0; k < 42; ++k) {
        EXPECT_EQ(enemy(k).Visible(), runtime::True) << k;
    }
    // The wave had made no step since the last reset, so nobody moves back up.
    EXPECT_EQ(enemy(3).Top(), 20'100);
    EXPECT_EQ(enemy(9).Top(), 8700);  // after the trigger: not moved in the tick
    EXPECT_EQ(enemy(5).Top(), 8800);
}

TEST_F(WavesTest, InvisibleEnemiesGoOnMovingDownWithoutLimit) {
    hideAllEnemies();
    // 200 ticks at 2000 ms each; with no visible enemy, none of them can trigger a loss.
    sim.advance(2000.0 * 200);
    EXPECT_TRUE(sim.boxes().empty());
    EXPECT_EQ(enemy(0).Top(), 120 + 100 * 200);
    EXPECT_EQ(form.steps, 200);
}

TEST_F(WavesTest, ALossAtLevelTwoInTheLowBandResetsTwiceAndEndsAtLevelTwo) {
    form.level = 2;
    form.score = 50;
    control("tmrenemy").SetInterval(1000);
    advanceFormation(2);
    enemy(20).SetTop(8600);  // passes the line at this tick
    enemyTick();
    EXPECT_EQ(sim.boxes(), std::vector<std::string>{"You Lose"});
    // The loss drops the level to 1, and a score of 50 then lifts it to 2 within the same tick.
    EXPECT_EQ(form.level, 2);
    EXPECT_EQ(form.steps, 0);
    EXPECT_EQ(control("tmrenemy").Interval(), 1000);
    EXPECT_EQ(enemy(0).GetPicture(), picture(2));
    // First reset: up by 2 steps; the tick counted 1; second reset: up by 1 more.
    for (int k = 0; k < 42; ++k) {
        if (k == 20) {
            continue;
        }
        EXPECT_EQ(enemy(k).Top(), enemyPlace(k).top - (k <= 20 ? 0 : 100)) << k;
    }
    // The timer runs at the level-2 pace from the second reset.
    const double t = sim.nowMs();
    enemyTick();
    EXPECT_EQ(sim.nowMs(), t + 1000);
}

TEST_F(WavesTest, ALossAtLevelThreeReturnsToLevelOneForGoodAndTheWinStaysReachable) {
    form.level = 3;
    form.score = 100;
    control("tmrenemy").SetInterval(667);
    enemy(32).SetTop(8600);
    enemyTick();
    // At level 1 a score of 100 is already above the 42 to 83 band, so the level cannot rise
    // again.
    EXPECT_EQ(form.level, 1);
    EXPECT_EQ(control("tmrenemy").Interval(), 2000);
    EXPECT_EQ(enemy(0).GetPicture(), picture(1));
    // Enemy 32 stands past the line after the loss and would lose again at the next tick, so it
    // goes back to its place.
    enemy(32).SetTop(enemyPlace(32).top);
    for (int n = 0; n < 10; ++n) {
        enemyTick();
    }
    EXPECT_EQ(form.level, 1);
    EXPECT_FALSE(sim.ended());
    form.score = 168;
    enemyTick();
    EXPECT_EQ(sim.boxes(), (std::vector<std::string>{"You Lose", "You Win"}));
    EXPECT_TRUE(sim.ended());
}

TEST_F(WavesTest, ALevelChangeHappensOnScoreAloneWithEnemiesStillStanding) {
    form.score = 42;  // possible after a loss: most of the wave still visible
    enemyTick();
    EXPECT_EQ(form.level, 2);
    for (int k = 0; k < 42; ++k) {
        EXPECT_EQ(enemy(k).GetPicture(), picture(2)) << k;
    }
}

TEST_F(WavesTest, ALossInTheWinningTickShowsYouLoseThenYouWinThenEnds) {
    form.score = 168;
    enemy(0).SetTop(8600);
    enemyTick();
    EXPECT_EQ(sim.boxes(), (std::vector<std::string>{"You Lose", "You Win"}));
    EXPECT_TRUE(sim.ended());
    EXPECT_EQ(sim.exitStatus(), 0);
    EXPECT_EQ(form.steps, 1);  // the reset ran between the two boxes
    // The loop stopped at enemy 0, so enemy 1 never moved, and the reset had no counted steps to
    // take back.
    EXPECT_EQ(enemy(1).Top(), enemyPlace(1).top);
}

struct ResetCase {
    int level;
    int steps;
    int interval;
};

void PrintTo(const ResetCase& c, std::ostream* os) {
    *os << "level " << c.level << " after " << c.steps << " steps";
}

class ResetWaveTable : public WavesTest, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(ResetWaveTable, ShowsEveryEnemyWithTheLevelsPictureAndPace) {
    const ResetCase c = GetParam();
    form.level = c.level;
    advanceFormation(c.steps);
    for (int k = 0; k < 42; k += 3) {
        enemy(k).SetVisible(runtime::False);
    }
    // A value other than 42, so that the check below proves the reset itself ran the counter
    // through.
    form.i = 7;
    ZarnokProbe::ResetWave(form);
    EXPECT_EQ(form.i, 42);
    EXPECT_EQ(form.steps, 0);
    EXPECT_EQ(control("tmrenemy").Interval(), c.interval);
    EXPECT_EQ(control("tmrenemy").Enabled(), runtime::True);
    for (int k = 0; k < 42; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(enemy(k).Visible(), runtime::True);
        EXPECT_EQ(enemy(k).GetPicture(), picture(c.level));
        EXPECT_EQ(enemy(k).Top(), enemyPlace(k).top);
        EXPECT_EQ(enemy(k).Left(), enemyPlace(k).left);
        EXPECT_EQ(enemy(k).Width(), 750);
        EXPECT_EQ(enemy(k).Height(), 750);
    }
    EXPECT_EQ(ship().Left(), 4920);
}

INSTANTIATE_TEST_SUITE_P(Levels, ResetWaveTable,
                         ::testing::Values(ResetCase{1, 0, 2000}, ResetCase{2, 1, 1000},
                                           ResetCase{3, 37, 667}),
                         [](const ::testing::TestParamInfo<ResetCase>& param) {
                             return "Level" + std::to_string(param.param.level);
                         });

}  // namespace
