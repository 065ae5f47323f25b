#!/usr/bin/env bash
# `make bench`: figures of speed and memory, printed and never asserted.
#
# Builds a bench build of its own (the bench preset: the shipped game's release flags,
# no sanitizers, and the SDL back end's timing recorder compiled in), then
# runs the game in a real window under Xvfb beside the two reference programs, and
# the benchmark of the simulated back end. Arguments go to bench/window_bench.py
# (--runs N, --seconds S, --drift-runs N). BENCH_BUILD overrides the build folder.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD:-$root/build/bench}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
# python3-xlib is a Debian package: the system's interpreter sees it.
python=/usr/bin/python3
[ -x "$python" ] || python=python3

(cd "$root" && cmake --preset bench -B "$build" >/dev/null)
cmake --build "$build" -j "$jobs" --target zarnok floor_window vsync_loop sim_speed_bench \
    >/dev/null

echo "== The game in a real window"
# The window tests' driver, the package brellix_testing, is found in tests/support.
PYTHONDONTWRITEBYTECODE=1 PYTHONPATH="$root/tests/support${PYTHONPATH:+:$PYTHONPATH}" \
    "$python" "$root/bench/window_bench.py" "$build" "$@"

echo "== The game on the simulated back end (bench/sim_speed.cpp)"
"$build/bench/sim_speed_bench"

echo
echo "== The game in a browser tab (bench/web_bench.js)"
"$root/scripts/build-web.sh" "$build/web-build" "$build/web" >/dev/null
"$root/tests/web/install_driver.sh" "$build/web-driver" >/dev/null
NODE_PATH="$build/web-driver/node_modules" node "$root/bench/web_bench.js" "$build/web"
