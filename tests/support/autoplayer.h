#pragma once
#include <functional>
#include <optional>
#include <set>

#include "runtime/sim/simulation.h"

namespace testing_support {

// A player for the simulated game: steers the ship under a visible enemy and fires.
// Enemies in `spared` are never aimed at, which lets a wave be lost on purpose.
class Autoplayer {
  public:
    explicit Autoplayer(runtime::Simulation& sim, std::set<int> spared = {});

    // Decides every `decideMs` of virtual time and calls `observe` after every
    // millisecond; stops once `done` holds, the program has ended, or `limitMs` of
    // virtual time have passed.
    void play(const std::function<bool()>& done, double limitMs, double decideMs = 10,
              const std::function<void()>& observe = {});

  private:
    void decide();
    // The enemy a bullet fired with the ship at `shipLeft` would meet first.
    std::optional<int> firstEnemyHit(float shipLeft);
    void hold(std::int16_t arrow);

    runtime::Simulation& sim_;
    runtime::ControlArray enemies_;
    runtime::ControlRef ship_;
    std::set<int> spared_;
    std::int16_t held_ = 0;
};

}  // namespace testing_support
