#!/usr/bin/env bash
# Static checks on our own code: formatting (clang-format-16, whose InsertBraces the
# root .clang-format uses), cppcheck, and flake8 for the Python scripts. Checks only;
# it changes nothing. Files are those git knows of, committed or not, so build/ is left out.
set -euo pipefail
cd "$(dirname "$0")/.."
ours() {
    git ls-files --cached --others --exclude-standard -- "$@" |
        while read -r f; do [ -f "$f" ] && printf '%s\n' "$f"; done
}
mapfile -t sources < <(ours '*.cpp' '*.h')
mapfile -t units < <(ours '*.cpp')
mapfile -t scripts < <(ours '*.py')
status=0

echo "clang-format-16: ${#sources[@]} files"
clang-format-16 --dry-run --Werror "${sources[@]}" || status=1

echo "cppcheck: ${#units[@]} files and the headers they include"
# Test tables are read through structured bindings and gtest macros, which cppcheck
# does not follow.
cppcheck --enable=warning,style,performance,portability --std=c++20 --quiet --inline-suppr \
    --library=googletest --error-exitcode=1 -I . \
    --suppress='unusedStructMember:tests/*' --suppress='useStlAlgorithm:tests/*' \
    "${units[@]}" || status=1

echo "flake8: ${#scripts[@]} files"
flake8 "${scripts[@]}" || status=1

exit "$status"
