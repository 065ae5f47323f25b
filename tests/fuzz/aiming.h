#pragma once
#include <cstddef>
#include <vector>

#include "runtime/core/controls.h"

namespace fuzzing {

// Which way a player who aims would press next.
enum class Aim { Stay, Left, Right, Fire };

// Towards the shown enemy whose column is nearest the ship's gun, and fire once
// under it. `firstEnemy` is the slot of enemy 0, `ship` the ship's.
Aim aimAtNearestEnemy(const std::vector<runtime::Control>& controls, std::size_t firstEnemy,
                      std::size_t ship);

}  // namespace fuzzing
