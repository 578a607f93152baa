#!/usr/bin/env bash
# Measures what the program costs at rest, at its menu: the Linux program and the Windows
# one under Wine side by side, each in a window on an Xvfb of this script's own, one after
# the other over the same SECONDS, with the pointer on the window and off it. For the program's own process (under Wine: the Windows
# program's process, not Wine's services): the CPU time from /proc/PID/stat (utime + stime)
# as a share of one core, and the context switches a second, voluntary and not, summed
# over its threads (/proc/PID/task/*/status).
#
#   tests/windows/measure_idle.sh [SECONDS] [EXE]
#
# EXE is the Windows program (build-windows/run/glimmerletterkite.exe by default; the
# 32-bit one, build-windows/i686/run/glimmerletterkite.exe, needs wine32); the Linux program
# is build/run/glimmerletterkite. A figure, not a test: run it on a quiet machine.
set -euo pipefail
seconds=${1:-25}
here=$(cd "$(dirname "$0")" && pwd)
root=$(realpath "$here/../..")
exe=$(realpath "${2:-$root/build-windows/run/glimmerletterkite.exe}")
linux=$root/build/run/glimmerletterkite
out=$root/build/measure-idle
mkdir -p "$out"
. "$here/wine_window.sh"
wine_env "$root/build/wine" >/dev/null || { echo "no Wine prefix" >&2; exit 1; }
start_own_xvfb "$out" 1600x1200x24
ticks=$(getconf CLK_TCK)

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
switches() {
  cat /proc/"$1"/task/*/status 2>/dev/null |
    awk '/^(voluntary|nonvoluntary)_ctxt_switches/ { n += $2 } END { print n }'
}
# measure NAME PID: the figures of the process over `seconds` with the pointer on its
# window, and again with the pointer off it, once its menu is up.
measure() {
  local name=$1 pid=$2 t0 c0 s0 t1 c1 s1 where
  find_window && wait_until 60 menu_up "menu-$name" || { echo "$name: no menu" >&2; return 1; }
  for where in on off; do
    if [ "$where" = on ]; then
      eval "$(xdotool getwindowgeometry --shell "$window")"
      xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
    else
      xdotool mousemove 1599 1199
    fi
    sleep 3  # the menu drawn, the sound device looked for, the pointer's events handled
    t0=$(date +%s%N) c0=$(cpu_ticks "$pid") s0=$(switches "$pid")
    sleep "$seconds"
    t1=$(date +%s%N) c1=$(cpu_ticks "$pid") s1=$(switches "$pid")
    awk -v name="$name" -v where="$where" -v c="$((c1 - c0))" -v s="$((s1 - s0))" \
      -v ns="$((t1 - t0))" -v hz="$ticks" 'BEGIN { t = ns / 1e9
        printf "%-6s pointer %-3s the window: %5.2f %% of a core  %6.1f context switches/s\n",
          name, where, 100 * c / hz / t, s / t }'
  done
}

echo "At the menu, over $seconds s each:"
"$linux" >"$out/linux.log" 2>&1 &
app_pid=$!
measure Linux "$app_pid"
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true

# The program's own process under Wine (not Wine's loader, which may wait for it).
(cd "$(dirname "$exe")" && exec wine "./$(basename "$exe")") >"$out/wine.log" 2>&1 &
app_pid=$!
windows_pid=""
for _ in $(seq 150); do
  for p in $(wine_program_pids); do
    [ "$(cat "/proc/$p/comm" 2>/dev/null)" = glimmerletterki ] && windows_pid=$p
  done
  [ -n "$windows_pid" ] && break
  sleep 0.1
done
[ -n "$windows_pid" ] || { echo "the program's process under Wine not found" >&2; exit 1; }
measure Wine "$windows_pid"
wineserver -k
