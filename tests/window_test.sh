#!/usr/bin/env bash
# The window host for real: the program in a window under its own Xvfb, keys sent with
# xdotool, screenshots checked for the colours where the screen must show them.
#
# Usage: window_test.sh RUN_DIR OUT_DIR X11_CLOSE TONE_CHECK
# Exits 77 (skipped) when Xvfb, xdotool or ImageMagick are missing.
set -u
run_dir=$1
out=$2
x11_close=$3
tone_check=$4
for tool in Xvfb xdotool convert import; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
done
mkdir -p "$out"
rm -f "$out"/*.png

# A display of our own.
. "$(dirname "$0")/support/own_xvfb.sh"
start_own_xvfb "$out" 90 140 1600x1200x24 || exit 1

. "$(dirname "$0")/support/check.sh"

start_program() {  # start_program [VAR=VALUE ...] [OPTION ...]: environment, then options
  local vars=()
  while [ $# -gt 0 ] && [[ $1 == *=* && $1 != -* ]]; do
    vars+=("$1")
    shift
  done
  (cd "${program_dir:-$run_dir}" && exec env "${vars[@]}" "${program:-./glimmerletterkite}" "$@") \
    >"$out/program.log" 2>"$out/program.err" &
  app_pid=$!
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --name '^Glimmerletterkite( |$)' 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ]
}

shot() {  # shot NAME: screenshot of the window's picture
  import -window "$window" "$out/$1.png" 2>/dev/null
}

# has_colour FILE GEOMETRY HEX: whether the region holds that colour.
has_colour() {
  convert "$1" -crop "$2" +repage -unique-colors txt:- 2>/dev/null | grep -qi "#$3"
}

# On a 1600x1200 screen the window opens at 1280x960, twice the graphics screen: text
# cells are 16 x 38.4 pixels, graphics pixels 2 x 2.
text_cell() {  # text_cell COLUMN ROW COLUMNS: geometry of a run of cells
  echo "$(($3 * 16))x38+$((($1 - 1) * 16))+$((($2 - 1) * 384 / 10))"
}

wait_for_exit() {  # waits up to 5 s for the program to end; sets `code` to its exit code
  for _ in $(seq 50); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$app_pid" 2>/dev/null; then
    code="still running"
  else
    wait "$app_pid"
    code=$?
  fi
  app_pid=""
}

# 1. The menu: the title in light green on row 1, the menu in light magenta, the clock.
check "window opens" start_program
sleep 2.5
shot menu
check "title light green on row 1" has_colour "$out/menu.png" "$(text_cell 31 1 27)" 55FF55
check "menu lines light magenta" has_colour "$out/menu.png" "$(text_cell 19 10 40)" FF55FF
check "clock light green on row 24" has_colour "$out/menu.png" "$(text_cell 67 24 10)" 55FF55
check "nothing on the choice row's right" bash -c "! convert '$out/menu.png' -crop '$(text_cell 60 7 20)' +repage -unique-colors txt:- | grep -qi '#FF55FF'"
# No sound card here: the program runs silently and says nothing about it.
check "nothing on stderr without a sound device" test ! -s "$out/program.err"

# 2. Near-zero CPU at the menu: a busy loop would use a whole core.
ticks() { awk '{print $14 + $15}' "/proc/$app_pid/stat"; }
t0=$(ticks)
sleep 5
t1=$(ticks)
hz=$(getconf CLK_TCK)
cpu_percent=$(( (t1 - t0) * 100 / (5 * hz) ))
echo "cpu at the menu: $((t1 - t0)) ticks of 1/$hz s in 5 s (${cpu_percent}%)"
check "menu sleeps (under 20% of a core)" test "$cpu_percent" -lt 20

# 3. A key from xdotool: 6 shows "Welcome" in graphics mode, first in light magenta in
# frame 3 (3.5 s to 4.2 s after the key is read at the next clock tick); a key brings the
# menu back.
xdotool key --window "$window" 6
seen_magenta=no
for i in $(seq 30); do
  sleep 0.2
  shot "welcome-$i"
  if has_colour "$out/welcome-$i.png" 640x160+0+0 FF55FF &&
    ! has_colour "$out/welcome-$i.png" "$(text_cell 31 1 27)" 55FF55; then
    seen_magenta=yes
    cp "$out/welcome-$i.png" "$out/welcome.png"
    break
  fi
done
rm -f "$out"/welcome-*.png
check "graphics mode: Welcome in light magenta at the top left" test "$seen_magenta" = yes
xdotool key --window "$window" x
sleep 3.5
shot menu-again
check "menu back after a key" has_colour "$out/menu-again.png" "$(text_cell 31 1 27)" 55FF55

# Typed text: Cyrillic comes as code page 866 bytes and shows on the word screen.
xdotool key --window "$window" 1
sleep 1.5
xdotool type --window "$window" "Привет"
sleep 0.5
shot word-entry
check "typed Cyrillic word shown after the prompt" has_colour "$out/word-entry.png" "$(text_cell 51 12 6)" FF55FF
xdotool key --window "$window" Escape
sleep 1.5

# 4. The exit question: q, then y ends with exit code 0.
xdotool key --window "$window" q
sleep 1.5
shot exit-question
check "exit question in light green on row 13" has_colour "$out/exit-question.png" "$(text_cell 30 13 19)" 55FF55
xdotool key --window "$window" y 2>/dev/null  # the window is gone before the key's release
wait_for_exit
check "y ends the program with 0 (got $code)" test "$code" = 0

# 5. Closing the window ends the program promptly with 0, from a graphics screen too.
check "window opens again" start_program
sleep 1
xdotool key --window "$window" 8
sleep 2.5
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
    sleep 0.5
    xdotool key --window "$window" "$key"
    sleep 2.2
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

# A window made huge is left unpainted and the program runs on; made small again, it
# paints again.
check "window opens for resizing" start_program
sleep 1.5
xdotool windowsize "$window" 32768 32768 2>/dev/null
sleep 1.5
check "alive in a 32768x32768 window" kill -0 "$app_pid"
xdotool windowsize "$window" 1280 960 2>/dev/null
sleep 1.5
shot resized-back
check "paints again at 1280x960" has_colour "$out/resized-back.png" "$(text_cell 31 1 27)" 55FF55
"$x11_close" Glimmerletterkite
wait_for_exit
check "then closes with 0 (got $code)" test "$code" = 0

# A failure to open graphics for key 6 ends the program with 0, but not before the user
# has read why: the line stays in the window (and is written on stderr) until a key.
lonely=$(mktemp -d)
cp "$run_dir/glimmerletterkite" "$lonely/"
program_dir=$lonely program=./glimmerletterkite check "window opens without a driver file" \
  start_program
sleep 1.5
xdotool key --window "$window" 6
sleep 2.5
shot failure-line
check "still showing after the failure" kill -0 "$app_pid"
# Written where the menu left the cursor, (38, 25), wrapping and scrolling the screen.
check "failure line on the screen" has_colour "$out/failure-line.png" "$(text_cell 38 24 41)" FF55FF
check "failure line on stderr" grep -qx "glimmerletterkite: Device driver file not found (EGAVGA.BGI)" \
  "$out/program.err"
xdotool key --window "$window" space 2>/dev/null
wait_for_exit
check "a key then ends it with 0 (got $code)" test "$code" = 0
rm -rf "$lonely"

# Ctrl+F5 and Ctrl+F7: a screenshot and a recording in the pictures folder, each confirmed
# in the window's title; the program never sees these keys.
home=$out/home
rm -rf "$home"
mkdir -p "$home/.config"
echo 'XDG_PICTURES_DIR="$HOME/Bilder"' >"$home/.config/user-dirs.dirs"
captures=$home/Bilder/Glimmerletterkite
check "window opens for captures" start_program HOME="$home"
sleep 1.5
xdotool key --window "$window" ctrl+F5
sleep 0.5
title=$(xdotool getwindowname "$window")
check "title confirms the screenshot ($title)" bash -c "[[ '$title' == *'screenshot saved: glimmerletterkite-'*.png ]]"
text_shot=$(ls "$captures"/*.png 2>/dev/null | head -n 1)
check "text screenshot at 4:3, 1440x1080" test "$(identify -format '%wx%h' "$text_shot" 2>/dev/null)" = 1440x1080
# Row 1 of the 1440x1080 shot is 43.2 pixels high, a cell 18 wide: the title from column 31.
check "text screenshot shows the light green title" has_colour "$text_shot" 486x43+540+0 55FF55
check "the key did not reach the program (no error screen)" has_colour "$text_shot" 700x43+324+390 FF55FF
sleep 2.5
check "title back to what the program does" bash -c "[[ '$(xdotool getwindowname "$window")' == 'Glimmerletterkite — '* ]]"
xdotool key --window "$window" 6
sleep 1.5
xdotool key --window "$window" ctrl+F7
sleep 0.3
check "title says recording" bash -c "[[ '$(xdotool getwindowname "$window")' == *'recording...' ]]"
sleep 6
xdotool key --window "$window" ctrl+F5
xdotool key --window "$window" ctrl+F7
sleep 0.5
title=$(xdotool getwindowname "$window")
check "title confirms the recording ($title)" bash -c "[[ '$title' == *'recording saved: glimmerletterkite-'*.gif ]]"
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
sleep 2  # the title is the program's name again
"$x11_close" Glimmerletterkite
wait_for_exit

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
window_geometry() { xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }'; }
check "--window 800x600 opens at that size" start_program --window 800x600
check "  its geometry is 800x600 ($(window_geometry))" test "$(window_geometry)" = 800x600
"$x11_close" Glimmerletterkite
wait_for_exit
check "--fullscreen fills the screen" start_program --fullscreen
sleep 0.5
check "  its geometry is 1600x1200 ($(window_geometry))" test "$(window_geometry)" = 1600x1200
"$x11_close" Glimmerletterkite
wait_for_exit
# --no-sound opens no sound device: the disk driver never makes its file, though key 0
# still switches the sound field and key 6 asks for tones.
rm -f "$out/no-sound.raw"
check "--no-sound starts" start_program SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/no-sound.raw" \
  --no-sound
sleep 1
xdotool key --window "$window" 0
sleep 0.5
shot no-sound
check "  key 0 still switches the field to Вкл" has_colour "$out/no-sound.png" "$(text_cell 52 9 3)" FF55FF
xdotool key --window "$window" 6
sleep 3
"$x11_close" Glimmerletterkite
wait_for_exit
check "  no sound device was opened" test ! -e "$out/no-sound.raw"
check "--no-graphics starts" start_program --no-graphics
sleep 1.5
xdotool key --window "$window" 7
sleep 1.5
shot no-graphics
check "  key 7 writes its failure line and waits" has_colour "$out/no-graphics.png" "$(text_cell 38 24 30)" FF55FF
check "  and the program runs on" kill -0 "$app_pid"
"$x11_close" Glimmerletterkite
wait_for_exit

# 6. Ctrl+Pause is Ctrl-Break: the program ends with exit code 255.
check "window opens a third time" start_program
sleep 1.5
xdotool key --window "$window" ctrl+Pause 2>/dev/null
wait_for_exit
check "Ctrl+Pause ends with 255 (got $code)" test "$code" = 255

# 7. Sound: through SDL's "disk" driver, which writes what the speaker plays into a file at
# the pace of a real device. Sound on and key 6: 1000 Hz for the first 700 ms of every
# 1400 ms frame. While the speaker is silent the device sleeps and writes nothing, so the
# file holds the tones one after another, with only their fade-outs between them; a second
# at the menu before them leaves nothing either.
rm -f "$out/sound.raw"
check "window opens with sound to a file" start_program SDL_AUDIODRIVER=disk \
  SDL_DISKAUDIOFILE="$out/sound.raw"
sleep 1
xdotool key --window "$window" 0 6
sleep 6.5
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
       NR > 1 && NR <= 3 { if ($1 - prev_end > 100) bad++ }
       { prev_end = $1 + $2 }
       END { exit !(n == 3 && bad == 0) }' "$out/tones.txt"
}
check "1000 Hz tones of about 700 ms, the device asleep between them" tones_ok
steepest=$(awk '/steepest/ { print $2 }' "$out/tones.txt")
check "no clicks: steepest step $steepest below 0.25 (a raw square edge is 0.5)" \
  awk -v s="$steepest" 'BEGIN { exit !(s != "" && s < 0.25) }'

# 8. No display at all: one clear line on stderr and a non-zero exit.
msg=$(cd "$run_dir" && DISPLAY= WAYLAND_DISPLAY= ./glimmerletterkite 2>&1 >/dev/null)
status=$?
lines=$(printf '%s\n' "$msg" | grep -c .)
echo "without a display: exit $status: $msg"
check "no display: non-zero exit and one line" test "$status" -ne 0 -a "$lines" -eq 1

echo "$failures failed"
[ "$failures" -eq 0 ]
