#!/usr/bin/env bash
# Installs what building, running or testing the game needs and is not there yet.
# Usage: scripts/install-deps.sh run|test|windows|web
set -euo pipefail

purpose=${1:-run}
build=(g++ cmake make pkg-config libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
       libfontconfig-dev libjpeg-dev libx11-dev libwayland-dev fontconfig fonts-dejavu-core)
# The Windows program, cross-built: the posix flavour of mingw-w64's GCC, whose
# libstdc++ has std::mutex and std::thread.
windows=(cmake make g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64)
# The tests also play the Windows program under Wine, on an Xvfb with a small window
# manager: without one, Wine's windows take seconds to go. On Wayland they frame the
# windows with libdecor's plugin, as a desktop does (SDL only recommends it).
# The font tests make their own tiny fonts with fonttools.
testing=(googletest libgtest-dev xvfb xdotool python3 python3-xlib python3-fonttools desktop-file-utils
         appstream mingw-w64-tools binutils-mingw-w64-x86-64 dpkg-dev file lintian man-db
         clang-format-16 cppcheck flake8 "${windows[@]}" wine wine64 openbox weston
         libdecor-0-plugin-1-cairo)

# The page: Debian's Emscripten builds it (with its own Node), Debian's Chromium
# runs it under the tests.
web=(emscripten cmake make)
web_testing=(chromium fonts-dejavu-core)

case "$purpose" in
    windows) packages=("${windows[@]}") ;;
    web) packages=("${web[@]}") ;;
    test) packages=("${build[@]}" "${testing[@]}" "${web[@]}" "${web_testing[@]}") ;;
    *) packages=("${build[@]}") ;;
esac
# The page's test driver comes from npm. A Node from elsewhere brings its own npm and
# conflicts with Debian's npm package, so that is wanted only where no npm exists.
if [ "$purpose" = test ] && ! command -v npm >/dev/null 2>&1; then
    packages+=(npm)
fi

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
    echo "This is not a Debian system; install these packages (or their equivalents) yourself:" >&2
    printf '  %s\n' "${packages[@]}" >&2
    exit 0
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    sudo=()
elif command -v sudo >/dev/null 2>&1; then
    sudo=(sudo)
else
    echo "Need root to install: ${missing[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
