#include <string>

#include "game/zarnok.h"

namespace game {

using runtime::False;
using runtime::True;

namespace {
constexpr double kBulletStep = 200;
}  // namespace

void Zarnok::tmrbullet_Timer(Int16 Index) {
    shpbullet(Index).SetTop(shpbullet(Index).Top() - kBulletStep);
    // A top of exactly 0 is still on the field.
    if (shpbullet(Index).Top() < 0) {
        shpbullet(Index).SetVisible(False);
        tmrbullet(Index).SetEnabled(False);
    }
    CheckHits();
}

// Every pass tests all 126 pairs, enemy by enemy, reading every property afresh:
// a sprite hidden by a hit earlier in the pass fails every later pair, which is what
// settles the ties between bullets and enemies.
void Zarnok::CheckHits() {
    i = 0;
    while (i <= 41) {
        j = 0;
        while (j <= 2) {
            const float enemyTop = shpthem(i).Top();
            const float enemyHeight = shpthem(i).Height();
            const float enemyLeft = shpthem(i).Left();
            const float enemyWidth = shpthem(i).Width();
            const float bulletTop = shpbullet(j).Top();
            const float bulletLeft = shpbullet(j).Left();
            const bool bulletShown = shpbullet(j).Visible() == True;
            const bool enemyShown = shpthem(i).Visible() == True;

            const float enemyRight = runtime::toSingle(static_cast<double>(enemyLeft) + enemyWidth);
            const float enemyBottom =
                runtime::toSingle(static_cast<double>(enemyTop) + enemyHeight);
            const bool horizontal = bulletLeft > enemyLeft && bulletLeft < enemyRight;
            // The bullet's top edge must lie inside the enemy, strictly, like its left
            // edge: the tip of the shot is what strikes.
            const bool vertical = bulletTop > enemyTop && bulletTop < enemyBottom;

            if (horizontal && vertical && bulletShown && enemyShown) {
                shpthem(i).SetVisible(False);
                shpbullet(j).SetVisible(False);
                tmrbullet(j).SetEnabled(False);
                score = score + 1;
                lblScore.SetCaption(std::to_string(score.value()));
            }
            j = j + 1;
        }
        i = i + 1;
    }
}

}  // namespace game
