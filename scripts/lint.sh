#!/usr/bin/env bash
# Static checks on our own code: formatting and cppcheck.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run --Werror "${sources[@]}"
# Test tables are read through structured bindings and gtest macros, which cppcheck
# does not follow.
cppcheck --enable=warning,style,performance,portability --std=c++20 --quiet --inline-suppr \
    --library=googletest --error-exitcode=1 -I . \
    --suppress='unusedStructMember:tests/*' --suppress='useStlAlgorithm:tests/*' \
    runtime game layout app web tests tools bench
