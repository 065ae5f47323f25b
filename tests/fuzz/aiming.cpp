/*
 * Picks an aiming player's next press from the positions of the controls alone. It finds the
 * smallest sideways distance from the ship's middle to an enemy and turns it into a shot or a side
 * to move to. Nothing is remembered between calls.
 */
#include "tests/fuzz/aiming.h"

#include <cmath>
#include <optional>

namespace fuzzing {

namespace {
// The enemies take consecutive slots, so `controls` must reach at least to firstEnemy + 41.
constexpr std::size_t kEnemies = 42;
}

Aim aimAtNearestEnemy(const std::vector<runtime::Control>& controls, std::size_t firstEnemy,
                      std::size_t ship) {
    const runtime::Control& you = controls[ship];
    const float gun = you.left + you.width / 2;
    std::optional<float> nearest;  // from the gun to an enemy's middle, signed
    for (std::size_t k = 0; k < kEnemies; ++k) {
        const runtime::Control& enemy = controls[firstEnemy + k];
        // `top` grows downwards: an enemy level with the ship or below it is passed over.
        if (!enemy.visible || enemy.top >= you.top) {
            continue;
        }
        const float offset = enemy.left + enemy.width / 2 - gun;
        // The comparison is strict, so of two equally near enemies the lower slot wins.
        if (!nearest || std::fabs(offset) < std::fabs(*nearest)) {
            nearest = offset;
        }
    }
    if (!nearest) {
        return Aim::Stay;
    }
    // The gun must lie strictly between the enemy's edges.
    const float halfEnemy = controls[firstEnemy].width / 2;
    // With enemies 600 wide, an offset of 299 fires and one of 300 still moves.
    if (std::fabs(*nearest) < halfEnemy) {
        return Aim::Fire;
    }
    return *nearest < 0 ? Aim::Left : Aim::Right;
}

}  // namespace fuzzing
