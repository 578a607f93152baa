#!/usr/bin/env bash
# The speaker through a real sound server: Debian's PulseAudio with a null sink whose monitor
# is recorded, one server for the window host (SDL's pulseaudio driver, under its own Xvfb)
# and one for the terminal host (ALSA through the pulse plugin, in tmux), both hosts at
# once. Sound on and key 6: 1000 Hz tones of 700 ms with 700 ms silences, no click at a
# tone's edges, no dropout in 20 tones; the servers killed and started again mid-animation,
# and the next tone sounds; back at the menu, each sink suspends within 5 s.
#
# Usage: pulse_test.sh RUN_DIR OUT_DIR WAV_CHECK
# Exits 77 (skipped) when PulseAudio, its ALSA plugin, tmux, Xvfb or xdotool are missing.
set -u
wav_check=$3
. "$(dirname "$0")/pulse_servers.sh"
need_sound_tools
begin_sound "$1" "$2" || exit 1

tones() {  # tones HOST NAME: the tone lines of what was recorded so far
  "$wav_check" "$out/$1-$2.wav" 2>/dev/null | grep '^tone'
}
at_least_tones() {  # at_least_tones N NAME HOST...: whether each recording has N tones
  local n=$1 name=$2 h
  shift 2
  for h in "$@"; do [ "$(tones "$h" "$name" | wc -l)" -ge "$n" ] || return 1; done
}

for h in $hosts; do check "$h: sound server starts" start_server "$h" || exit 1; done
for h in $hosts; do record "$h" animation; done

check "both hosts start" start_hosts
keys 0 6  # sound on, "Welcome"

check "20 tones from each host" wait_until 60 at_least_tones 20 animation $hosts
for h in $hosts; do stop_recording "$h"; done
for h in $hosts; do
  "$wav_check" "$out/$h-animation.wav" >"$out/$h-animation.txt"
  echo "$h host:" $(head -c 1200 "$out/$h-animation.txt")
  # The first 20 whole tones and the silences between them, each within a buffer of 700 ms
  # (SDL's is 43 ms, ALSA's 80 ms): a tone's edge falls in the buffer being filled when the
  # program asks for it, and a busy machine may fill it late. A silence also holds the drawing of the
  # frame's word, which takes the terminal host up to a few tens of milliseconds.
  [ "$h" = terminal ] && buffer=80 longest_silence=780 || buffer=43 longest_silence=725
  check "$h: 1000 Hz, tones and silences of 700 ms, no dropout" awk -v buffer="$buffer" \
    -v longest="$longest_silence" '
    /^tone/ && tones < 20 {
      slack = buffer; tones++
      if ($3 < 700 - slack || $3 > 700 + slack || $4 < 995 || $4 > 1005 || $6 != 0) bad++
    }
    /^silence/ && silences < 19 { silences++; if ($3 < 675 || $3 > longest) bad++ }
    END { exit !(tones == 20 && silences == 19 && bad == 0) }' "$out/$h-animation.txt"
  # A tone starts and stops on its ramps, with no step larger than its wave makes (its
  # low-pass makes 0.204 of a square's 0.5), and no gap inside makes one either.
  check "$h: no step at a tone's edges or inside it larger than the wave's own" awk '
    /^tone/ && tones < 20 { tones++; if ($5 > edge) edge = $5 }
    /^wave_step/ { wave = $2 }
    END {
      print "  steepest at the edges", edge, "in the wave", wave
      exit !(wave > 0 && wave <= 0.21 && edge <= wave * 1.02)
    }' \
    "$out/$h-animation.txt"
done

# The servers killed mid-animation and started again: the next tone sounds.
for h in $hosts; do kill -KILL "${server_pid[$h]}"; wait "${server_pid[$h]}" 2>/dev/null; done
for h in $hosts; do check "$h: sound server starts again" start_server "$h"; done
for h in $hosts; do record "$h" restarted; done
check "the next tones sound after the restart" wait_until 10 at_least_tones 2 restarted $hosts
for h in $hosts; do
  stop_recording "$h"
  echo "$h host after the restart:" $(tones "$h" restarted)
  check "$h: 1000 Hz after the restart" bash -c "'$wav_check' '$out/$h-restarted.wav' |
    awk '/^tone/ && \$4 > 995 && \$4 < 1005 { ok = 1 } END { exit !ok }'"
done

# Back at the menu (the key is seen at a frame's end), with nothing recording: each sink
# suspends once its host has closed its stream.
keys x
start=$(date +%s%N)
for h in $hosts; do
  check "$h: the sink suspends within 5 s at the menu" wait_until 7 suspended "$h"
  echo "  $h: suspended $((($(date +%s%N) - start) / 1000000)) ms after the key"
done
for h in $hosts; do
  check "$h: nothing on stderr" test ! -s "$out/$h.err"
done

echo "$failures failed"
[ "$failures" -eq 0 ]
