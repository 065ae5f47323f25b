#pragma once
#include "game/zarnok.h"
#include "layout/zarnok_layout.h"
#include "runtime/sim/simulation.h"

namespace testing_support {

// The game on the simulated back end, for the tests, the fuzzer and the benchmark.
// The form keeps references into the simulation, so a game is never moved or copied.
struct TestGame {
    enum class Start {
        Now,
        // For routing the events differently before Load: the caller starts the game.
        Later
    };

    explicit TestGame(Start when = Start::Now) {
        if (when == Start::Now) {
            sim.start();
        }
    }
    TestGame(const TestGame&) = delete;
    TestGame& operator=(const TestGame&) = delete;

    runtime::FormLayout layout = layout::zarnokLayout();
    runtime::Simulation sim{layout};
    game::Zarnok form{sim.runtime()};
};

}  // namespace testing_support
