#!/usr/bin/env bash
# Speed of the game on the simulated back end, from an optimised build without the
# sanitizers, which would otherwise be what gets measured. Arguments go to the
# benchmark: --hours H (virtual hours of autoplayed game), --ticks N, --decisions N.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${SIM_BENCH_BUILD:-build/bench-sim}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRELLIX_SANITIZE=OFF \
    -DBRELLIX_TESTS=ON >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target sim_speed_bench >/dev/null
"$build/bench/sim_speed_bench" "$@"
