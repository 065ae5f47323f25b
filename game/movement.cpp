#include "game/zarnok.h"

namespace game {

namespace {
constexpr double kShipStep = 200;
constexpr float kLeftLimit = 120;
constexpr float kRightLimit = 9720;
}  // namespace

// The limit test looks at where the ship stands before the step; the start
// position is a whole number of steps from both limits, so it stops exactly on them.
void Zarnok::tmrMoveLeft_Timer() {
    if (picYou.Left() > kLeftLimit) {
        picYou.SetLeft(picYou.Left() - kShipStep);
    }
}

void Zarnok::tmrMoveRight_Timer() {
    if (picYou.Left() < kRightLimit) {
        picYou.SetLeft(picYou.Left() + kShipStep);
    }
}

}  // namespace game
