#!/usr/bin/env bash
# Installs the page tests' driver, puppeteer-core as pinned by the lock file, into
# <folder>/node_modules; again only when the lock file has changed.
# Usage: tests/web/install_driver.sh <folder>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
into=$1
mkdir -p "$into"
if cmp -s "$here/package-lock.json" "$into/node_modules/.installed-lock.json"; then
    exit 0
fi
cp "$here/package.json" "$here/package-lock.json" "$into/"
cd "$into"
# The driver uses Debian's Chromium: nothing is downloaded but the packages.
PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --ignore-scripts
cp package-lock.json node_modules/.installed-lock.json
