// The whole game, played through by the autoplayer.
#include <sstream>
#include <string>
#include <vector>

#include "tests/sim/game_fixture.h"
#include "tests/support/autoplayer.h"

namespace {

using namespace testing_support;

constexpr double kHour = 3600.0 * 1000;

class WholeGameTest : public GameTest {
  protected:
    int visibleEnemies() {
        int n = 0;
        for (int k = 0; k < 42; ++k) {
            n += enemy(k).Visible() == runtime::True ? 1 : 0;
        }
        return n;
    }
};

// Without a loss, each level comes at the first enemy tick after its kill count,
// and 126 kills leave an empty field that nothing ever fills again.
TEST_F(WholeGameTest, WithoutALossTheLevelsComeAt42And84AndTheFieldStaysEmptyAfter126) {
    Autoplayer player(sim);
    int scoreBefore = 0;
    int stepsBefore = 0;
    int levelBefore = 1;
    std::vector<int> levelChangeScores;
    auto observe = [&] {
        const bool ticked = form.steps.value() != stepsBefore || form.level.value() != levelBefore;
        if (ticked) {
            // Ticks and kills due at the same millisecond come tick first, so the tick
            // saw the score from before this millisecond.
            const int expected = scoreBefore >= 84 ? 3 : scoreBefore >= 42 ? 2 : 1;
            ASSERT_EQ(form.level, std::max(expected, levelBefore)) << "at " << sim.nowMs();
            if (form.level.value() != levelBefore) {
                levelChangeScores.push_back(scoreBefore);
            }
        } else {
            ASSERT_EQ(form.level, levelBefore);
        }
        ASSERT_TRUE(sim.boxes().empty())
            << "lost at " << sim.nowMs() << " score " << form.score.value();
        scoreBefore = form.score.value();
        stepsBefore = form.steps.value();
        levelBefore = form.level.value();
    };
    player.play([&] { return form.score == 126; }, kHour, 10, observe);
    ASSERT_EQ(form.score, 126);
    ASSERT_EQ(levelChangeScores.size(), 2U);
    EXPECT_GE(levelChangeScores[0], 42);
    EXPECT_LT(levelChangeScores[0], 84);
    EXPECT_GE(levelChangeScores[1], 84);
    EXPECT_EQ(form.level, 3);
    EXPECT_EQ(visibleEnemies(), 0);

    sim.advance(kHour);
    EXPECT_FALSE(sim.ended());
    EXPECT_TRUE(sim.boxes().empty());
    EXPECT_EQ(form.level, 3);
    EXPECT_EQ(visibleEnemies(), 0);
    EXPECT_EQ(scoreText(), "126");
    EXPECT_GT(form.steps, 5000);  // the invisible wave still steps down every 667 ms
}

// Sparing one enemy loses every wave on purpose; the losses bring back full waves
// until 168 kills win the game.
TEST_F(WholeGameTest, WithLossesYouWinComesAt168KillsAndEndsTheProgram) {
    Autoplayer player(sim, {41});
    player.play([] { return false; }, 3 * kHour);
    ASSERT_TRUE(sim.ended());
    EXPECT_EQ(sim.exitStatus(), 0);
    EXPECT_TRUE(sim.errors().empty());
    EXPECT_EQ(form.score, 168);
    ASSERT_GE(sim.boxes().size(), 2U);
    EXPECT_EQ(sim.boxes().back(), "You Win");
    for (std::size_t n = 0; n + 1 < sim.boxes().size(); ++n) {
        EXPECT_EQ(sim.boxes()[n], "You Lose");
    }
    EXPECT_EQ(form.level, 1);  // the loss at level 3 returned the game to level 1 for good
}

// Everything the game shows and keeps, as one text.
std::string endState(game::Zarnok& form, runtime::Simulation& sim) {
    std::ostringstream out;
    out << form.i.value() << ' ' << form.j.value() << ' ' << form.score.value() << ' '
        << form.level.value() << ' ' << form.steps.value() << ' ' << sim.nowMs() << '\n';
    for (const runtime::Control& c : sim.controls().all()) {
        out << c.name << c.index << ' ' << c.left << ' ' << c.top << ' ' << c.visible << ' '
            << c.picture.id << ' ' << c.caption << ' ' << c.enabled << ' ' << c.interval << ' '
            << c.due << '\n';
    }
    for (const std::string& box : sim.boxes()) {
        out << box << '\n';
    }
    return out.str();
}

// A fixed script of keys at fixed times, from a fixed seed.
std::string playScript() {
    TestGame run;
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525U + 1013904223U;
        return seed >> 8;
    };
    const std::int16_t keys[] = {
        kLeft, kRight, kSpace, kSpace, kSpace, kUp, runtime::keys::letter('A')};
    for (int n = 0; n < 5000 && !run.sim.ended(); ++n) {
        const std::int16_t key = keys[next() % 7];
        if (next() % 3 == 0) {
            run.sim.keyUp(key);
        } else {
            run.sim.keyDown(key);
        }
        run.sim.advance(static_cast<double>(next() % 120));
    }
    return endState(run.form, run.sim);
}

TEST(Determinism, TheSameKeysAtTheSameTimesGiveTheSameEndState) {
    const std::string first = playScript();
    EXPECT_EQ(first, playScript());
    EXPECT_NE(first.find("lblScore"), std::string::npos);
}

}  // namespace
