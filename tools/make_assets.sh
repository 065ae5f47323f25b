#!/bin/sh
# Redraws the pictures in assets/ with the generator in tools/. The results are committed;
# the game's build only embeds them.
set -eu

repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(mktemp -d "${TMPDIR:-/tmp}/brellix-tools.XXXXXX")
trap 'rm -rf "$build"' EXIT

cmake -S "$repo/tools" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --parallel
"$build/make_assets" "$repo/assets"
