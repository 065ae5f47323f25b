#include <ostream>
#include <string>
#include <vector>

#include "tests/sim/game_fixture.h"

namespace {

using namespace testing_support;
using game::ZarnokProbe;
using runtime::False;
using runtime::True;

class ShotsTest : public GameTest {
  protected:
    // One tick of bullet k's timer, and nothing else.
    void bulletTick(int k) { form.tmrbullet_Timer(k); }
    void stopEnemies() { control("tmrenemy").SetEnabled(False); }
};

TEST_F(ShotsTest, ABulletThatMeetsNothingFliesFortyFourTicks) {
    hideAllEnemies();
    sim.keyDown(kSpace);
    std::vector<float> tops;
    for (int tick = 1; tick <= 44; ++tick) {
        sim.advance(20);
        tops.push_back(bullet(0).Top());
        if (tick < 44) {
            ASSERT_EQ(bullet(0).Visible(), True) << tick;
            ASSERT_EQ(bulletTimer(0).Enabled(), True) << tick;
        }
    }
    EXPECT_EQ(tops[0], 8440);
    EXPECT_EQ(tops[41], 240);
    EXPECT_EQ(tops[42], 40);  // the 43rd tick: last visible place
    EXPECT_EQ(tops[43], -160);
    EXPECT_EQ(bullet(0).Visible(), False);
    EXPECT_EQ(bulletTimer(0).Enabled(), False);
    sim.advance(1000);
    EXPECT_EQ(bullet(0).Top(), -160);  // rests where it stopped
    EXPECT_EQ(sim.nowMs(), 880 + 1000);
}

// The fire button held on a touch screen: its repeats launch the idle bullets one
// after the other, as a held space bar's do, and a bullet that ends its flight
// leaves again at the next repeat.
TEST_F(ShotsTest, AHeldFireButtonKeepsBulletsLeaving) {
    hideAllEnemies();
    sim.touchDown(kSpace);
    EXPECT_EQ(bulletTimer(0).Enabled(), True);
    sim.advance(499);
    EXPECT_EQ(bulletTimer(1).Enabled(), False);
    sim.advance(40);  // the repeats at 500 and 533 ms
    EXPECT_EQ(bulletTimer(1).Enabled(), True);
    EXPECT_EQ(bulletTimer(2).Enabled(), True);
    sim.advance(880 - 539);  // bullet 0 has left the field
    EXPECT_EQ(bulletTimer(0).Enabled(), False);
    sim.advance(900 - 880);  // the repeat at 900 ms
    EXPECT_EQ(bulletTimer(0).Enabled(), True);
    EXPECT_EQ(bullet(0).Top(), 8640);
    sim.touchUp(kSpace);
    sim.advance(2000);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(bulletTimer(k).Enabled(), False) << k;
    }
}

TEST_F(ShotsTest, ATopOfExactlyZeroStaysInFlight) {
    hideAllEnemies();
    placeBullet(1, 5000, 200);
    bulletTick(1);
    EXPECT_EQ(bullet(1).Top(), 0);
    EXPECT_EQ(bullet(1).Visible(), True);
    EXPECT_EQ(bulletTimer(1).Enabled(), True);
    bulletTick(1);
    EXPECT_EQ(bullet(1).Top(), -200);
    EXPECT_EQ(bullet(1).Visible(), False);
    EXPECT_EQ(bulletTimer(1).Enabled(), False);
    EXPECT_EQ(form.i, 42);  // the hit test still ran
    EXPECT_EQ(form.j, 3);
}

struct PairCase {
    const char* what;
    float bulletLeft;
    float bulletTop;
    bool hits;
};

void PrintTo(const PairCase& c, std::ostream* os) {
    *os << c.what << " (" << c.bulletLeft << ", " << c.bulletTop << ")";
}

class PairTable : public ShotsTest, public ::testing::WithParamInterface<PairCase> {};

// Enemy 5 stands at (4920, 120) to (5670, 870); both edges are outside, as the
// bullet's left edge and top edge must lie strictly inside the enemy.
TEST_P(PairTable, TheHitNeedsTheBulletsCornerStrictlyInsideTheEnemy) {
    const PairCase c = GetParam();
    placeBullet(0, c.bulletLeft, c.bulletTop);
    ZarnokProbe::CheckHits(form);
    EXPECT_EQ(enemy(5).Visible(), c.hits ? False : True);
    EXPECT_EQ(bullet(0).Visible(), c.hits ? False : True);
    EXPECT_EQ(bulletTimer(0).Enabled(), c.hits ? False : True);
    EXPECT_EQ(form.score, c.hits ? 1 : 0);
    EXPECT_EQ(scoreText(), c.hits ? "1" : "0");
    if (c.hits) {
        EXPECT_EQ(bullet(0).Top(), c.bulletTop);  // stopped where it hit
    }
}

INSTANTIATE_TEST_SUITE_P(Edges, PairTable,
                         ::testing::Values(PairCase{"inside", 5295, 500, true},
                                           PairCase{"on the left edge", 4920, 500, false},
                                           PairCase{"just right of the left edge", 4921, 500, true},
                                           PairCase{"on the right edge", 5670, 500, false},
                                           PairCase{"just left of the right edge", 5669, 500, true},
                                           PairCase{"on the top edge", 5295, 120, false},
                                           PairCase{"just below the top edge", 5295, 121, true},
                                           PairCase{"on the bottom edge", 5295, 870, false},
                                           PairCase{"just above the bottom edge", 5295, 869, true},
                                           PairCase{"below the enemy", 5295, 1000, false}),
                         [](const auto& param) {
                             std::string name = param.param.what;
                             for (char& ch : name) {
                                 if (ch == ' ') {
                                     ch = '_';
                                 }
                             }
                             return name;
                         });

TEST_F(ShotsTest, HiddenSpritesNeitherHitNorGetHit) {
    enemy(5).SetVisible(False);
    placeBullet(0, 5295, 500);
    placeBullet(1, 7215, 500);  // on enemy 7, but hidden
    bullet(1).SetVisible(False);
    ZarnokProbe::CheckHits(form);
    EXPECT_EQ(form.score, 0);
    EXPECT_EQ(enemy(7).Visible(), True);
    EXPECT_EQ(bulletTimer(0).Enabled(), True);
    EXPECT_EQ(bulletTimer(1).Enabled(), True);
    EXPECT_EQ(form.i, 42);
    EXPECT_EQ(form.j, 3);
}

TEST_F(ShotsTest, OneBulletOnTwoEnemiesDestroysTheLowerIndexOnly) {
    enemy(14).SetLeft(enemy(3).Left());  // a fixture: the formation never does this
    enemy(14).SetTop(enemy(3).Top());
    placeBullet(0, enemy(3).Left() + 100, enemy(3).Top() + 100);
    ZarnokProbe::CheckHits(form);
    EXPECT_EQ(enemy(3).Visible(), False);
    EXPECT_EQ(enemy(14).Visible(), True);
    EXPECT_EQ(form.score, 1);
}

TEST_F(ShotsTest, TheLowerBulletTakesAnEnemyAndTheOtherCanStillScoreLaterInThePass) {
    placeBullet(0, 5295, 500);
    placeBullet(2, 5295, 500);
    enemy(9).SetLeft(enemy(5).Left());
    enemy(9).SetTop(enemy(5).Top());
    ZarnokProbe::CheckHits(form);
    EXPECT_EQ(enemy(5).Visible(), False);
    EXPECT_EQ(bulletTimer(0).Enabled(), False);
    EXPECT_EQ(enemy(9).Visible(), False);  // taken by bullet 2 in the same pass
    EXPECT_EQ(bulletTimer(2).Enabled(), False);
    EXPECT_EQ(form.score, 2);
    EXPECT_EQ(scoreText(), "2");
}

TEST_F(ShotsTest, ThreeHitsInOnePassAndTheCaptionFollowsEach) {
    form.score = 98;
    placeBullet(0, enemy(0).Left() + 10, enemy(0).Top() + 10);
    placeBullet(1, enemy(41).Left() + 10, enemy(41).Top() + 10);
    placeBullet(2, enemy(20).Left() + 740, enemy(20).Top() + 740);
    ZarnokProbe::CheckHits(form);
    EXPECT_EQ(form.score, 101);
    EXPECT_EQ(scoreText(), "101");
    for (int k : {0, 20, 41}) {
        EXPECT_EQ(enemy(k).Visible(), False) << k;
    }
}

TEST_F(ShotsTest, NoTickAndNoHitTestWhileEveryBulletIsIdle) {
    form.i = 5;
    sim.advance(10'000);
    EXPECT_EQ(form.j, 0);  // CheckHits never ran
}

TEST_F(ShotsTest, ABulletLaunchedBetweenTicksIsTestedAtItsLaunchPlace) {
    stopEnemies();
    // An enemy low enough to stand over the ship's top edge.
    enemy(32).SetTop(8200);
    enemy(32).SetLeft(4920);
    placeBullet(1, 100, 4000);  // another bullet in flight, whose tick comes first
    sim.advance(10);
    sim.keyDown(kSpace);  // bullet 0 at (5295, 8640): inside enemy 32
    EXPECT_EQ(enemy(32).Visible(), True);
    sim.advance(10);  // bullet 1 ticks; the pass finds bullet 0 still at 8640
    EXPECT_EQ(enemy(32).Visible(), False);
    EXPECT_EQ(bullet(0).Top(), 8640);
    EXPECT_EQ(form.score, 1);
}

TEST_F(ShotsTest, FromTheStartTheFirstShotTakesEnemy26AndTheSecondEnemy5) {
    sim.keyDown(kSpace);
    sim.keyUp(kSpace);
    sim.advance(1000);
    EXPECT_EQ(enemy(26).Visible(), False);
    EXPECT_EQ(scoreText(), "1");
    sim.keyDown(kSpace);
    sim.keyUp(kSpace);
    sim.advance(1000);
    EXPECT_EQ(enemy(5).Visible(), False);
    EXPECT_EQ(scoreText(), "2");
    EXPECT_EQ(form.score, 2);
}

}  // namespace
