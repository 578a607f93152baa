#!/usr/bin/env bash
# How fast the replay tool makes a lesson clip: ten minutes of the flying saucer (menu key 8,
# sound on) in each container, on one core (taskset -c 0), against the ten minutes it plays;
# and the same run making nothing, for what the program's run alone costs. Prints, for each,
# the size, the wall time and how many times faster than real time it was made.
#
# Usage: bench/clip_speed.sh [RUN_DIR [MINUTES]]   (RUN_DIR: build/run)
set -euo pipefail
run=${1:-build/run}
minutes=${2:-10}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cd "$run"
from=2000 to=$((2000 + minutes * 60000))
keys=(--keys 500:0 --keys 1500:8 --until $to)
seconds() {  # COMMAND...: its wall time in seconds
  local start end
  start=$(date +%s.%N)
  taskset -c 0 "$@" >/dev/null
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { print b - a }'
}
printf '%-8s %12s %10s %12s\n' clip bytes seconds "× real time"
t=$(seconds ./glimmerletterkite-replay "${keys[@]}")
printf '%-8s %12s %10.2f %12.0f\n' none - "$t" "$(awk -v m="$minutes" -v t="$t" 'BEGIN { print m * 60 / t }')"
for c in wav mkv mp4 webm; do
  option=--video
  [ $c = wav ] && option=--wav
  t=$(seconds ./glimmerletterkite-replay "${keys[@]}" $option $from-$to:"$out/clip.$c")
  printf '%-8s %12d %10.2f %12.0f\n' ".$c" "$(stat -c %s "$out/clip.$c")" "$t" \
    "$(awk -v m="$minutes" -v t="$t" 'BEGIN { print m * 60 / t }')"
done
