#!/usr/bin/env bash
# The window's keys for presenting, for real under Xvfb: Alt+F12 held runs the program fast
# (key 7's first text within 3 s instead of 17, "»" in the title meanwhile, every picture
# still shown in order), Ctrl+F6 records the speaker's sound as a WAV file in the pictures
# folder, and the video key a video with that sound (where the build has its video module
# and ffmpeg is there to read it).
#
# Usage: window_present_test.sh RUN_DIR OUT_DIR X11_CLOSE TONE_CHECK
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
out=$(cd "$out" && pwd)  # HOME goes under it, and the program runs elsewhere
rm -rf "$out"/*.png "$out/home"
mkdir -p "$out/home"
. "$(dirname "$0")/../support/own_xvfb.sh"
start_own_xvfb "$out" 1280x1024x24 || exit 1
. "$(dirname "$0")/../support/check.sh"
. "$(dirname "$0")/../support/x11_window.sh"

# word_frame_tones TONES: whether tone_check's lines TONES are three or four word frames'
# tones: 1000 Hz, 700 ms long, 1400 ms apart. A recording has each tone where the program
# turned it on and off by the real clock, which a fully loaded machine may let it do some
# tens of milliseconds late (one 722 ms tone seen with every core busy), never early.
word_frame_tones() {
  awk '!/steepest/ { n++; if (n <= 3 && ($2 < 680 || $2 > 760)) bad++
                     if (n <= 3 && ($3 < 990 || $3 > 1010)) bad++
                     if (n > 1 && ($1 - prev < 1380 || $1 - prev > 1460)) bad++; prev = $1 }
       END { exit !(n >= 3 && n <= 4 && bad == 0) }' "$1"
}
# The program in Russian, its pictures folder under the test's own home, its sound into a
# file (SDL's disk driver).
start_recording_program() {
  start_program HOME="$out/home" XDG_CONFIG_HOME="$out/home/.config" LANG=ru_RU.UTF-8 \
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/sound.raw" "$@"
}

title_lacks() { [[ "$(window_title)" != *"$1"* ]]; }
# Whether anything but black is shown.
lit() {
  import -window "$window" "$out/$1.png" 2>/dev/null &&
    convert "$out/$1.png" -unique-colors txt:- 2>/dev/null | grep -v '^#' | grep -qvi '#000000'
}
black() { ! lit "$@"; }
ms() { echo $(($(date +%s%N) / 1000000)); }
# passed FROM_MS MS: whether MS milliseconds have passed since FROM_MS.
passed() { [ $(($(ms) - $1)) -ge "$2" ]; }

# 1. Fast-forward: key 7 is black for 17 s, the first text in an eighth of that with
# Alt+F12 held.
check "window opens" start_recording_program
check "menu up" wait_until 10 title_has "Меню"
xdotool key --window "$window" 7
check "key 7 starts" wait_until 10 title_has "Ещё один пример"
started=$(ms)
check "title without » before" title_lacks "»"
wait_until 5 passed "$started" 2500
check "still black 2.5 s into key 7's pause" black plain
xdotool keydown --window "$window" alt+F12
held=$(ms)
check "title shows » while Alt+F12 is held ($(window_title))" wait_until 2 title_has "»"
check "the first text within 3 s with Alt+F12 held" wait_until 3 lit fast
echo "the first text $(($(ms) - held)) ms after Alt+F12 went down"
xdotool keyup --window "$window" alt+F12
check "title as before once released" wait_until 2 title_lacks "»"
check "title still says key 7's screen ($(window_title))" title_has "Ещё один пример"
stop_program

# 2. Ctrl+F6: the sound of three word frames (key 0 sound on, key 6) as a WAV file.
check "window opens again" start_recording_program
check "menu up again" wait_until 10 title_has "Меню"
xdotool key --window "$window" ctrl+F6
check "title says the sound is recorded" wait_until 5 title_has "Идёт запись звука…"
xdotool key --window "$window" 0 6
check "word animation starts" wait_until 10 title_has "Слово прыгает"
animation=$(ms)
# Three frames' tones (at 0, 1.4 and 2.8 s, 700 ms each); the title may come late, so a
# fourth may begin before the recording stops.
wait_until 10 passed "$animation" 3600
xdotool key --window "$window" ctrl+F6
check "title confirms the sound ($(window_title))" wait_until 5 title_has "Звук сохранён: glimmerletterkite-"
stop_program
wav=$(ls "$out/home/Pictures/Glimmerletterkite/"*.wav 2>/dev/null | head -n 1)
check "a WAV file in the pictures folder" test -n "$wav"
check "nothing else left there" test "$(ls -A "$out/home/Pictures/Glimmerletterkite" | wc -l)" -eq 1
check "16-bit mono at 48 kHz" bash -c "file '$wav' | grep -q 'WAVE audio.*16 bit, mono 48000 Hz'"
"$tone_check" "$wav" 48000 >"$out/tones.txt"
echo "sounds (start ms, length ms, Hz):" $(grep -v steepest "$out/tones.txt")
# The recording keeps to the program's calls, not a device's pace: 700 ms tones 1400 ms
# apart (the pitch is counted over the ramps too, so 1000 Hz reads a little lower).
check "three 1000 Hz tones of 700 ms, 1400 ms apart" word_frame_tones "$out/tones.txt"

# 3. Alt+F12 held through key 7's first three texts: the window shows what the replay tool
# shows, picture for picture in the same order. At 640x480 the window's graphics are the
# picture's own pixels, so each screenshot taken meanwhile must be one of the replay
# tool's --png pictures of key 7 (black, then each text), and never an earlier one than
# the screenshot before it.
pictures=(1500 18500 35500 52500)  # key 7 read at 1000 ms: its screen, then a text every 17 s
stills=()
for i in "${!pictures[@]}"; do stills+=(--png "${pictures[i]}:$out/key7-$i.png"); done
(cd "$run_dir" && ./glimmerletterkite-replay --keys 500:7 "${stills[@]}" --until 53000 >/dev/null)
check "the replay tool's pictures of key 7" test -s "$out/key7-3.png"
sums=()
for i in "${!pictures[@]}"; do
  sums[i]=$(convert "$out/key7-$i.png" -depth 8 rgb:- 2>/dev/null | md5sum | cut -c1-32)
done
# Which of the replay tool's pictures the window shows ("none" when none).
showing() {
  local sum i
  sum=$(import -window "$window" -depth 8 rgb:- 2>/dev/null | md5sum | cut -c1-32)
  for i in "${!sums[@]}"; do [ "$sum" = "${sums[i]}" ] && { echo "$i"; return; }; done
  echo none
}
showing_black() { [ "$(showing)" = 0 ]; }
check "window opens at 640x480" start_recording_program --window 640x480
check "menu up for key 7" wait_until 10 title_has "Меню"
xdotool key --window "$window" 7
check "key 7's black screen" wait_until 10 showing_black
xdotool keydown --window "$window" alt+F12
held=$(ms) seen=() last=0 in_order=true
while [ "$last" != 3 ] && ! passed "$held" 20000; do
  now=$(showing)
  [ "$now" = "$last" ] && [ ${#seen[@]} -gt 0 ] || seen+=("$(($(ms) - held)):$now")
  if [ "$now" = none ] || [ "$now" -lt "$last" ]; then
    in_order=false
    import -window "$window" "$out/key7-unexpected.png" 2>/dev/null
    break
  fi
  last=$now
done
xdotool keyup --window "$window" alt+F12
echo "pictures shown (ms after Alt+F12 went down:picture):" "${seen[@]}"
check "every screenshot is the replay tool's, in order" $in_order
every_one() {
  local i
  for i in "${!pictures[@]}"; do [[ " ${seen[*]} " == *":$i "* ]] || return 1; done
}
check "black and each of the three texts shown, the third within 20 s" every_one
stop_program

# 4. The video key: the same word frames as a video with their sound, read back by ffmpeg.
# Ctrl+Shift+F7: X servers keep Ctrl+Alt+F5 (Xvfb too) for switching to a console.
if [ -e "$run_dir/glimmerletterkite-video.so" ] && command -v ffmpeg >/dev/null &&
  command -v ffprobe >/dev/null; then
  folder="$out/home/Pictures/Glimmerletterkite"
  rm -f "$folder"/*
  videos() { ls "$folder"/*.mp4 2>/dev/null; }
  check "window opens for a video" start_recording_program
  check "menu up for the video" wait_until 10 title_has "Меню"
  xdotool key --window "$window" ctrl+shift+F7
  check "title says a video is recorded ($(window_title))" \
    wait_until 10 title_has "идёт запись видео, Ctrl+Shift+F7"
  xdotool key --window "$window" 0 6
  check "word animation starts for the video" wait_until 10 title_has "Слово прыгает"
  animation=$(ms)
  wait_until 10 passed "$animation" 3600
  check "no video under its name while it is recorded" test -z "$(videos)"
  xdotool key --window "$window" ctrl+shift+F7
  check "title confirms the video ($(window_title))" \
    wait_until 10 title_has "Запись сохранена: glimmerletterkite-"
  video=$(videos | head -n 1)
  check "an .mp4 in the pictures folder once stopped" test -n "$video"
  stop_program
  check "nothing else left there" test "$(ls -A "$folder" | wc -l)" -eq 1
  streams=$(ffprobe -v error -show_entries stream=codec_type,codec_name,width,height \
    -of csv=p=0 "$video" | tr '\n' ' ')
  check "H.264 at 640x480 and AAC ($streams)" \
    test "$streams" = "h264,video,640,480 aac,audio "
  errors=$(ffmpeg -v error -i "$video" -fps_mode passthrough -enc_time_base -1 -f null - 2>&1)
  check "decodes without an error${errors:+ ($errors)}" test -z "$errors"
  # The last picture lasts to the end, where the sound ends too.
  duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$video")
  last=$(ffprobe -v error -select_streams v -show_entries packet=pts_time -of csv=p=0 "$video" |
    sort -n | tail -n 1)
  check "pictures up to its end ($last of $duration s), more than the 3.6 s recorded" \
    awk -v l="$last" -v d="$duration" 'BEGIN { exit !(d > 3.6 && d - l < 0.05) }'
  # The square wave's harmonics through AAC would add zero crossings: the fundamental alone.
  ffmpeg -v error -y -i "$video" -map 0:a -af lowpass=2500 -ac 1 -ar 48000 -f f32le \
    "$out/video-sound.raw"
  "$tone_check" "$out/video-sound.raw" 48000 >"$out/tones.txt"
  echo "the video's sounds (start ms, length ms, Hz):" $(grep -v steepest "$out/tones.txt")
  check "the video's sound: three 1000 Hz tones of 700 ms, 1400 ms apart" \
    word_frame_tones "$out/tones.txt"
  # Ended mid-video: closing the window saves it whole; a kill leaves nothing, not even a
  # part under another name (it had none yet).
  rm -f "$folder"/*
  for ending in close kill; do
    check "window opens for a video ended by $ending" start_recording_program
    check "menu up for a video ended by $ending" wait_until 10 title_has "Меню"
    xdotool key --window "$window" ctrl+shift+F7
    check "a video runs before the $ending" wait_until 10 title_has "идёт запись видео"
    if [ $ending = close ]; then
      stop_program
      video=$(videos | head -n 1)
      errors=$(ffmpeg -v error -i "$video" -fps_mode passthrough -enc_time_base -1 -f null - 2>&1)
      check "closed mid-video: saved, and it decodes${errors:+ ($errors)}" \
        test -n "$video" -a -z "$errors"
      rm -f "$folder"/*
    else
      kill -KILL "$app_pid"
      wait "$app_pid" 2>/dev/null
      app_pid=""
      check "killed mid-video: nothing in the pictures folder" test -z "$(ls -A "$folder")"
    fi
  done
else
  echo "no video check: no video module or no ffmpeg"
fi

echo "$failures failed"
[ "$failures" -eq 0 ]
