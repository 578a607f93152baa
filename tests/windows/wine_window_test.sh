#!/usr/bin/env bash
# The Windows program from the zip under Wine, in a window on its own Xvfb, keys sent with
# xdotool: the menu's colours, the window's icon, frame 3 of the ready example with the very
# pixels of the Linux replay tool's picture, a screenshot into the Wine user's Pictures
# folder, the saucer's tone through SDL's disk sound driver, the exit codes of a closed
# window and of Ctrl-Break, and the command line's help, version and errors; then the 32-bit
# program's menu, where Wine runs 32-bit programs (wine32).
#
# Usage: wine_window_test.sh ZIP LINUX_RUN_DIR OUT_DIR WINE_DIR CMAKE X11_CLOSE TONE_CHECK
# Exits 77 (skipped) when Wine, the zip (./build.sh windows), Xvfb, xdotool, xprop,
# rsvg-convert or ImageMagick are missing.
set -u
zip=$1
linux_run=$2
out=$3
wine_dir=$4
cmake=$5
x11_close=$6
tone_check=$7
for tool in wine Xvfb xdotool xprop rsvg-convert convert import compare; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
done
[ -f "$zip" ] || { echo "skipped: no $zip (./build.sh windows makes it)"; exit 77; }
. "$(dirname "$0")/wine_window.sh"
start_window_test "$wine_dir"
unpack_zip "$zip" "$out/unpacked" "$cmake" || { echo "FAIL: cannot unpack $zip"; exit 1; }
app=$out/unpacked/Glimmerletterkite

# start_program (x11_window.sh): the program from its folder, under Wine.
launcher=wine
program=./glimmerletterkite.exe
program_dir=$app

# Frame 3 of the ready example as the Linux replay tool draws it.
"$linux_run/glimmerletterkite-replay" --keys 1500:6 --png 5600:"$out/frame3.png" --until 6000 \
  >/dev/null

# The window's 32x32 icon as the window manager gets it (ARGB numbers, one a line), and the
# same from the project's SVG.
window_icon_32() {
  xprop -id "$window" -notype 32c _NET_WM_ICON | sed 's/^[^=]*= *//' | tr -d ' ' | tr ',' '\n' |
    awk 'BEGIN { at = 1 }
         { v[NR] = $1 }
         END { while (at + 1 <= NR) {
                 w = v[at]; h = v[at + 1]
                 if (w == 32 && h == 32) { for (i = 0; i < 1024; i++) print v[at + 2 + i]; exit }
                 at += 2 + w * h } }'
}
svg_icon_32() {
  rsvg-convert -w 32 -h 32 "$(dirname "$0")/../../packaging/glimmerletterkite.svg" |
    convert png:- -depth 8 rgba:- | od -An -v -tu1 -w4 |
    awk '{ printf "%.0f\n", $4 * 16777216 + $1 * 65536 + $2 * 256 + $3 }'
}

# 1. The menu, a screenshot of it, frame 3, and closing the window.
captures=$wine_pictures/Glimmerletterkite
rm -rf "$captures"
check "window opens under Wine" start_program
check "title light green on row 1" wait_until 20 menu_up
check "menu rows light magenta" has_colour "$out/menu.png" "$(text_cell 19 10 40)" FF55FF
window_icon_32 >"$out/window-icon.txt"
svg_icon_32 >"$out/svg-icon.txt"
icon_is_the_svgs() {
  [ "$(wc -l <"$out/svg-icon.txt")" = 1024 ] && cmp -s "$out/window-icon.txt" "$out/svg-icon.txt"
}
check "the window's icon is the saucer's, pixel for pixel" icon_is_the_svgs
xdotool key --window "$window" ctrl+F5 2>/dev/null
# The title confirms the screenshot once its file is written.
wait_until 10 title_has "saved:"
screenshot=$(ls "$captures"/glimmerletterkite-*.png 2>/dev/null | head -n 1)
check "Ctrl+F5: a PNG in the Pictures folder's Glimmerletterkite ($screenshot)" test -s "$screenshot"
check "  of the text screen at 1440x1080" \
  test "$(identify -format '%wx%h' "$screenshot" 2>/dev/null)" = 1440x1080
check "  with the light green title" has_colour "$screenshot" 486x43+540+0 55FF55
# The title confirming the screenshot says what the program does again.
title_says_what_it_does() { [[ "$(window_title)" == 'Glimmerletterkite — '* ]] && ! title_has "saved:"; }
wait_until 10 title_says_what_it_does
# Frame 3 lasts 700 ms from 3.5 s after the key is read (at the clock's next tick), and
# shows once. Shots follow one another from the key on, each compared with the replay
# tool's frame in the background, until one is the same or 12 s have passed: a busy
# machine slows the comparisons, not the shots.
is_frame3() {
  convert "$1" -sample 640x480 "$1-640.png" 2>/dev/null &&
    [ "$(compare -metric AE "$1-640.png" "$out/frame3.png" null: 2>&1)" = 0 ]
}
rm -f "$out"/welcome-*.png "$out/frame3-seen"
xdotool key --window "$window" 6 2>/dev/null
deadline=$(($(date +%s%N) + 12000000000))
comparisons=()
shots=0
while [ ! -e "$out/frame3-seen" ] && [ "$(date +%s%N)" -lt "$deadline" ]; do
  shots=$((shots + 1))
  shot "welcome-$shots"
  (is_frame3 "$out/welcome-$shots.png" && touch "$out/frame3-seen") &
  comparisons+=($!)
done
wait "${comparisons[@]}"
check "key 6: frame 3's Welcome, pixel for pixel the Linux replay tool's ($shots shots)" \
  test -e "$out/frame3-seen"
"$x11_close" Glimmerletterkite
wait_for_exit
check "closing the window ends with 0 (got $code)" test "$code" = 0

# 2. Sound on (key 0) and the saucer (key 8): its 1400 Hz tone, through SDL's disk driver.
rm -f "$out/sound.raw"
check "window opens with sound to a file" start_program SDL_AUDIODRIVER=disk \
  SDL_DISKAUDIOFILE="$(windows_path "$out/sound.raw")"
wait_until 20 menu_up
xdotool key --window "$window" 0 2>/dev/null
# "Выкл" becomes "Вкл ": the sound field's fourth cell empties.
sound_on() { shot sound-on && ! has_colour "$out/sound-on.png" "$(text_cell 55 9 1)" FF55FF; }
wait_until 10 sound_on
xdotool key --window "$window" 8 2>/dev/null
wait_until 10 graphics_up
sleep 4  # the saucer's tone, at the device's own pace
"$x11_close" Glimmerletterkite
wait_for_exit
check "closing the saucer's window ends with 0 (got $code)" test "$code" = 0
"$tone_check" "$out/sound.raw" 48000 >"$out/tones.txt" 2>&1
echo "sounds (start ms, length ms, Hz):" $(grep -v steepest "$out/tones.txt")
check "the saucer's tone: 1400 Hz for over a second" \
  awk 'NR == 1 { ok = $2 > 1000 && $3 > 1380 && $3 < 1420 } END { exit !ok }' \
  "$out/tones.txt"

# Ctrl+Pause is Ctrl-Break: exit code 255.
check "window opens once more" start_program
wait_until 20 menu_up
xdotool key --window "$window" ctrl+Pause 2>/dev/null
wait_for_exit
check "Ctrl+Pause ends with 255 (got $code)" test "$code" = 255

# 3. The command line, as on Linux: help and version on standard output with 0, a wrong
# option in one line on standard error with 2.
help=$(cd "$app" && timeout 60 wine ./glimmerletterkite.exe --help)
help_code=$?
check "--help: usage with exit 0 (got $help_code)" \
  test "$help_code" -eq 0 -a "$(printf '%s\n' "$help" | head -n 1 | cut -c1-6)" = Usage:
check "  naming no terminal, which the Windows build has not" \
  bash -c "! printf '%s' \"\$1\" | grep -q -- --terminal" _ "$help"
terminal=$(cd "$app" && timeout 60 wine ./glimmerletterkite.exe --terminal 2>&1 >/dev/null)
terminal_code=$?
check "--terminal: exit 1 with a line why (got $terminal_code: $terminal)" \
  test "$terminal_code" -eq 1 -a -n "$terminal"
version=$(cd "$app" && timeout 60 wine ./glimmerletterkite.exe --version)
check "--version names the program ($version)" bash -c "[[ '$version' == 'glimmerletterkite '[0-9]* ]]"
bogus=$(cd "$app" && timeout 60 wine ./glimmerletterkite.exe --bogus 2>&1 >/dev/null)
bogus_code=$?
check "an unknown option: one line and exit 2 (got $bogus_code: $bogus)" \
  test "$bogus_code" -eq 2 -a "$(printf '%s\n' "$bogus" | grep -c .)" -eq 1

# 4. A Russian Windows: Wine's locale Russian (from LC_ALL of the Wine process), and none of
# LANG, LC_ALL or LC_MESSAGES in the program's own environment (cmd takes them out): the
# user's interface language decides, and the program speaks Russian.
in_russian_windows() {  # in_russian_windows ARGS...: the program's stdout and stderr
  (cd "$app" && env -u LANG -u LC_MESSAGES LC_ALL=ru_RU.UTF-8 timeout 60 \
    wine cmd /c "set LC_ALL=&& set LANG=&& set LC_MESSAGES=&& glimmerletterkite.exe $*" 2>&1)
}
# Cyrillic letters are the only characters whose UTF-8 starts with the byte D0 or D1.
has_cyrillic() { printf '%s' "$1" | LC_ALL=C grep -q $'[\xd0\xd1]'; }
ru_help=$(in_russian_windows --help)
check "Russian Windows: --help in Russian ($(printf '%s' "$ru_help" | head -n 1))" \
  bash -c "[[ \"\$1\" == 'Запуск: glimmerletterkite'* ]]" _ "$ru_help"
english_lines=$(printf '%s\n' "$ru_help" | LC_ALL=C grep -E '[A-Za-z]{2,} [a-z]{2,}' |
  LC_ALL=C grep -v $'[\xd0\xd1]')
check "  no line of it English only (${english_lines:0:80})" test -z "$english_lines"
ru_bogus=$(in_russian_windows --bogus)
check "Russian Windows: a wrong option told in Russian ($ru_bogus)" has_cyrillic "$ru_bogus"
ru_version=$(in_russian_windows --version)
check "Russian Windows: --version's licence in Russian" has_cyrillic "$ru_version"
replay_help=$(cd "$app" && env -u LANG -u LC_MESSAGES LC_ALL=ru_RU.UTF-8 timeout 60 \
  wine cmd /c "set LC_ALL=&& set LANG=&& glimmerletterkite-replay.exe --help" 2>&1)
check "Russian Windows: the replay tool's help in Russian" has_cyrillic "$replay_help"
# The zip's README in both languages, as Notepad reads them.
for_notepad() {  # UTF-8 with a byte-order mark, every line ended by CRLF
  [ "$(head -c 3 "$1" | od -An -tx1 | tr -d ' \n')" = efbbbf ] &&
    [ "$(grep -c $'\r$' "$1")" = "$(wc -l <"$1")" ] && iconv -f UTF-8 -t UTF-16 "$1" >/dev/null
}
for readme in README.txt README.ru.txt; do
  check "$readme: UTF-8 with a byte-order mark and CRLF line ends" for_notepad "$app/$readme"
done
check "README.ru.txt is Russian" bash -c "grep -q 'Клавиши в меню' '$app/README.ru.txt'"

# 5. The 32-bit program, where this Wine runs 32-bit programs: its menu opens, and closing
# the window ends it with 0.
zip32=${zip/x86_64/i686}
if [ ! -f "$zip32" ]; then
  echo "skipped the 32-bit program: no $zip32 (./build.sh windows makes it)"
elif [ ! -x /usr/lib/wine/wine ]; then
  echo "skipped the 32-bit program: this Wine runs no 32-bit programs (no wine32; as root:" \
    "dpkg --add-architecture i386 && apt-get update && apt-get install wine32:i386)"
else
  unpack_zip "$zip32" "$out/unpacked32" "$cmake" || { echo "FAIL: cannot unpack $zip32"; exit 1; }
  app=$out/unpacked32/Glimmerletterkite
  program_dir=$app
  check "the 32-bit program's window opens under Wine" start_program
  check "  with its menu" wait_until 20 menu_up menu32
  "$x11_close" Glimmerletterkite
  wait_for_exit
  check "  closing it ends it with 0 (got $code)" test "$code" = 0
fi

echo "$failures failed"
[ "$failures" -eq 0 ]
