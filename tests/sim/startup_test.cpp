/*
 * Checks the game's start-up state, the geometry of its layout, the first enemy tick, and how the
 * program stops when its window closes or a counter overflows. Each test gets a fresh fixture
 * whose game has already started, and moves virtual time with sim.advance, so a tick can be pinned
 * to the millisecond.
 */
#include <limits>

#include "tests/sim/game_fixture.h"

namespace {

using namespace testing_support;

TEST_F(GameTest, StartsWithTheLayoutsWaveAndLoadHasRun) {
    EXPECT_TRUE(sim.shown());
    EXPECT_EQ(form.level, 1);
    EXPECT_EQ(form.steps, 0);
    EXPECT_EQ(form.score, 0);
    // The reference comes from the level picture itself, so the loop shows that Load gave all 42
    // enemies the first level's picture.
    const runtime::Picture grey = levelPicture(0).GetPicture();
    for (int k = 0; k < 42; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(enemy(k).Left(), enemyPlace(k).left);
        EXPECT_EQ(enemy(k).Top(), enemyPlace(k).top);
        EXPECT_EQ(enemy(k).Width(), 750);
        EXPECT_EQ(enemy(k).Height(), 750);
        EXPECT_EQ(enemy(k).Visible(), runtime::True);
        EXPECT_EQ(enemy(k).GetPicture(), grey);
    }
    EXPECT_EQ(ship().Left(), 4920);
    EXPECT_EQ(ship().Top(), 8640);
    EXPECT_EQ(ship().Visible(), runtime::True);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(bullet(k).Visible(), runtime::False);
        EXPECT_EQ(bulletTimer(k).Enabled(), runtime::False);
        EXPECT_EQ(bulletTimer(k).Interval(), 20);
        EXPECT_EQ(levelPicture(k).Visible(), runtime::False);
    }
    EXPECT_EQ(scoreText(), "0");
    EXPECT_EQ(control("tmrenemy").Enabled(), runtime::True);
    EXPECT_EQ(control("tmrenemy").Interval(), 2000);
    EXPECT_EQ(control("tmrMoveLeft").Enabled(), runtime::False);
    EXPECT_EQ(control("tmrMoveRight").Enabled(), runtime::False);
}

TEST_F(GameTest, LayoutHasTheFiftySixControlsInsideTheWindow) {
    EXPECT_EQ(layout.caption, "Brellix");
    EXPECT_EQ(layout.clientWidth, 10575);
    EXPECT_EQ(layout.clientHeight, 9480);
    EXPECT_EQ(layout.controls.size(), 56U);
    EXPECT_LT(enemy(10).Left() + enemy(10).Width(), layout.clientWidth);
    EXPECT_LT(enemy(31).Left() + enemy(31).Width(), layout.clientWidth);
    // Ship top 8640 plus height 750 gives 9390, which leaves 90 of the 9480.
    EXPECT_EQ(layout.clientHeight - (ship().Top() + ship().Height()), 90);
    // Every value of the layout falls on whole pixels.
    for (const runtime::ControlDesign& c : layout.controls) {
        // 15 twips make one pixel, so the client width of 10575 is 705 pixels.
        for (float v : {c.left, c.top, c.width, c.height}) {
            EXPECT_EQ(static_cast<int>(v) % 15, 0) << c.name << " " << c.index;
        }
    }
}

TEST_F(GameTest, FirstEnemyTickComesOneIntervalAfterStartUp) {
    // One millisecond short of the 2000 ms interval, nothing may have moved yet.
    sim.advance(1999);
    EXPECT_EQ(form.steps, 0);
    EXPECT_EQ(enemy(0).Top(), 120);
    sim.advance(1);
    EXPECT_EQ(form.steps, 1);
    EXPECT_EQ(enemy(0).Top(), 220);
    EXPECT_EQ(form.level, 1);
}

TEST_F(GameTest, ClosingTheWindowEndsTheProgramWithoutAnError) {
    sim.keyDown(kRight);
    press(kSpace);
    sim.advance(50);
    sim.close();
    EXPECT_TRUE(sim.ended());
    EXPECT_EQ(sim.exitStatus(), 0);
    EXPECT_TRUE(sim.errors().empty());
    // The right key is still down, so a movement timer that went on running would shift the ship
    // and fail the last check.
    const float shipLeft = ship().Left();
    sim.advance(1000);  // nothing runs once the program has ended
    EXPECT_EQ(ship().Left(), shipLeft);
}

TEST_F(GameTest, OverflowOfACounterEndsTheProgramWithTheReport) {
    // At the largest 32-bit value, the next tick cannot count one step more.
    form.steps = std::numeric_limits<std::int32_t>::max();
    sim.advance(2000);
    ASSERT_TRUE(sim.ended());
    EXPECT_EQ(sim.exitStatus(), 1);
    ASSERT_EQ(sim.errors().size(), 1U);
    EXPECT_EQ(sim.errors()[0], "Run-time error '6': Overflow");
}

}  // namespace
