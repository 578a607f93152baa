#!/usr/bin/env bash
# The window's own chrome for real, under Xvfb displays of common desktop sizes: the size it
# opens at, the title that says what the program does, the Pause key, Alt+Enter where no
# window manager runs, and the notice a capture shows over the picture but never saves.
#
# Usage: window_chrome_test.sh RUN_DIR OUT_DIR X11_CLOSE
# Exits 77 (skipped) when Xvfb, xdotool or ImageMagick are missing.
set -u
run_dir=$1
out=$2
x11_close=$3
mkdir -p "$out"
out=$(cd "$out" && pwd)  # HOME goes under it, and the program runs elsewhere
for tool in Xvfb xdotool convert import compare identify; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
done
mkdir -p "$out"
rm -f "$out"/*.png
. "$(dirname "$0")/../support/own_xvfb.sh"
. "$(dirname "$0")/../support/check.sh"
. "$(dirname "$0")/../support/x11_window.sh"

title_starts() { [[ "$(window_title)" == "$1"* ]]; }
geometry() {  # "WxH+X+Y" of the window
  xdotool getwindowgeometry "$window" | awk '/Position/ { split($2, p, ","); x = p[1]; y = p[2] }
    /Geometry/ { g = $2 } END { print g "+" x "+" y }'
}
only_colour() {  # only_colour FILE GEOMETRY HEX: the region holds that colour alone
  [ "$(convert "$1" -crop "$2" +repage -unique-colors txt:- 2>/dev/null |
    grep -cE '#[0-9A-Fa-f]{6}')" = 1 ] &&
    has_colour "$@"
}
same_image() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]; }
menu_shown() {  # the menu's light green title on row 1 (920x690: cells 11.5 x 27.6 pixels)
  shot menu && has_colour "$out/menu.png" 310x27+345+0 55FF55
}
welcome_shown() {  # the word animation's light magenta Welcome at the top left
  shot welcome && has_colour "$out/welcome.png" 400x200+0+0 FF55FF
}

# The notice's colours (hosts/window/window_notice.h), which no VGA colour matches.
notice_ink=FFD75F
notice_box=202040

# 1. A 1366x768 desktop: the window opens at 920x690, centred.
start_own_xvfb "$out" 1366x768x24 || exit 1
home=$out/home
rm -rf "$home"
mkdir -p "$home"
captures=$home/Pictures/Glimmerletterkite
check "1366x768: window opens" start_program HOME="$home"
check "1366x768: 920x690 in the middle ($(geometry))" test "$(geometry)" = 920x690+223+39

# 2. The title says what is showing, in the program's language.
check "title: the menu in Russian ($(window_title))" wait_until 3 title_starts "Glimmerletterkite — Меню: "
xdotool key --window "$window" e
check "title: the menu in English after E" wait_until 3 title_starts "Glimmerletterkite — Menu: press"
xdotool key --window "$window" r
check "title: Russian again after R" wait_until 3 title_starts "Glimmerletterkite — Меню: "

# 3. Pause during the word animation holds the picture until the next key, which the
# program never sees; a key after that ends the animation.
xdotool key --window "$window" 6
check "word animation: title says so" wait_until 3 title_starts "Glimmerletterkite — Слово прыгает"
check "word animation: Welcome shown" wait_until 6 welcome_shown
xdotool key --window "$window" Pause
check "Pause: title says paused ($(window_title))" wait_until 2 title_has "Пауза"
shot paused-0
held=yes
for i in 1 2 3 4 5; do
  sleep 0.5
  shot "paused-$i"
  same_image "$out/paused-0.png" "$out/paused-$i.png" || held=no
done
check "Pause: the picture stands still for 2.5 s" test "$held" = yes
check "Pause: still paused after 2.5 s" title_has "Пауза"
xdotool key --window "$window" x
not_paused() { ! title_has "Пауза"; }
check "the next key ends the pause" wait_until 2 not_paused
# A frame is 1.4 s, half of it blank, and its colour is drawn at random, black among them:
# the picture may stay black for a few seconds.
moved() { shot going && ! same_image "$out/paused-0.png" "$out/going.png"; }
check "  and the animation goes on: the key was swallowed" wait_until 8 moved
check "  the title is the animation's again" title_starts "Glimmerletterkite — Слово прыгает"
xdotool key --window "$window" x
check "a further key ends the animation" wait_until 4 title_starts "Glimmerletterkite — Меню: "
check "  the menu is shown" wait_until 3 menu_shown

# 4. Ctrl+F5 and Ctrl+F7 in graphics: a notice over the picture for a few seconds, never
# in what is saved.
xdotool key --window "$window" 6
check "notice: in the word animation" wait_until 3 title_starts "Glimmerletterkite — Слово прыгает"
# The second animation of a run shows its light magenta Welcome some 10 s after the key.
check "notice: Welcome shown" wait_until 15 welcome_shown
xdotool key --window "$window" ctrl+F5
# On 920x690 the picture's pixels are 1.4375 window pixels; the notice sits at the bottom
# left, 8 pixels in, two lines high.
notice_shown() { shot notice && has_colour "$out/notice.png" 600x60+0+622 "$notice_ink"; }
check "notice: shown at the bottom left" wait_until 2 notice_shown
check "notice: on its dark box" has_colour "$out/notice.png" 600x60+0+622 "$notice_box"
check "notice: says the screenshot was saved ($(window_title))" wait_until 2 title_has "Снимок экрана сохранён:"
shot_file=$(ls "$captures"/*.png 2>/dev/null | head -n 1)
check "notice: the screenshot is 640x480" \
  test "$(identify -format '%wx%h' "$shot_file" 2>/dev/null)" = 640x480
check "notice: not in the screenshot" bash -c "test -s '$shot_file' && \
  ! convert '$shot_file' -unique-colors txt:- | grep -qiE '#($notice_ink|$notice_box)'"
xdotool key --window "$window" ctrl+F7
check "recording: title says so after its first line" \
  wait_until 4 title_has "идёт запись, Ctrl+F7 — остановить"
sleep 1
xdotool key --window "$window" ctrl+F7
check "recording saved: the title names the file" wait_until 2 title_has "Запись сохранена: glimmerletterkite-"
gif=$(ls "$captures"/*.gif 2>/dev/null | head -n 1)
convert "$gif" -coalesce "$out/frame-%d.png" 2>/dev/null
frames_clean=yes
frames=0
for f in "$out"/frame-*.png; do
  [ -e "$f" ] || continue
  frames=$((frames + 1))
  convert "$f" -unique-colors txt:- | grep -qiE "#($notice_ink|$notice_box)" && frames_clean=no
done
rm -f "$out"/frame-*.png
check "recording: $frames frames, none with the notice" test "$frames" -gt 0 -a "$frames_clean" = yes
notice_gone() { shot after && ! has_colour "$out/after.png" 920x690+0+0 "$notice_ink"; }
check "notice: gone within 6 s" wait_until 6 notice_gone
xdotool key --window "$window" x
check "menu again" wait_until 4 title_starts "Glimmerletterkite — Меню: "
check "  the menu is shown" wait_until 3 menu_shown

# 5. Alt+Enter with no window manager: the window covers the screen, the picture whole and
# 4:3 in the middle (1024x768 at x 171, black bars beside it), and goes back.
xdotool key --window "$window" alt+Return
check "Alt+Enter: the whole screen ($(geometry))" wait_until 2 bash -c \
  "[ \"\$(xdotool getwindowgeometry $window | awk '/Geometry/ { print \$2 }')\" = 1366x768 ]"
# Row 24's clock (columns 67-76) is the rightmost text: cells are 12.8 x 30.72 pixels.
clock_in_fullscreen() {
  root_shot fullscreen && has_colour "$out/fullscreen.png" 128x30+1016+707 55FF55
}
check "Alt+Enter: the clock at the right of the picture" wait_until 3 clock_in_fullscreen
check "Alt+Enter: the menu's title on row 1" has_colour "$out/fullscreen.png" 345x30+555+0 55FF55
check "Alt+Enter: black bar on the left" only_colour "$out/fullscreen.png" 170x768+0+0 000000
check "Alt+Enter: black bar on the right" only_colour "$out/fullscreen.png" 170x768+1196+0 000000
xdotool key --window "$window" alt+Return
check "Alt+Enter again: back to 920x690 where it was ($(geometry))" \
  wait_until 2 bash -c "[ \"\$(xdotool getwindowgeometry $window | awk '/Geometry/ { print \$2 }')\" = 920x690 ]"
check "  at the same place ($(geometry))" test "$(geometry)" = 920x690+223+39
clock_in_window() { shot windowed && has_colour "$out/windowed.png" 120x30+764+635 55FF55; }
check "  the clock painted in the window" wait_until 3 clock_in_window
stop_program
stop_own_xvfb
trap - EXIT

# 6. A 1920x1080 desktop: twice the graphics screen. The line a failed run ends on is in
# the title while the window waits for a key.
start_own_xvfb "$out" 1920x1080x24 || exit 1
lonely=$(mktemp -d)
cp "$run_dir/glimmerletterkite" "$lonely/"
program_dir=$lonely check "1920x1080: window opens" start_program
check "1920x1080: 1280x960 in the middle ($(geometry))" test "$(geometry)" = 1280x960+320+60
xdotool key --window "$window" 6
check "end line in the title ($(window_title))" wait_until 4 title_starts \
  "Glimmerletterkite — Device driver file not found (EGAVGA.BGI) — любая клавиша закроет окно"
xdotool key --window "$window" space 2>/dev/null
check "a key closes it" wait_until 5 bash -c "! kill -0 $app_pid 2>/dev/null"
rm -rf "$lonely"

echo "$failures failed"
[ "$failures" -eq 0 ]
