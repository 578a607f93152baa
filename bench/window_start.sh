#!/usr/bin/env bash
# How fast the window comes up and how little it costs at rest: RUNS times, on an Xvfb of
# its own, the program from exec to its menu's title (ms), then its CPU at the menu over
# IDLE seconds (per cent of a core), its resident memory and the shared objects it has
# mapped; then the median of each. For comparing builds (a run directory before and after
# a change), by hand on a quiet machine.
#
# Usage: bench/window_start.sh [RUN_DIR [RUNS [IDLE]]]   (RUN_DIR: build/run)
set -euo pipefail
run_dir=$(cd "${1:-build/run}" && pwd)
runs=${2:-5}
idle=${3:-20}
out=$(mktemp -d)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../tests/support/own_xvfb.sh"
start_own_xvfb "$out" 1280x1024x24 >/dev/null
trap 'stop_own_xvfb; rm -rf "$out"' EXIT
mkdir -p "$out/home"
tick=$(getconf CLK_TCK)
cpu() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  (cd "$run_dir" && exec env HOME="$out/home" LANG=C SDL_AUDIODRIVER=dummy ./glimmerletterkite) \
    >/dev/null 2>&1 &
  app_pid=$!
  until xdotool search --pid "$app_pid" --name Menu >/dev/null 2>&1; do :; done
  up=$(date +%s%N)
  sleep 2  # the first paints settle
  a=$(cpu "$app_pid") from=$(date +%s%N)
  sleep "$idle"
  b=$(cpu "$app_pid") to=$(date +%s%N)
  echo "$(((up - start) / 1000000))" \
    "$(awk -v a="$a" -v b="$b" -v t="$tick" -v d=$((to - from)) \
      'BEGIN { printf "%.3f", (b - a) / t / (d / 1e9) * 100 }')" \
    "$(awk '/VmRSS/ { print $2 }' "/proc/$app_pid/status")" \
    "$(grep -c '\.so' "/proc/$app_pid/maps")"
  kill "$app_pid"
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
done | tee "$out/runs"
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
for column in 1 2 3 4; do
  name=$(echo "start_ms idle_cpu_percent rss_kb mapped_so" | cut -d' ' -f$column)
  echo "median $name: $(cut -d' ' -f$column "$out/runs" | median)"
done
