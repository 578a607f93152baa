#!/usr/bin/env bash
# The terminal host in a real kitty: the program in kitty (which sets TERM=xterm-kitty and
# KITTY_WINDOW_ID itself) under an Xvfb of our own, keys from xdotool, the X screen read
# with imagemagick's `import`. At the flying saucer every sample shows the saucer and its
# stars (the picture never goes black between frames), and what the program writes to
# the terminal, logged by `script` between kitty and the program, stays small.
#
# Usage: kitty_test.sh RUN_DIR OUT_DIR
# Exits 77 (skipped) when kitty is missing or cannot start here (it needs OpenGL 3.3,
# which Mesa's software renderer gives under Xvfb).
set -u
command -v kitty >/dev/null || { echo "skipped: no kitty"; exit 77; }
for tool in Xvfb xdotool import convert script; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
done
mkdir -p "$2"
run_dir=$(cd "$1" && pwd)
out=$(cd "$2" && pwd)
rm -f "$out"/*

. "$(dirname "$0")/../support/check.sh"
. "$(dirname "$0")/../support/own_xvfb.sh"
. "$(dirname "$0")/../support/x11_window.sh"
start_own_xvfb "$out" 1024x768x24 || exit 1

# The light green of the saucer, the yellow of the stars, the light magenta of the menu's
# title: pixels of the X screen within a few steps of each (kitty blends the edges as it
# scales the picture to its cells).
count() {  # count SHOT COLOUR FUZZ
  convert "$1" -fuzz "$3" -fill black +opaque "$2" -fill white -opaque "$2" \
    -format '%[fx:round(mean*w*h)]' info:
}
menu_shown() { root_shot menu && [ "$(count "$out/menu.png" '#FF55FF' 10%)" -gt 500 ]; }
saucer_in() {  # saucer_in SHOT: the saucer and the stars in it
  local green yellow
  green=$(count "$out/$1.png" '#55FF55' 12%)
  yellow=$(count "$out/$1.png" '#FFFF55' 20%)
  echo "$1: $green light green, $yellow yellow pixels"
  [ "$green" -gt 150 ] && [ "$yellow" -gt 200 ]
}
saucer_shown() { root_shot saucer && saucer_in saucer >/dev/null; }

export LIBGL_ALWAYS_SOFTWARE=1
kitty --config NONE -o initial_window_width=1000 -o initial_window_height=740 \
  -o remember_window_size=no -o enable_audio_bell=no \
  sh -c "cd '$run_dir' && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER LANG=C.UTF-8 \
    script -q -f -e -c './glimmerletterkite --terminal' '$out/typescript'; echo \$? > '$out/exit'" \
  >"$out/kitty.log" 2>&1 &
app_pid=$!
kitty_window() { xdotool search --class kitty >/dev/null 2>&1; }
if ! wait_until 20 kitty_window; then
  kill -0 "$app_pid" 2>/dev/null || { echo "skipped: kitty cannot start here"; cat "$out/kitty.log"; exit 77; }
fi
check "kitty: the menu shown" wait_until 20 menu_shown
# With no window manager the keys go to the window under the pointer.
xdotool mousemove 100 100
xdotool type 8
check "kitty: the saucer shown" wait_until 10 saucer_shown

# Samples over three frames of the saucer (one each 1.4 s): the picture there in each.
bytes0=$(stat -c %s "$out/typescript")
start=$(date +%s%N)
shown=0
for i in $(seq 12); do
  root_shot "sample$i"
  saucer_in "sample$i" && shown=$((shown + 1))
  sleep 0.35
done
bytes1=$(stat -c %s "$out/typescript")
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
rate=$(((bytes1 - bytes0) * 1000 / elapsed_ms))
echo "kitty at the saucer: $((bytes1 - bytes0)) bytes in $elapsed_ms ms, $rate bytes a second"
check "kitty: the saucer in every sample ($shown of 12)" test "$shown" = 12
check "kitty: at most 50 KB a second at the saucer ($rate)" test "$rate" -le 51200

xdotool key ctrl+c
check "kitty: Ctrl-C ends the program" wait_until 10 test -s "$out/exit"
check "kitty: with 255 ($(cat "$out/exit" 2>/dev/null))" test "$(cat "$out/exit" 2>/dev/null)" = 255

echo "$failures failed"
[ "$failures" -eq 0 ]
