/*
 * Plays the game through simulated key events and virtual time and reads the results off its
 * controls. A key-down or key-up switches movement timers or launches a bullet at once, while the
 * ship and the bullets move only when sim.advance lets their timers tick. The tests cover which
 * keys do what, the choice of an idle bullet, key repeats, and the ship's travel in steps of 200
 * twips between its two limits.
 */
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/sim/game_fixture.h"

namespace {

using namespace testing_support;
using runtime::False;
using runtime::True;

class PlayerTest : public GameTest {
  protected:
    bool leftOn() { return control("tmrMoveLeft").Enabled() == True; }
    bool rightOn() { return control("tmrMoveRight").Enabled() == True; }
    // Counts running timers, not visible bullets, because the timer is what makes a bullet busy
    // for the launch.
    int bulletsInFlight() {
        int n = 0;
        for (int k = 0; k < 3; ++k) {
            n += bulletTimer(k).Enabled() == True ? 1 : 0;
        }
        return n;
    }
};

struct KeyCase {
    const char* name;
    std::int16_t key;
    // The expected state after key-down alone, starting with both movement timers off.
    bool leftOnDown;
    bool rightOnDown;
    bool launches;
};

using KeyWithShift = std::tuple<KeyCase, std::int16_t>;

// Although KeyWithShift is a std::tuple, argument-dependent lookup still finds this overload,
// since the namespaces of a template's type arguments count as well.
void PrintTo(const KeyWithShift& param, std::ostream* os) {
    *os << std::get<0>(param).name << " with shift " << std::get<1>(param);
}

// Takes WithParamInterface rather than TestWithParam, which would bring in a second
// ::testing::Test base beside the one from GameTest.
class KeyTable : public PlayerTest, public ::testing::WithParamInterface<KeyWithShift> {};

// Every key, with every shift state: what key-down does from rest, and what
// key-up does with both movement timers on.
TEST_P(KeyTable, KeyDownAndKeyUpEffects) {
    const auto [c, shift] = GetParam();
    sim.keyDown(c.key, shift);
    EXPECT_EQ(leftOn(), c.leftOnDown);
    EXPECT_EQ(rightOn(), c.rightOnDown);
    EXPECT_EQ(bulletsInFlight(), c.launches ? 1 : 0);
    EXPECT_EQ(bullet(0).Visible(), c.launches ? True : False);
    // form.i is the form's own counter and part of the checked behaviour: 21 after a launch, 3
    // when nothing was launched.
    EXPECT_EQ(form.i, c.launches ? 21 : 3);

    // Both timers are forced on so that a key-up that stops either of them shows. No time passes
    // in this test, so nothing moves.
    control("tmrMoveLeft").SetEnabled(True);
    control("tmrMoveRight").SetEnabled(True);
    sim.keyUp(c.key, shift);
    // Either arrow's release stops both timers, not just its own; other keys leave both running.
    const bool arrow = c.key == kLeft || c.key == kRight;
    EXPECT_EQ(leftOn(), !arrow);
    EXPECT_EQ(rightOn(), !arrow);
    EXPECT_EQ(bulletsInFlight(), c.launches ? 1 : 0);  // key-up never fires
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTable,
    ::testing::Combine(
        ::testing::Values(KeyCase{"left", kLeft, true, false, false},
                          KeyCase{"right", kRight, false, true, false},
                          KeyCase{"space", kSpace, false, false, true},
                          KeyCase{"up", kUp, false, false, false},
                          KeyCase{"down", kDown, false, false, false},
                          KeyCase{"A", runtime::keys::letter('A'), false, false, false},
                          KeyCase{"return", runtime::keys::kReturn, false, false, false},
                          KeyCase{"apostrophe", runtime::keys::kQuote, false, false, false},
                          KeyCase{"code0", 0, false, false, false},
                          KeyCase{"codeMinus1", -1, false, false, false}),
        ::testing::Values<std::int16_t>(0, 1, 2, 4, 7)),
    [](const ::testing::TestParamInfo<KeyWithShift>& param) {
        // The shift value keeps the names of the 10 by 5 combinations distinct. Names may hold
        // only letters, digits and underscores, hence codeMinus1 for -1.
        return std::string(std::get<0>(param.param).name) + "_shift" +
               std::to_string(std::get<1>(param.param));
    });

TEST_F(PlayerTest, ALaunchTakesTheLowestIdleBulletByItsTimerAlone) {
    // Bullet 0 shown but its timer off: still idle. Bullet 1 hidden but timing: busy.
    bullet(0).SetVisible(True);
    bulletTimer(1).SetEnabled(True);
    sim.keyDown(kSpace);
    EXPECT_EQ(bulletTimer(0).Enabled(), True);
    EXPECT_EQ(bullet(0).Top(), 8640);
    // 375 is half the ship's width of 750, so the bullet starts on the centre line at 5295.
    EXPECT_EQ(bullet(0).Left(), 4920 + 375);
    sim.keyDown(kSpace);
    // The second press passes over bullet 0, now in flight, and bullet 1, whose timer runs, and
    // takes bullet 2. Bullet 1 stays hidden because no launch touched it.
    EXPECT_EQ(bulletTimer(2).Enabled(), True);
    EXPECT_EQ(bullet(2).Visible(), True);
    EXPECT_EQ(bullet(1).Visible(), False);
    EXPECT_EQ(form.i, 21);
}

TEST_F(PlayerTest, AFourthPressLaunchesNothingAndIsNotRemembered) {
    sim.keyDown(kSpace);
    sim.keyDown(kSpace);
    sim.keyDown(kSpace);
    EXPECT_EQ(bulletsInFlight(), 3);
    sim.keyDown(kSpace);
    // The search went past indexes 0 to 2 without finding an idle bullet.
    EXPECT_EQ(form.i, 3);
    EXPECT_EQ(bulletsInFlight(), 3);
    // With no enemy to hit, each bullet flies its full course of 44 ticks of 20 ms, 880 ms, well
    // within the 2000 below.
    hideAllEnemies();
    sim.advance(2000);  // all three reach the top and stop
    EXPECT_EQ(bulletsInFlight(), 0);
    sim.keyDown(kSpace);
    EXPECT_EQ(bulletsInFlight(), 1);
}

TEST_F(PlayerTest, HeldFireKeyRepeatsLaunchOneBulletAfterAnother) {
    hideAllEnemies();
    std::vector<int> launched;
    for (int t = 0; t < 1500; t += 30) {  // a repeat every 30 ms
        // No time passes between the two counts, so a rise can only come from this key-down.
        const int before = bulletsInFlight();
        sim.keyDown(kSpace);
        if (bulletsInFlight() > before) {
            launched.push_back(t);
        }
        sim.advance(30);
    }
    // Three at once, then each one again as soon as it has left the field.
    ASSERT_GE(launched.size(), 6U);
    // Three launches use up the bullets. Bullet 0 ends its flight at 880 ms, and the next repeat
    // on the 30 ms grid is at 900; the other two follow at 930 and 960, which makes the six.
    EXPECT_EQ(launched[0], 0);
    EXPECT_EQ(launched[1], 30);
    EXPECT_EQ(launched[2], 60);
    EXPECT_EQ(launched[3], 900);
}

TEST_F(PlayerTest, RepeatedKeyDownsOfAHeldArrowKeepTheHundredMsCadence) {
    std::vector<double> moves;
    float last = ship().Left();
    sim.keyDown(kRight);
    for (int t = 0; t < 1000; t += 10) {
        // As t goes in tens, this holds at 0, 330, 660 and 990. If a repeat restarted the timer,
        // the move due at 400 would come at 430.
        if (t % 33 == 0) {
            sim.keyDown(kRight);  // the key repeat
        }
        sim.advance(10);
        if (ship().Left() != last) {
            moves.push_back(sim.nowMs());
            last = ship().Left();
        }
    }
    EXPECT_EQ(moves, (std::vector<double>{100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}));
    // Ten steps end at 6920, short of the right limit of 9720, so the limit plays no part in the
    // count.
    EXPECT_EQ(ship().Left(), 4920 + 10 * 200);
    sim.keyUp(kRight);
    sim.advance(1000);
    EXPECT_EQ(ship().Left(), 4920 + 10 * 200);
}

TEST_F(PlayerTest, WithBothArrowsHeldReleasingEitherStopsBoth) {
    for (std::int16_t released : {kLeft, kRight}) {
        sim.keyDown(kLeft);
        sim.advance(50);
        sim.keyDown(kRight);
        EXPECT_TRUE(leftOn());
        EXPECT_TRUE(rightOn());
        // By now the left timer has ticked at 100, 200 and 300 ms and the right one at 150, 250
        // and 350, so the ship is back where it began, far from both limits.
        sim.advance(300);
        sim.keyUp(released);
        EXPECT_FALSE(leftOn());
        EXPECT_FALSE(rightOn());
        const float stopped = ship().Left();
        // A single movement timer left on would tick five times here and shift the ship.
        sim.advance(500);
        EXPECT_EQ(ship().Left(), stopped);
    }
}

TEST_F(PlayerTest, TheShipStopsExactlyOnEachLimitTwentyFourStepsFromTheStart) {
    struct Sweep {
        std::int16_t key;
        float limit;
    };
    for (const Sweep s : {Sweep{kLeft, 120}, Sweep{kRight, 9720}}) {
        // Back to the middle for each sweep: 4800 twips to either limit, 24 steps of 200.
        ship().SetLeft(4920);
        std::vector<float> seen;
        sim.keyDown(s.key);
        for (int tick = 1; tick <= 30; ++tick) {
            sim.advance(100);
            seen.push_back(ship().Left());
        }
        sim.keyUp(s.key);
        // Index 22 is the 23rd tick: 4920 - 23 * 200 = 320, or 9520 to the right.
        EXPECT_EQ(seen[22], s.limit == 120 ? 320 : 9520);
        EXPECT_EQ(seen[23], s.limit);  // the 24th tick
        for (std::size_t n = 23; n < seen.size(); ++n) {
            EXPECT_EQ(seen[n], s.limit);
        }
    }
}

TEST_F(PlayerTest, TheShipTakesOnlyTheFortyNinePositionsOfItsTravel) {
    // Sweep back and forth with both timers at times, and check every position.
    sim.keyDown(kLeft);
    // One flag for each place 120 + 200 * n, with n from 0 to 48.
    std::vector<bool> visited(49, false);
    for (int t = 0; t < 30'000; t += 10) {
        // Half-way through each 7 second stretch the right arrow goes down too. In a leftward
        // stretch both timers then run; in a rightward one it is just a repeat.
        if (t % 7000 == 3500) {
            sim.keyDown(kRight);
        }
        if (t % 7000 == 0 && t > 0) {
            // The release stops both timers, so the next stretch starts in one direction: right at
            // 7000 and 21000, left at 14000 and 28000.
            sim.keyUp(kLeft);
            sim.keyDown(t % 14000 == 0 ? kLeft : kRight);
        }
        sim.advance(10);
        const float left = ship().Left();
        const float n = (left - 120) / 200;
        ASSERT_EQ(n, static_cast<float>(static_cast<int>(n))) << left;
        // These two bounds must be fatal, as n is used as an index just below.
        ASSERT_GE(n, 0);
        ASSERT_LE(n, 48);
        visited[static_cast<std::size_t>(n)] = true;
    }
    for (std::size_t n = 0; n < 49; ++n) {
        EXPECT_TRUE(visited[n]) << n;
    }
}

TEST_F(PlayerTest, BothTimersOnAtTheLeftLimitRockBetween120And320) {
    ship().SetLeft(120);
    sim.keyDown(kLeft);
    // The 50 ms offset puts the right timer's ticks midway between the left one's. At 100 ms the
    // left tick is held at the limit, at 150 the right tick goes to 320, at 200 the left one comes
    // back.
    sim.advance(50);
    sim.keyDown(kRight);
    std::vector<float> seen;
    for (int n = 0; n < 6; ++n) {
        sim.advance(50);
        seen.push_back(ship().Left());
    }
    EXPECT_EQ(seen, (std::vector<float>{120, 320, 120, 320, 120, 320}));
}

TEST_F(PlayerTest, ABulletLeavesFromTheShipsCentreLineWhereverTheShipIs) {
    for (float left : {120.0F, 4920.0F, 9720.0F}) {
        ship().SetLeft(left);
        sim.keyDown(kSpace);
        ASSERT_EQ(form.i, 21);
        EXPECT_EQ(bullet(0).Left(), left + 375);
        EXPECT_EQ(bullet(0).Top(), 8640);
        // Makes bullet 0 idle again by hand; otherwise the next press would launch bullet 1 and
        // the checks on bullet 0 would read stale values.
        bullet(0).SetVisible(False);
        bulletTimer(0).SetEnabled(False);
    }
}

}  // namespace
