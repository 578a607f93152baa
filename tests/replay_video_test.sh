#!/usr/bin/env bash
# The replay tool's --video clips, read back with ffmpeg and ffprobe: the .mkv's pictures
# are the --png pictures of the same moments byte for byte (the text screen's also the
# --gif's, in the blink phase of their moment) and its sound is the --wav of the same
# stretch sample for sample; the .mp4 and .webm hold a video and a sound stream of
# the codecs and length asked for. Skipped (77) without ffmpeg or ffprobe; registered only
# where the replay tool is built with video.
set -u
cd "$1"
command -v ffmpeg >/dev/null && command -v ffprobe >/dev/null || { echo "no ffmpeg"; exit 77; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
raw() { ffmpeg -v error -i "$1" -map 0:v -fps_mode passthrough -f rawvideo -pix_fmt rgb24 -; }

# Sound on, then the ready example: its frames from 3000 ms on are graphics.
keys=(--keys 500:0 --keys 1500:6)
from=3000 to=12000
./glimmerletterkite-replay "${keys[@]}" --video $from-$to:"$out/c.mkv" \
  --wav $from-$to:"$out/c.wav" --until $to >/dev/null || fail "no mkv"
# The pictures' moments, in ms from the clip's start.
mapfile -t starts < <(ffprobe -v error -select_streams v -show_entries \
  frame=best_effort_timestamp_time -of csv=p=0 "$out/c.mkv" | awk '{ printf "%d\n", $1 * 1000 + 0.5 }')
[ "${#starts[@]}" -ge 10 ] || fail "only ${#starts[@]} pictures in the mkv"
raw "$out/c.mkv" >"$out/frames.rgb"
size=$((640 * 480 * 3))
[ "$(stat -c %s "$out/frames.rgb")" -eq $((size * ${#starts[@]})) ] || fail "frames of another size"
# Each picture against --png in the middle of its time on screen.
pngs=()
for i in "${!starts[@]}"; do
  next=$((i + 1 < ${#starts[@]} ? starts[i + 1] : to - from))
  pngs+=(--png $((from + (starts[i] + next) / 2)):"$out/p$i.png")
done
./glimmerletterkite-replay "${keys[@]}" "${pngs[@]}" --until $to >/dev/null || fail "no pngs"
for i in "${!starts[@]}"; do
  ffmpeg -v error -i "$out/p$i.png" -f rawvideo -pix_fmt rgb24 - >"$out/p$i.rgb"
  tail -c +$((i * size + 1)) "$out/frames.rgb" | head -c $size | cmp -s - "$out/p$i.rgb" ||
    fail "picture $i (from $((from + starts[i])) ms) differs from its --png"
done
# The sound track is the WAV's samples after its 44-byte header.
ffmpeg -v error -i "$out/c.mkv" -map 0:a -f s16le - | cmp -s - <(tail -c +45 "$out/c.wav") ||
  fail "the mkv's sound differs from --wav"
[ "$(stat -c %s "$out/c.wav")" -eq $((44 + (to - from) * 96)) ] || fail "the WAV's length"

# The text screen: the menu, then a wrong key's "Ошибка ввода", which blinks. The clip has
# a picture at every change of the blink phase, each at 640x480 (each cell's ninth dot
# column left out, rows repeated by nearest neighbour). Each picture is, byte for byte,
# the --gif of the middle of its time on screen, which follows the blink the same way; and
# the pictures from moments when the VGA's blink has both the blinking text and the cursor
# on (the first 8 of every 32 frames of its 70.086 Hz display) are the --png of that
# moment, which shows them on, made 4:3 by ffmpeg; from moments when the text is off
# (frames 16 to 31) with the error line up, they are not.
keys=(--keys 500:Z)
from=500 to=3500 error_up=1500
./glimmerletterkite-replay "${keys[@]}" --video $from-$to:"$out/t.mkv" --until $to >/dev/null ||
  fail "no text mkv"
mapfile -t starts < <(ffprobe -v error -select_streams v -show_entries \
  frame=best_effort_timestamp_time -of csv=p=0 "$out/t.mkv" | awk '{ printf "%d\n", $1 * 1000 + 0.5 }')
[ "${#starts[@]}" -ge 20 ] || fail "only ${#starts[@]} pictures in the text mkv"
raw "$out/t.mkv" >"$out/text.rgb"
[ "$(stat -c %s "$out/text.rgb")" -eq $((size * ${#starts[@]})) ] || fail "text frames of another size"
moments=() stills=() on=0 off=0
for i in "${!starts[@]}"; do
  next=$((i + 1 < ${#starts[@]} ? starts[i + 1] : to - from))
  moments[i]=$((from + (starts[i] + next) / 2))
  stills+=(--gif ${moments[i]}-$((moments[i] + 1)):"$out/g$i.gif" --png ${moments[i]}:"$out/t$i.png")
done
./glimmerletterkite-replay "${keys[@]}" "${stills[@]}" --until $to >/dev/null || fail "no gifs"
# The --png's 720x400 dots at 640x480: dot x of a row is dot 9 * (x / 8) + x % 8.
dot='floor(X/8)*9+mod(X,8)'
four_thirds="format=gbrp,geq=r='r($dot,Y)':g='g($dot,Y)':b='b($dot,Y)',crop=640:400:0:0"
four_thirds+=",scale=640:480:flags=neighbor"
for i in "${!starts[@]}"; do
  tail -c +$((i * size + 1)) "$out/text.rgb" | head -c $size >"$out/f.rgb"
  ffmpeg -v error -i "$out/g$i.gif" -frames:v 1 -f rawvideo -pix_fmt rgb24 - | cmp -s - "$out/f.rgb" ||
    fail "text picture $i (from $((from + starts[i])) ms) differs from its --gif"
  frame=$((moments[i] * 70086 / 1000000 % 32))
  if [ $frame -lt 8 ] || { [ $frame -ge 16 ] && [ ${moments[i]} -ge $error_up ]; }; then
    ffmpeg -v error -i "$out/t$i.png" -vf "$four_thirds" -f rawvideo -pix_fmt rgb24 - >"$out/s.rgb"
    if [ $frame -lt 8 ]; then
      on=$((on + 1))
      cmp -s "$out/s.rgb" "$out/f.rgb" || fail "text picture $i (blink on) differs from its --png"
    else
      off=$((off + 1))
      ! cmp -s "$out/s.rgb" "$out/f.rgb" || fail "text picture $i (blink off) is its --png"
    fi
  fi
done
[ $on -ge 5 ] && [ $off -ge 5 ] || fail "$on pictures with the blink on, $off with it off"

# From the menu into graphics, in the containers for playing.
for c in "mp4 h264 aac" "webm vp9 opus"; do
  set -- $c
  f="$out/c.$1"
  ./glimmerletterkite-replay --keys 500:0 --keys 1500:6 --video 1000-11000:"$f" >/dev/null ||
    fail "no $1"
  streams=$(ffprobe -v error -show_entries stream=codec_type,codec_name -of csv=p=0 "$f" | tr '\n' ' ')
  [ "$streams" = "$2,video $3,audio " ] || fail "$1 streams: $streams"
  duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$f")
  awk -v d="$duration" 'BEGIN { exit !(d > 9.95 && d < 10.05) }' || fail "$1 lasts $duration s"
  # The video's last picture starts in the last millisecond (not every container keeps a
  # picture's length); the sound ends at the end.
  last=$(ffprobe -v error -select_streams v -show_entries packet=pts_time -of csv=p=0 "$f" |
    sort -g | tail -n 1)
  awk -v d="$last" 'BEGIN { exit !(d > 9.95 && d < 10.05) }' || fail "$1's last picture at $last s"
  end=$(ffprobe -v error -select_streams a -show_entries packet=pts_time,duration_time \
    -of csv=p=0 "$f" | awk -F, '{ e = $1 + $2; if (e > m) m = e } END { print m }')
  awk -v d="$end" 'BEGIN { exit !(d > 9.95 && d < 10.05) }' || fail "$1's sound ends at $end s"
  errors=$(ffmpeg -v error -i "$f" -fps_mode passthrough -enc_time_base -1 -f null - 2>&1)
  [ -z "$errors" ] || fail "$1 does not decode cleanly: $errors"
done
# The MP4's index comes before its data, for playing while it downloads.
first=$(grep -aobE 'moov|mdat' "$out/c.mp4" | head -n 1 | cut -d: -f2)
[ "$first" = moov ] || fail "the mp4's index is not at the front"

# Faults: an unknown container; a folder that is not there; nothing left behind.
./glimmerletterkite-replay --video 0-1000:"$out/x.avi" 2>"$out/err"
[ $? -eq 2 ] && grep -qF -- "--video writes a .mkv, .mp4 or .webm file, not $out/x.avi" "$out/err" ||
  fail "x.avi: $(cat "$out/err")"
./glimmerletterkite-replay --video 0-1000:/nonexistent-glk-directory/x.mp4 >/dev/null 2>"$out/err"
[ $? -eq 1 ] && grep -qF "cannot write /nonexistent-glk-directory/x.mp4: No such file or directory" \
  "$out/err" || fail "unwritable: $(cat "$out/err")"
./glimmerletterkite-replay --keys 500:q --keys 1500:y --video 1000-3000:"$out/late.webm" \
  >/dev/null 2>&1
[ ! -e "$out/late.webm" ] || fail "an unfinished clip was left behind"
[ "$(find "$out" -name '.*' | wc -l)" -eq 0 ] || fail "hidden files left behind"

[ "$failures" -eq 0 ] && echo "all video checks passed"
exit $((failures > 0))
