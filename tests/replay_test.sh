#!/usr/bin/env bash
# The replay tool as the README shows it: the menu text with its clock, a PNG of frame 3 of
# the ready example, the exit through the exit question.
set -u
cd "$1"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
./glimmerletterkite-replay --time 9:05:07.03 --keys 1500:6 --text 1200 \
  --png 5600:"$out/welcome.png" --keys 6000:x --keys 9000:q --keys 9500:y >"$out/log"
failures=0
expect() {
  if grep -qF -- "$1" "$out/log"; then echo "ok: $1"; else echo "FAIL: $1"; failures=$((failures + 1)); fi
}
expect "                               Glimmerletterkite v2001.10"
expect "                  (0)             Вывод со звуком: Выкл"
expect "                                                                  9:05:08:3"
expect "wrote $out/welcome.png"
expect "exit code 0 at 9500 ms"
[ -s "$out/welcome.png" ] || { echo "FAIL: no picture"; failures=$((failures + 1)); }
# Usage errors are told, with exit code 2.
./glimmerletterkite-replay --keys nonsense >/dev/null 2>&1
[ $? -eq 2 ] || { echo "FAIL: a bad argument is not refused"; failures=$((failures + 1)); }
echo "$failures failed"
[ "$failures" -eq 0 ]
