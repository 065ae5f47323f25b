#pragma once
#include <gtest/gtest.h>

#include <string>

#include "game/zarnok.h"
#include "runtime/core/key_codes.h"
#include "tests/support/test_game.h"

namespace game {

// Reaches the form's private procedures, for the cases that are clearest when a
// procedure is called on its own.
class ZarnokProbe {
  public:
    static void CheckHits(Zarnok& form) { form.CheckHits(); }
    static void ResetWave(Zarnok& form) { form.ResetWave(); }
};

}  // namespace game

namespace testing_support {

using runtime::keys::kDown;
using runtime::keys::kLeft;
using runtime::keys::kRight;
using runtime::keys::kSpace;
using runtime::keys::kUp;

// The game just after start-up, and the controls the tests read most.
class GameTest : public ::testing::Test, public TestGame {
  protected:
    runtime::ControlRef enemy(int k) { return sim.controls().array("shpthem")(k); }
    runtime::ControlRef bullet(int k) { return sim.controls().array("shpbullet")(k); }
    runtime::ControlRef bulletTimer(int k) { return sim.controls().array("tmrbullet")(k); }
    runtime::ControlRef levelPicture(int k) { return sim.controls().array("piclevel")(k); }
    runtime::ControlRef control(const char* name) { return sim.controls().control(name); }
    runtime::ControlRef ship() { return control("picYou"); }
    std::string scoreText() { return control("lblScore").Caption(); }

    void press(std::int16_t key) {
        sim.keyDown(key);
        sim.keyUp(key);
    }
    // Puts bullet k in flight at a place of the test's choosing.
    void placeBullet(int k, double left, double top) {
        bullet(k).SetLeft(left);
        bullet(k).SetTop(top);
        bullet(k).SetVisible(runtime::True);
        bulletTimer(k).SetEnabled(runtime::True);
    }
    void hideAllEnemies() {
        for (int k = 0; k < 42; ++k) {
            enemy(k).SetVisible(runtime::False);
        }
    }
};

// The layout place of enemy k: four staggered rows, the index growing left to
// right and the rows top to bottom.
struct Place {
    float left;
    float top;
};
inline Place enemyPlace(int k) {
    if (k < 11) {
        return {120.0F + 960.0F * static_cast<float>(k), 120};
    }
    if (k < 21) {
        return {600.0F + 960.0F * static_cast<float>(k - 11), 960};
    }
    if (k < 32) {
        return {120.0F + 960.0F * static_cast<float>(k - 21), 1800};
    }
    return {600.0F + 960.0F * static_cast<float>(k - 32), 2640};
}

}  // namespace testing_support
