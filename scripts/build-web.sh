#!/usr/bin/env bash
# Builds the page with Debian's Emscripten: the static folder to serve, index.html and
# what it loads. Usage: scripts/build-web.sh [build folder] [site folder]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build/web-build}")
site=$(realpath -m "${2:-$root/build/web}")
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

# Emscripten's tools run on Node and need the JavaScript modules Debian ships with it;
# a Node that is not Debian's does not look there by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

mkdir -p "$build"
# The web preset of CMakePresets.json, in the folders asked for.
(cd "$root" && emcmake cmake --preset web -B "$build" -DBRELLIX_WEB_SITE="$site") \
    >"$build/configure.log" 2>&1 || { cat "$build/configure.log" >&2; exit 1; }
cmake --build "$build" -j "$jobs"
echo "The page is in $site: serve it with python3 -m http.server -d $site"
