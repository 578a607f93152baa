#!/usr/bin/env bash
# The window host for real: the program in a window under its own Xvfb, keys sent with
# xdotool, screenshots checked for the colours where the screen must show them.
#
# Usage: window_test.sh RUN_DIR OUT_DIR X11_CLOSE TONE_CHECK GROUP
# GROUP picks the checks: `timing` those that measure real time (CPU at rest, the
# recording's pace, the sound device's pace), which want a quiet machine; `closes` the
# closes, under a load of its own; `bars` the picture in windows that are not 4:3; `main`
# the rest. Each group runs on a display of its own, so that the groups can run side by
# side, the timing group alone.
# Exits 77 (skipped) when Xvfb, xdotool or ImageMagick are missing.
set -u
run_dir=$1
out=$2
x11_close=$3
tone_check=$4
group=$5
case "$group" in
  main | closes | bars | timing) ;;
  *) echo "FAIL: unknown group $group"; exit 1 ;;
esac
for tool in Xvfb xdotool convert import; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
done
mkdir -p "$out"
rm -f "$out"/*.png

# A display of our own.
. "$(dirname "$0")/../support/own_xvfb.sh"
start_own_xvfb "$out" 1600x1200x24 || exit 1

. "$(dirname "$0")/../support/check.sh"
. "$(dirname "$0")/../support/x11_window.sh"

# shows NAME GEOMETRY HEX: a fresh screenshot NAME whose region holds the colour; lacks:
# whose region does not.
not() { ! "$@"; }
shows() { shot "$1" && has_colour "$out/$1.png" "$2" "$3"; }
lacks() { shot "$1" && ! has_colour "$out/$1.png" "$2" "$3"; }

# On a 1600x1200 screen the window opens at 1280x960, twice the graphics screen: text
# cells are 16 x 38.4 pixels, graphics pixels 2 x 2.
text_cell() {  # text_cell COLUMN ROW COLUMNS: geometry of a run of cells
  echo "$(($3 * 16))x38+$((($1 - 1) * 16))+$((($2 - 1) * 384 / 10))"
}

# The menu is up once its title shows (light green on row 1); a graphics screen once it
# has gone.
title_cells=$(text_cell 31 1 27)
menu_up() { wait_until 10 shows "${1:-menu-up}" "$title_cells" 55FF55; }
graphics_up() { wait_until 10 lacks "${1:-graphics-up}" "$title_cells" 55FF55; }

if [ "$group" = main ]; then
# 1. The menu: the title in light green on row 1, the menu in light magenta, the clock.
check "window opens" start_program
check "clock shown" wait_until 10 shows menu "$(text_cell 67 24 10)" 55FF55
check "title light green on row 1" has_colour "$out/menu.png" "$(text_cell 31 1 27)" 55FF55
check "menu lines light magenta" has_colour "$out/menu.png" "$(text_cell 19 10 40)" FF55FF
check "clock light green on row 24" has_colour "$out/menu.png" "$(text_cell 67 24 10)" 55FF55
check "nothing on the choice row's right" bash -c "! convert '$out/menu.png' -crop '$(text_cell 60 7 20)' +repage -unique-colors txt:- | grep -qi '#FF55FF'"
# No sound card here: the program runs silently and says nothing about it.
check "nothing on stderr without a sound device" test ! -s "$out/program.err"
fi

if [ "$group" = timing ]; then
# 2. Near-zero CPU at the menu: a busy loop would use a whole core.
check "window opens at the menu" start_program
menu_up
ticks() { awk '{print $14 + $15}' "/proc/$app_pid/stat"; }
t0=$(ticks)
sleep 5
t1=$(ticks)
hz=$(getconf CLK_TCK)
cpu_percent=$(( (t1 - t0) * 100 / (5 * hz) ))
echo "cpu at the menu: $((t1 - t0)) ticks of 1/$hz s in 5 s (${cpu_percent}%)"
check "menu sleeps (under 20% of a core)" test "$cpu_percent" -lt 20
"$x11_close" Glimmerletterkite
wait_for_exit
fi

if [ "$group" = main ]; then
# 3. A key from xdotool: 6 shows "Welcome" in graphics mode, first in light magenta in
# frame 3 (3.5 s to 4.2 s after the key is read at the next clock tick); a key brings the
# menu back.
xdotool key --window "$window" 6
welcome_shown() { lacks welcome "$title_cells" 55FF55 && has_colour "$out/welcome.png" 640x160+0+0 FF55FF; }
check "graphics mode: Welcome in light magenta at the top left" wait_until 15 welcome_shown
xdotool key --window "$window" x
check "menu back after a key" menu_up menu-again

# Typed text: Cyrillic comes as code page 866 bytes and shows on the word screen.
# The word entry is up once the menu's lines have gone; after its prompt nothing yet.
xdotool key --window "$window" 1
check "word entry" wait_until 10 lacks word-prompt "$(text_cell 1 10 80)" FF55FF
# (The cursor stands in column 51, and its edge may reach 52.)
check "nothing after the prompt yet" not has_colour "$out/word-prompt.png" "$(text_cell 53 12 4)" FF55FF
xdotool type --window "$window" "Привет"
check "typed Cyrillic word shown after the prompt" \
  wait_until 5 shows word-entry "$(text_cell 51 12 6)" FF55FF
xdotool key --window "$window" Escape
check "Esc: the menu again" menu_up

# 4. The exit question: q, then y ends with exit code 0.
xdotool key --window "$window" q
check "exit question in light green on row 13" \
  wait_until 10 shows exit-question "$(text_cell 30 13 19)" 55FF55
xdotool key --window "$window" y 2>/dev/null  # the window is gone before the key's release
wait_for_exit
check "y ends the program with 0 (got $code)" test "$code" = 0
fi

if [ "$group" = closes ]; then
# 5. Closing the window ends the program promptly with 0, from a graphics screen too.
check "window opens again" start_program
menu_up
xdotool key --window "$window" 8
check "the saucer's screen" graphics_up
"$x11_close" Glimmerletterkite
wait_for_exit
check "closing the window ends with 0 (got $code)" test "$code" = 0

# Closing during every graphics screen, many times, while the machine is busy: every close
# ends with 0 and nothing on stderr. (SDL wakes its event wait with an event sent to the
# window; under load that event could reach the X server after the window was gone.)
busy=()
for _ in $(seq "$(nproc)"); do
  (exec nice -n 10 sh -c "while :; do :; done") &
  busy+=($!)
done
close_failures=0
for round in 1 2 3; do
  for key in 6 7 8 9; do
    if ! start_program; then
      close_failures=$((close_failures + 1))
      echo "no window for the close during key $key, round $round"
      continue
    fi
    menu_up
    xdotool key --window "$window" "$key"
    graphics_up || echo "no graphics screen for key $key, round $round"
    "$x11_close" Glimmerletterkite
    wait_for_exit
    if [ "$code" != 0 ] || [ -s "$out/program.err" ]; then
      close_failures=$((close_failures + 1))
      echo "close during key $key, round $round: exit $code: $(head -c 300 "$out/program.err")"
    fi
  done
done
kill "${busy[@]}" 2>/dev/null
wait "${busy[@]}" 2>/dev/null
check "12 closes during graphics screens: exit 0 and empty stderr each time" \
  test "$close_failures" -eq 0
fi

if [ "$group" = main ]; then
# A window made huge is left unpainted and the program runs on; made small again, it
# paints again.
check "window opens for resizing" start_program
menu_up
xdotool windowsize "$window" 32768 32768 2>/dev/null
window_geometry() { xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }'; }
geometry_is() { test "$(window_geometry)" = "$1"; }
wait_until 5 not geometry_is 1280x960
sleep 1  # time for the program to take the new size
check "alive in a 32768x32768 window" kill -0 "$app_pid"
xdotool windowsize "$window" 1280 960 2>/dev/null
check "paints again at 1280x960" menu_up resized-back
"$x11_close" Glimmerletterkite
wait_for_exit
check "then closes with 0 (got $code)" test "$code" = 0

# A failure to open graphics for key 6 ends the program with 0, but not before the user
# has read why: the line stays in the window (and is written on stderr) until a key.
lonely=$(mktemp -d)
cp "$run_dir/glimmerletterkite" "$lonely/"
program_dir=$lonely program=./glimmerletterkite check "window opens without a driver file" \
  start_program
menu_up
xdotool key --window "$window" 6
# Written where the menu left the cursor, (38, 25), wrapping and scrolling the screen.
check "failure line on the screen" wait_until 10 shows failure-line "$(text_cell 38 24 41)" FF55FF
check "still showing after the failure" kill -0 "$app_pid"
check "failure line on stderr" wait_until 5 grep -qx "glimmerletterkite: Device driver file not found (EGAVGA.BGI)" \
  "$out/program.err"
xdotool key --window "$window" space 2>/dev/null
wait_for_exit
check "a key then ends it with 0 (got $code)" test "$code" = 0
rm -rf "$lonely"
fi

if [ "$group" = timing ]; then
# Ctrl+F5 and Ctrl+F7: a screenshot and a recording in the pictures folder, each confirmed
# in the window's title; the program never sees these keys.
home=$out/home
rm -rf "$home"
mkdir -p "$home/.config"
echo 'XDG_PICTURES_DIR="$HOME/Bilder"' >"$home/.config/user-dirs.dirs"
captures=$home/Bilder/Glimmerletterkite
check "window opens for captures" start_program HOME="$home"
menu_up
xdotool key --window "$window" ctrl+F5
wait_until 5 title_has "сохранён:"
title=$(window_title)
check "title confirms the screenshot ($title)" bash -c "[[ '$title' == *'Снимок экрана сохранён: glimmerletterkite-'*.png ]]"
text_shot=$(ls "$captures"/*.png 2>/dev/null | head -n 1)
check "text screenshot at 4:3, 1440x1080" test "$(identify -format '%wx%h' "$text_shot" 2>/dev/null)" = 1440x1080
# Row 1 of the 1440x1080 shot is 43.2 pixels high, a cell 18 wide: the title from column 31.
check "text screenshot shows the light green title" has_colour "$text_shot" 486x43+540+0 55FF55
check "the key did not reach the program (no error screen)" has_colour "$text_shot" 700x43+324+390 FF55FF
title_says_what_it_does() { [[ "$(window_title)" == 'Glimmerletterkite — '* ]]; }
check "title back to what the program does" wait_until 10 title_says_what_it_does
xdotool key --window "$window" 6
graphics_up
xdotool key --window "$window" ctrl+F7
check "title says recording" wait_until 5 title_has "Идёт запись…"
sleep 6  # the recording: a few frames of the animation, in real time
xdotool key --window "$window" ctrl+F5
xdotool key --window "$window" ctrl+F7
wait_until 5 title_has "Запись сохранена:"
title=$(window_title)
check "title confirms the recording ($title)" bash -c "[[ '$title' == *'Запись сохранена: glimmerletterkite-'*.gif ]]"
check "still in the word animation: the keys did not end it" kill -0 "$app_pid"
graphics_shot=$(ls -t "$captures"/*.png 2>/dev/null | head -n 1)
check "graphics screenshot at 640x480" test "$(identify -format '%wx%h' "$graphics_shot" 2>/dev/null)" = 640x480
gif=$(ls "$captures"/*.gif 2>/dev/null | head -n 1)
delays=$(identify -format '%T ' "$gif" 2>/dev/null)
echo "recording: $(identify -format '%wx%h' "$gif[0]" 2>/dev/null), delays (1/100 s): $delays"
# Inside the recording every picture lasts its 700 ms (70 hundredths, give or take the
# window's own pace, slower in a sanitizer build); the first and the last are cut by the
# recording's start and end.
delays_ok() {
  echo "$delays" | awk '{ if (NF < 5) exit 1
    for (i = 2; i < NF; i++) if ($i < 66 || $i > 78) exit 1 }'
}
check "recording's frames last 700 ms each" delays_ok
convert "$gif" -coalesce "$out/recording-%d.png" 2>/dev/null
magenta_frame=no
for f in "$out"/recording-*.png; do
  has_colour "$f" 320x80+0+0 FF55FF && magenta_frame=yes
done
rm -f "$out"/recording-*.png
check "recording shows the light magenta Welcome of frame 3" test "$magenta_frame" = yes
wait_until 10 title_says_what_it_does
"$x11_close" Glimmerletterkite
wait_for_exit
fi

if [ "$group" = main ]; then
# The command line: each option as a user gives it.
help=$("$run_dir/glimmerletterkite" --help)
help_code=$?
check "--help: usage with exit 0 (got $help_code)" \
  test "$help_code" -eq 0 -a "$(printf '%s\n' "$help" | head -n 1 | cut -c1-6)" = Usage:
check "--version names the program" bash -c "'$run_dir/glimmerletterkite' --version | grep -q '^glimmerletterkite [0-9]'"
bogus=$("$run_dir/glimmerletterkite" --bogus 2>&1 >/dev/null)
bogus_code=$?
check "an unknown option: one line and exit 2 (got $bogus_code)" \
  test "$bogus_code" -eq 2 -a "$(printf '%s\n' "$bogus" | grep -c .)" -eq 1
check "--window 800x600 opens at that size" start_program --window 800x600
check "  its geometry is 800x600 ($(window_geometry))" test "$(window_geometry)" = 800x600
"$x11_close" Glimmerletterkite
wait_for_exit
fs_home=$out/home-fullscreen
rm -rf "$fs_home"
mkdir -p "$fs_home"
check "--fullscreen fills the screen" start_program HOME="$fs_home" --fullscreen
wait_until 5 geometry_is 1600x1200
check "  its geometry is 1600x1200 ($(window_geometry))" test "$(window_geometry)" = 1600x1200
# In full screen the title is out of sight: a screen that starts says what it waits for
# over the picture for a few seconds, in the notice's colours at the picture's foot (key 7:
# seventeen seconds of black), and a capture taken meanwhile has none of it.
notice_region=1600x120+0+1080
check "  the menu's words over the picture" wait_until 5 shows fs-menu "$notice_region" FFD75F
check "  gone after a few seconds" wait_until 10 lacks fs-menu-later "$notice_region" FFD75F
xdotool key --window "$window" 7
check "  key 7: its words over the black" wait_until 10 shows fs-key7 "$notice_region" FFD75F
check "  on the notice's dark box" has_colour "$out/fs-key7.png" "$notice_region" 202040
xdotool key --window "$window" ctrl+F5
fs_shot() { ls "$fs_home"/Pictures/Glimmerletterkite/*.png 2>/dev/null | head -n 1; }
fs_shot_made() { [ -n "$(fs_shot)" ]; }
wait_until 5 fs_shot_made
fs_png=$(fs_shot)
check "  a screenshot meanwhile, at 640x480" \
  test "$(identify -format '%wx%h' "$fs_png" 2>/dev/null)" = 640x480
check "  has none of the notice" \
  not bash -c "convert '$fs_png' -unique-colors txt:- | grep -qiE '#FFD75F|#202040'"
"$x11_close" Glimmerletterkite
wait_for_exit
# --no-sound opens no sound device: the disk driver never makes its file, though key 0
# still switches the sound field and key 6 asks for tones.
rm -f "$out/no-sound.raw"
check "--no-sound starts" start_program SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/no-sound.raw" \
  --no-sound
menu_up
xdotool key --window "$window" 0
# "Выкл" becomes "Вкл ": the field's fourth cell empties.
check "  key 0 still switches the field to Вкл" wait_until 10 lacks no-sound "$(text_cell 55 9 1)" FF55FF
check "  the field still shows" has_colour "$out/no-sound.png" "$(text_cell 52 9 3)" FF55FF
xdotool key --window "$window" 6
graphics_up
sleep 0.5  # the first frame's tone is asked for
"$x11_close" Glimmerletterkite
wait_for_exit
check "  no sound device was opened" test ! -e "$out/no-sound.raw"
check "--no-graphics starts" start_program --no-graphics
menu_up
xdotool key --window "$window" 7
check "  key 7 writes its failure line and waits" \
  wait_until 10 shows no-graphics "$(text_cell 38 24 30)" FF55FF
check "  and the program runs on" kill -0 "$app_pid"
"$x11_close" Glimmerletterkite
wait_for_exit

# Blinking on its own: the error screen changes nothing after its message, yet the message
# (light magenta from a fresh start) and the cursor after it keep blinking.
check "window opens for the error screen" start_program
menu_up
xdotool key --window "$window" z
check "error screen" wait_until 10 shows error "$(text_cell 33 12 12)" FF55FF
sleep 1  # past the first blink phases, when the screen had just been painted
lit() { convert "$1" -crop "$2" +repage -unique-colors txt:- 2>/dev/null | grep -v '^#' | grep -qvi '#000000'; }
text_on=0 text_off=0 cursor_on=0 cursor_off=0
# Screenshots until each has been seen in both states three times (at most 120): the gaps
# between them vary, so that a loaded machine's steady screenshot pace cannot keep meeting
# the cursor's 228 ms cycle in the same phase.
for i in $(seq 120); do
  shot blink
  if has_colour "$out/blink.png" "$(text_cell 33 12 12)" FF55FF; then text_on=$((text_on + 1)); else text_off=$((text_off + 1)); fi
  if lit "$out/blink.png" "$(text_cell 45 12 1)"; then cursor_on=$((cursor_on + 1)); else cursor_off=$((cursor_off + 1)); fi
  [ "$text_on" -gt 2 ] && [ "$text_off" -gt 2 ] && [ "$cursor_on" -gt 2 ] && [ "$cursor_off" -gt 2 ] && break
  sleep "0.0$((i * 37 % 10))"
done
echo "error screen: message shown $text_on, hidden $text_off times; cursor shown $cursor_on, hidden $cursor_off times"
check "the error message keeps blinking" test "$text_on" -gt 2 -a "$text_off" -gt 2
check "the cursor keeps blinking" test "$cursor_on" -gt 2 -a "$cursor_off" -gt 2
"$x11_close" Glimmerletterkite
wait_for_exit
fi

if [ "$group" = bars ]; then
# A window wider or taller than 4:3: the picture at the size a 4:3 window of 640x480
# shows it, centred between equal black bars. The help page's lit pixels, in the wide
# and tall windows, lie where they lie at 640x480, moved on by one bar.
lit_box() {  # lit_box FILE: left top right bottom of the pixels that are not black
  convert "$1" -fuzz 0 -trim -format '%w %h %X %Y' info: 2>/dev/null |
    awk '{ print $3 + 0, $4 + 0, $3 + $1 - 1, $4 + $2 - 1 }'
}
anywhere() { shot "$1" && convert "$out/$1.png" -unique-colors txt:- 2>/dev/null | grep -qi "#$2"; }
nowhere() { ! anywhere "$@"; }
help_box() {  # help_box NAME SIZE: the help page's lit box in a window of that size
  start_program --window "$2" || return 1
  wait_until 10 anywhere "$1" 55FF55 # the menu's title
  xdotool key --window "$window" h
  wait_until 10 nowhere "$1" 55FF55 # the help page has no light green
  # Over a second or two, at uneven moments, so that the blinking cursor under the page
  # is in the box.
  for i in $(seq 16); do
    shot "$1"
    lit_box "$out/$1.png"
    sleep "0.$((i % 4 * 4 + 3))"
  done | awk 'NR == 1 || $1 < l { l = $1 } NR == 1 || $2 < t { t = $2 }
              NR == 1 || $3 > r { r = $3 } NR == 1 || $4 > b { b = $4 }
              END { if (NR) print l, t, r, b }'
  "$x11_close" Glimmerletterkite
  wait_for_exit
}
moved() {  # moved BOX DX DY: the box moved by DX, DY
  echo "$1" | awk -v dx="$2" -v dy="$3" '{ print $1 + dx, $2 + dy, $3 + dx, $4 + dy }'
}
reference_box=$(help_box help-4x3 640x480)
wide_box=$(help_box help-wide 1000x480)
tall_box=$(help_box help-tall 640x800)
echo "help page's lit pixels: 640x480: $reference_box; 1000x480: $wide_box; 640x800: $tall_box"
check "1000x480: the picture between bars of 180 at either side" \
  test -n "$reference_box" -a "$wide_box" = "$(moved "$reference_box" 180 0)"
check "640x800: the picture between bars of 160 above and below" \
  test -n "$reference_box" -a "$tall_box" = "$(moved "$reference_box" 0 160)"

# A window made smaller is painted afresh, whole, before the clock's next tick: soon after
# the new size the help page lies where a window opened at that size shows it, and nothing
# of the larger picture is left beside it (the bars are black).
within() {  # within BOX OUTER: BOX inside OUTER, from the same top-left corner
  echo "$1 $2" | awk '{ exit !(NF == 8 && $1 == $5 && $2 == $6 && $3 <= $7 && $4 <= $8) }'
}
shrunk_whole() {  # shrunk_whole SIZE BOX
  shot shrunk && test "$(identify -format '%wx%h' "$out/shrunk.png" 2>/dev/null)" = "$1" &&
    within "$(lit_box "$out/shrunk.png")" "$2"
}
shrink_to() {  # shrink_to SIZE BOX: from the window's size now
  xdotool windowsize "$window" "${1%x*}" "${1#*x}"
  local at
  at=$(date +%s%N)
  check "made $1: painted whole, no stale pixels" wait_until 2 shrunk_whole "$1" "$2"
  echo "made $1: painted whole after $((($(date +%s%N) - at) / 1000000)) ms;" \
    "lit $(lit_box "$out/shrunk.png"), expected within $2"
}
for sizes in "1000x480 640x480" "640x800 640x480"; do
  check "window opens at 1280x960 to be made smaller" start_program
  wait_until 10 anywhere shrunk 55FF55
  xdotool key --window "$window" h
  wait_until 10 nowhere shrunk 55FF55
  for size in $sizes; do
    case $size in
      1000x480) shrink_to "$size" "$wide_box" ;;
      640x800) shrink_to "$size" "$tall_box" ;;
      640x480) shrink_to "$size" "$reference_box" ;;
    esac
  done
  "$x11_close" Glimmerletterkite
  wait_for_exit
done
fi

if [ "$group" = main ]; then
# 6. Ctrl+Pause is Ctrl-Break: the program ends with exit code 255.
check "window opens a third time" start_program
menu_up
xdotool key --window "$window" ctrl+Pause 2>/dev/null
wait_for_exit
check "Ctrl+Pause ends with 255 (got $code)" test "$code" = 255
fi

if [ "$group" = timing ]; then
# 7. Sound: through SDL's "disk" driver, which writes what the speaker plays into a file at
# the pace of a real device. Sound on and key 6: 1000 Hz for the first 700 ms of every
# 1400 ms frame. The device is opened at the first tone and kept through the silences
# between them, so the file starts with the first tone and holds 700 ms of silence after
# each.
rm -f "$out/sound.raw"
check "window opens with sound to a file" start_program SDL_AUDIODRIVER=disk \
  SDL_DISKAUDIOFILE="$out/sound.raw"
menu_up
xdotool key --window "$window" 0 6
sleep 6.5  # three frames' tones, at the device's own pace
"$x11_close" Glimmerletterkite
wait_for_exit
"$tone_check" "$out/sound.raw" 48000 >"$out/tones.txt"
echo "sounds (start ms, length ms, Hz):" $(grep -v steepest "$out/tones.txt")
# The disk driver paces itself by whole milliseconds a buffer and falls behind when the
# machine is busy, so its file runs slower than the clock by a varying few per cent. The
# exact timing is checked on the virtual host; here the pitch and length of each tone.
tones_ok() {
  awk 'NR == 1 && $1 > 100 { bad++ }
       NR <= 3 { n++; if ($2 < 600 || $2 > 850 || $3 < 980 || $3 > 1020) bad++ }
       NR > 1 && NR <= 3 { if ($1 - prev_end < 550 || $1 - prev_end > 850) bad++ }
       { prev_end = $1 + $2 }
       END { exit !(n == 3 && bad == 0) }' "$out/tones.txt"
}
check "1000 Hz tones of about 700 ms, silences of about 700 ms between them" tones_ok
steepest=$(awk '/steepest/ { print $2 }' "$out/tones.txt")
check "no clicks: steepest step $steepest below 0.25 (a raw square edge is 0.5)" \
  awk -v s="$steepest" 'BEGIN { exit !(s != "" && s < 0.25) }'
fi

if [ "$group" = main ]; then
# 8. No display at all: one clear line on stderr and a non-zero exit.
msg=$(cd "$run_dir" && DISPLAY= WAYLAND_DISPLAY= ./glimmerletterkite 2>&1 >/dev/null)
status=$?
lines=$(printf '%s\n' "$msg" | grep -c .)
echo "without a display: exit $status: $msg"
check "no display: non-zero exit and one line" test "$status" -ne 0 -a "$lines" -eq 1
fi

echo "$failures failed"
[ "$failures" -eq 0 ]
