#!/usr/bin/env bash
# The replay tool as the README shows it: the menu text with its clock, a PNG of frame 3 of
# the ready example, the exit through the exit question; then its errors, a table of cases.
set -u
cd "$1"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
./glimmerletterkite-replay --time 9:05:07.03 --keys 1500:6 --text 1200 \
  --png 5600:"$out/welcome.png" --keys 6000:x --keys 9000:q --keys 9500:y >"$out/log"
failures=0
expect() {
  if grep -qF -- "$1" "$out/log"; then echo "ok: $1"; else echo "FAIL: $1"; failures=$((failures + 1)); fi
}
expect "                               Glimmerletterkite v2001.10"
expect "                  (0)             Вывод со звуком: Выкл"
expect "                                                                  9:05:08:3"
expect "wrote $out/welcome.png"
expect "exit code 0 at 9500 ms"
[ -s "$out/welcome.png" ] || { echo "FAIL: no picture"; failures=$((failures + 1)); }
# The command line's faults (exit code 2), files that cannot be written and moments after
# the end (exit code 1): each is told in a message of its own.
check() {  # EXIT_CODE MESSAGE ARGUMENT...
  local code=$1 message=$2
  shift 2
  ./glimmerletterkite-replay "$@" >"$out/case" 2>&1
  local got=$?
  if [ "$got" -eq "$code" ] && grep -qF -- "$message" "$out/case"; then
    echo "ok: $*"
  else
    echo "FAIL: $* gave exit code $got, expected $code and \"$message\":"
    tail -n 5 "$out/case" | sed 's/^/    /'
    failures=$((failures + 1))
  fi
}
end=(--keys 500:q --keys 1500:y)  # the program ends at 1500 ms
check 0 "usage: glimmerletterkite-replay [OPTION]..." --help
check 2 "expected MS:VALUE, got nonsense" --keys nonsense
check 2 "unknown argument --gift" --gift 0-1000:x.gif
check 2 "time out of range: 18446744073709551615 (at most 1000000000000 ms)" \
  --keys 18446744073709551615:q
check 2 "time out of range: 1000000000001" --until 1000000000001
check 2 "not a time in milliseconds: -1" --text -1
check 2 "not a time of day: 4294967297:0:0" --time 4294967297:0:0
check 2 "not a time of day: 12:60:00" --time 12:60:00
# The day's last moment is 23:59:59.99: no 24th hour, 60th minute or leap second.
for t in 24:00:00 23:60:00 23:59:60 24:00:00.00; do
  check 2 "not a time of day: $t (HH:MM:SS or HH:MM:SS.hh)" --time "$t"
done
check 0 "exit code 0" --time 23:59:59.99 "${end[@]}"
check 2 "not a key byte: {256}" --keys "500:{256}"
check 2 "a GIF must end after it starts: 3000-3000:$out/x.gif" --gif "3000-3000:$out/x.gif"
check 2 "expected FROM-TO:FILE, got 3000:$out/x.gif" --gif "3000:$out/x.gif"
check 2 "--png needs a file name" --png 1000:
check 1 "cannot write /nonexistent-glk-directory/x.png" --png 1000:/nonexistent-glk-directory/x.png
check 1 "cannot write /dev/full" --png 1000:/dev/full
check 1 "cannot write /nonexistent-glk-directory/x.gif: No such file or directory" \
  --gif 1000-2000:/nonexistent-glk-directory/x.gif
check 1 "cannot write /dev/full: No space left on device" --gif 1000-9000:/dev/full
check 2 "a recording must end after it starts: 3000-2000:$out/x.wav" --wav "3000-2000:$out/x.wav"
check 2 "--wav writes a .wav file, not $out/x.gif" --wav "1000-2000:$out/x.gif"
check 1 "cannot write /nonexistent-glk-directory/x.wav: No such file or directory" \
  --wav 1000-2000:/nonexistent-glk-directory/x.wav
check 1 "the program ended at 1500 ms: $out/late.png (5600 ms) not written" \
  "${end[@]}" --png 5600:"$out/late.png"
check 1 "the program ended at 1500 ms: the text at 5600 ms not printed" "${end[@]}" --text 5600
check 1 "the program ended at 1500 ms: $out/late.gif (1000-3000 ms) not written" \
  "${end[@]}" --gif 1000-3000:"$out/late.gif"
check 1 "the run ended at 2000 ms: $out/late.png (5600 ms) not written" \
  --until 2000 --png 5600:"$out/late.png"
check 1 "the program ended at 1500 ms: $out/late.wav (1000-3000 ms) not written" \
  "${end[@]}" --wav 1000-3000:"$out/late.wav"
for f in late.png late.gif late.wav; do
  [ ! -e "$out/$f" ] || { echo "FAIL: $f was left behind"; failures=$((failures + 1)); }
done
# A GIF of the ready example's first frames: "wrote", and a GIF file.
check 0 "wrote $out/welcome.gif" --keys 500:6 --gif 1000-5000:"$out/welcome.gif"
head -c 6 "$out/welcome.gif" | grep -q GIF89a || { echo "FAIL: no GIF"; failures=$((failures + 1)); }
# A long recording killed by SIGKILL in the middle leaves no file, not even a hidden one.
mkdir "$out/killed"
./glimmerletterkite-replay --keys 500:8 --gif 1000-1000000000000:"$out/killed/long.gif" \
  >/dev/null 2>&1 &
long=$!
writing() { ls -l "/proc/$long/fd" 2>/dev/null | grep -qF -- "$out/killed/"; }
for _ in $(seq 200); do writing && break; sleep 0.05; done
writing || { echo "FAIL: the recording never started"; failures=$((failures + 1)); }
kill -KILL "$long"
wait "$long" 2>/dev/null
left=$(ls -A "$out/killed")
[ -z "$left" ] && echo "ok: a recording killed leaves no file" ||
  { echo "FAIL: a recording killed left: $left"; failures=$((failures + 1)); }
# Where a capture is written under a hidden name naming its writer, a file of a writer
# gone is removed at the next start, that of a running one stays.
sh -c 'exit 0' &
gone=$!
wait "$gone"
touch "$out/killed/.shot.png.glk-$gone-0a1b2c" "$out/killed/.shot.png.glk-$$-0a1b2c"
./glimmerletterkite-replay "${end[@]}" --png 1000:"$out/killed/shot.png" >/dev/null
[ ! -e "$out/killed/.shot.png.glk-$gone-0a1b2c" ] && echo "ok: a dead writer's file removed" ||
  { echo "FAIL: a dead writer's file stayed"; failures=$((failures + 1)); }
[ -e "$out/killed/.shot.png.glk-$$-0a1b2c" ] && echo "ok: a running writer's file kept" ||
  { echo "FAIL: a running writer's file was removed"; failures=$((failures + 1)); }
# A long run on a terminal says how far it is on standard error, in the locale's language,
# on one line written over and erased at its end; with standard error not a terminal,
# nothing. (The saucer to 200000000 ms takes a second or two.)
long_run=(--keys 500:8 --until 200000000)
./glimmerletterkite-replay "${long_run[@]}" >"$out/plain.out" 2>"$out/plain.err"
[ ! -s "$out/plain.err" ] && echo "ok: no progress off a terminal" ||
  { echo "FAIL: progress off a terminal: $(head -c 200 "$out/plain.err")"; failures=$((failures + 1)); }
for case in "C:virtual time " "ru_RU.UTF-8:виртуальное время "; do
  locale=${case%%:*} words=${case#*:}
  LC_ALL=$locale script -qc "./glimmerletterkite-replay ${long_run[*]} >'$out/tty.out'" /dev/null \
    >"$out/tty.err" </dev/null
  # The last line written is erased: blanks between two returns, with nothing after them.
  if grep -qF -- "$words" "$out/tty.err" && grep -q '%)' "$out/tty.err" &&
    [ "$(tail -c 2 "$out/tty.err" | od -An -c | tr -d ' ')" = '\r' ] &&
    tr '\r' '\n' <"$out/tty.err" | tail -n 1 | grep -qx ' *' &&
    cmp -s "$out/plain.out" "$out/tty.out"; then
    echo "ok: progress on a terminal ($locale)"
  else
    echo "FAIL: progress on a terminal ($locale):"
    od -c "$out/tty.err" | tail -n 6 | sed 's/^/    /'
    failures=$((failures + 1))
  fi
done
echo "$failures failed"
[ "$failures" -eq 0 ]
