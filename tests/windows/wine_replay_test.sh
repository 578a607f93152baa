#!/usr/bin/env bash
# The Windows replay tool from the zip under Wine: for three scripts, the same output (text
# dumps, tone log, exit line), exit code and PNG and GIF files, byte for byte, as the Linux
# replay tool's. And both executables need no DLL beyond Windows' own, the program opens no
# console window and the replay tool is a console program.
#
# Usage: wine_replay_test.sh ZIP LINUX_RUN_DIR OUT_DIR WINE_DIR CMAKE
# Exits 77 (skipped) when Wine or the zip (./build.sh windows) is missing.
set -u
zip=$1
linux_run=$2
out=$3
wine_dir=$4
cmake=$5
command -v wine >/dev/null || { echo "skipped: no wine"; exit 77; }
[ -f "$zip" ] || { echo "skipped: no $zip (./build.sh windows makes it)"; exit 77; }
. "$(dirname "$0")/../support/check.sh"
. "$(dirname "$0")/wine_env.sh"
rm -rf "$out"
mkdir -p "$out"
wine_env "$wine_dir" || { echo "FAIL: no Wine prefix"; exit 1; }
unpack_zip "$zip" "$out/unpacked" "$cmake" || { echo "FAIL: cannot unpack $zip"; exit 1; }
app=$out/unpacked/Glimmerletterkite

# Only Windows' own DLLs: the C and C++ run-time, SDL2 and the image libraries are inside.
system_dlls="advapi32 gdi32 imm32 kernel32 msvcrt ole32 oleaut32 setupapi shell32 user32 version winmm"
for exe in glimmerletterkite.exe glimmerletterkite-replay.exe; do
  dlls=$(x86_64-w64-mingw32-objdump -p "$app/$exe" | awk '/DLL Name:/ { print tolower($3) }')
  others=$(for d in $dlls; do [[ " $system_dlls " == *" ${d%.dll} "* ]] || echo "$d"; done)
  check "$exe needs only Windows' DLLs (others: ${others:-none})" test -z "$others"
done
subsystem() { x86_64-w64-mingw32-objdump -p "$app/$1" | awk '/^Subsystem/ { print $3, $4 }'; }
check "glimmerletterkite.exe is a GUI program: no console window ($(subsystem glimmerletterkite.exe))" \
  test "$(subsystem glimmerletterkite.exe)" = "(Windows GUI)"
check "glimmerletterkite-replay.exe is a console program ($(subsystem glimmerletterkite-replay.exe))" \
  test "$(subsystem glimmerletterkite-replay.exe)" = "(Windows CUI)"

# Each script runs in a folder of its own on each side, so the files have the same names in
# the output; the driver and fonts are found beside each tool.
scripts=(
  "--time 9:05:07.03 --keys 1500:6 --text 1200 --png 5600:welcome.png --keys 6000:x
   --keys 9000:q --keys 9500:y"
  "--keys 1000:0 --keys 1500:8 --png 4500:saucer.png --text 1200 --until 6000"
  "--keys 1000:e --keys 2000:3 --keys 3000:Kite{13} --text 2500 --gif 3000-6000:word.gif
   --png 5200:word.png --keys 9000:{break}"
)
n=0
for script in "${scripts[@]}"; do
  n=$((n + 1))
  mkdir -p "$out/linux-$n" "$out/windows-$n"
  # shellcheck disable=SC2086  # the script is words
  (cd "$out/linux-$n" && "$linux_run/glimmerletterkite-replay" $script >stdout 2>stderr)
  linux_code=$?
  # shellcheck disable=SC2086
  (cd "$out/windows-$n" && wine "$app/glimmerletterkite-replay.exe" $script >stdout 2>stderr)
  windows_code=$?
  check "script $n: exit code $windows_code under Wine, $linux_code on Linux" \
    test "$windows_code" = "$linux_code"
  for f in $(cd "$out/linux-$n" && ls); do
    check "script $n: $f the same bytes" cmp "$out/linux-$n/$f" "$out/windows-$n/$f"
  done
  check "script $n: no other files under Wine" \
    test "$(cd "$out/linux-$n" && ls)" = "$(cd "$out/windows-$n" && ls)"
done
# What the comparisons stand on: the scripts did draw and sound.
check "script 1 shows the menu" grep -q "Glimmerletterkite v2001.10" "$out/linux-1/stdout"
check "script 2 sounds the saucer's 1400 Hz" grep -q "on 1400 Hz" "$out/linux-2/stdout"
check "script 3 ends with Ctrl-Break" grep -q "exit code 255" "$out/linux-3/stdout"
for f in linux-1/welcome.png linux-2/saucer.png linux-3/word.png linux-3/word.gif; do
  check "$f made" test -s "$out/$f"
done

echo "$failures failed"
[ "$failures" -eq 0 ]
