#!/usr/bin/env bash
# Every signal whose default action ends a process, sent to the program in tmux at the
# menu and in a graphics screen: the terminal is given back (the normal screen, line
# editing and echo, the cursor shown) and the shell sees the program ended by that very
# signal (exit status 128 + its number). And an abort in the middle of writing an image
# (by CRASH_HELPER): the terminal, which takes what follows an open image for more of it,
# is given back too.
#
# Usage: tmux_signals_test.sh RUN_DIR OUT_DIR CRASH_HELPER
# Exits 77 (skipped) when tmux is missing.
set -u
. "$(dirname "$0")/tmux_server.sh"
tmux_server signals "$1" "$2"
crash_helper=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")

# Sent from outside (kill, timers, limits) and the faults' own, the real-time ones too.
signals=(HUP TERM QUIT ALRM USR1 USR2 XCPU XFSZ VTALRM PROF PIPE IO STKFLT PWR
  SYS TRAP ABRT SEGV BUS FPE ILL RTMIN RTMIN+5 RTMAX)

# start NAME [PROGRAM ARG...]: the program (./glimmerletterkite --terminal unless named)
# in session NAME of 80x25; when it ends, its exit status goes to OUT/NAME.exit and the
# terminal's settings to OUT/NAME.stty, and the pane stays.
start() {
  local name=$1 program="./glimmerletterkite --terminal"
  shift
  [ $# -gt 0 ] && program="$*"
  T new-session -d -s "$name" -x 80 -y 25 \
    "cd '$run_dir' && ulimit -c 0 && env -u COLORTERM -u TMUX -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER LANG=C.UTF-8 TERM=tmux-256color $program; echo \$? > '$out/$name.exit'; stty -a > '$out/$name.stty'; sleep 600"
}
flag() { T display -p -t "$1" "#{$2}"; }
at_menu() { shows "$1" "Glimmerletterkite v2001.10" && [ -n "$(program_pid "$1")" ]; }
# A graphics screen: the picture in symbols, the menu gone, the cursor hidden.
in_graphics() { ! shows "$1" "Glimmerletterkite v2001.10" && [ "$(flag "$1" cursor_flag)" = 0 ]; }
all() {  # all TEST SESSION...: whether TEST holds for every session
  local test=$1 s
  shift
  for s in "$@"; do "$test" "$s" || return 1; done
}
ended() { test -s "$out/$1.exit"; }
restored() {  # the normal screen, the cursor shown, line editing and echo back
  [ "$(flag "$1" alternate_on)" = 0 ] && [ "$(flag "$1" cursor_flag)" = 1 ] &&
    grep -qE '(^| )icanon ' "$out/$1.stty" && grep -qE '(^| )echo ' "$out/$1.stty"
}

menu=() graphics=()
for i in "${!signals[@]}"; do
  start "m$i"
  start "g$i"
  menu+=("m$i")
  graphics+=("g$i")
done
check "every program at its menu" wait_until 20 all at_menu "${menu[@]}" "${graphics[@]}"
for s in "${graphics[@]}"; do T send-keys -t "$s" 6; done
check "the graphics ones in the word animation" wait_until 10 all in_graphics "${graphics[@]}"

for i in "${!signals[@]}"; do
  for s in "m$i" "g$i"; do
    pid=$(program_pid "$s")
    [ -n "$pid" ] && kill -s "${signals[$i]}" "$pid"
  done
done
wait_until 10 all ended "${menu[@]}" "${graphics[@]}"

printf '%-10s %-10s %-8s %s\n' signal where status restored
for i in "${!signals[@]}"; do
  sig=${signals[$i]}
  expected=$((128 + $(kill -l "$sig")))
  for s in "m$i" "g$i"; do
    where=menu
    [ "$s" = "g$i" ] && where=graphics
    status=$(cat "$out/$s.exit" 2>/dev/null || echo running)
    back=no
    restored "$s" && back=yes
    printf '%-10s %-10s %-8s %s\n' "$sig" "$where" "$status" "$back"
    check "$sig at the $where: ended by it ($status, $expected expected)" test "$status" = "$expected"
    check "$sig at the $where: terminal given back" restored "$s"
  done
done

# An abort while an image is written: its string is ended before the screen is given back.
start image "$crash_helper" image
check "image: the helper ready" wait_until 10 shows image ready
T send-keys -t image k
check "image: ended by SIGABRT" wait_until 10 ended image
check "image: with 134 ($(cat "$out/image.exit"))" test "$(cat "$out/image.exit")" = 134
check "image: terminal given back" restored image

echo "$failures failed"
[ "$failures" -eq 0 ]
