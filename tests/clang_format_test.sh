#!/usr/bin/env bash
# Every C and C++ file of the tree is as clang-format writes it. Skipped (77) without
# clang-format or outside a git checkout.
set -u
cd "$1" || exit 1
command -v clang-format >/dev/null || { echo "no clang-format: skipped"; exit 77; }
files=$(git ls-files '*.cpp' '*.h' 2>/dev/null) || { echo "not a git checkout: skipped"; exit 77; }
[ -n "$files" ] || { echo "no files: skipped"; exit 77; }
# One run over all of them; its complaints name the files.
# shellcheck disable=SC2086
report=$(clang-format --dry-run -Werror $files 2>&1) && { echo "all clang-format clean"; exit 0; }
echo "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error.*/not clang-format clean: \1/p' | sort -u
exit 1
