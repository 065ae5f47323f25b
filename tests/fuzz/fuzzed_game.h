#pragma once
#include "game/zarnok.h"
#include "layout/zarnok_layout.h"
#include "runtime/sim/simulation.h"

namespace fuzzing {

// One program run of the game on the simulated back end, just after start-up. The
// form keeps references into the simulation, so a run is never moved or copied.
struct FuzzedGame {
    FuzzedGame() { sim.start(); }
    FuzzedGame(const FuzzedGame&) = delete;
    FuzzedGame& operator=(const FuzzedGame&) = delete;

    runtime::FormLayout layout = layout::zarnokLayout();
    runtime::Simulation sim{layout};
    game::Zarnok form{sim.runtime()};
};

}  // namespace fuzzing
