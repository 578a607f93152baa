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
run_dir=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
wav_check=$3
for tool in pulseaudio parecord pactl tmux Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
done
compgen -G "/usr/lib/*/alsa-lib/libasound_module_pcm_pulse.so" >/dev/null ||
  { echo "skipped: no ALSA pulse plugin (libasound2-plugins)"; exit 77; }
rm -rf "${out:?}"/*

. "$(dirname "$0")/../support/own_xvfb.sh"
start_own_xvfb "$out" 1024x768x24 || exit 1
. "$(dirname "$0")/../support/check.sh"

hosts="window terminal"
socket="glk-sound-test-$$"
T() { tmux -L "$socket" -f /dev/null "$@"; }
declare -A server_pid recorder_pid
cleanup() {
  T kill-server 2>/dev/null
  for h in $hosts; do
    [ -n "${recorder_pid[$h]:-}" ] && kill "${recorder_pid[$h]}" 2>/dev/null
    [ -n "${server_pid[$h]:-}" ] && kill "${server_pid[$h]}" 2>/dev/null
  done
  stop_own_xvfb
}
trap cleanup EXIT

# What a client of host H's server needs: its runtime folder, no autospawn of a server of
# the user's, and a cookie of its own.
client_env() {
  local dir=$out/$1
  echo "XDG_RUNTIME_DIR=$dir PULSE_RUNTIME_PATH=$dir/pulse PULSE_SERVER=unix:$dir/pulse/native" \
    "PULSE_CLIENTCONFIG=$dir/client.conf PULSE_COOKIE=$dir/cookie"
}
P() { local h=$1; shift; env $(client_env "$h") "$@"; }  # P HOST COMMAND...: as its client

start_server() {  # start_server HOST: its server, until it answers
  local h=$1 dir=$out/$1
  mkdir -p "$dir/pulse" "$dir/home"
  chmod 700 "$dir" "$dir/pulse"
  echo "autospawn = no" >"$dir/client.conf"
  # The sink suspends after a second without a stream playing into it.
  HOME=$dir/home PULSE_STATE_PATH=$dir/state env $(client_env "$h") \
    pulseaudio --daemonize=no -n --use-pid-file=no --exit-idle-time=-1 --disallow-exit \
    --log-target=stderr \
    --load="module-null-sink sink_name=speaker rate=48000 format=float32le channels=1 norewinds=1" \
    --load="module-native-protocol-unix auth-anonymous=1" \
    --load="module-suspend-on-idle timeout=1" >>"$dir/server.log" 2>&1 &
  server_pid[$h]=$!
  wait_until 10 P "$h" pactl info >/dev/null 2>&1
}

record() {  # record HOST NAME: the sink's monitor into HOST-NAME.wav, until stop_recording
  (exec env $(client_env "$1") parecord -d speaker.monitor --format=float32le --rate=48000 --channels=1 \
    --file-format=wav "$out/$1-$2.wav" 2>>"$out/$1/recorder.log") &
  recorder_pid[$1]=$!
}
stop_recording() {  # stop_recording HOST: lets parecord finish its file
  kill -TERM "${recorder_pid[$1]}" 2>/dev/null
  wait "${recorder_pid[$1]}" 2>/dev/null
  recorder_pid[$1]=""
}

tones() {  # tones HOST NAME: the tone lines of what was recorded so far
  "$wav_check" "$out/$1-$2.wav" 2>/dev/null | grep '^tone'
}
at_least_tones() {  # at_least_tones N NAME HOST...: whether each recording has N tones
  local n=$1 name=$2 h
  shift 2
  for h in "$@"; do [ "$(tones "$h" "$name" | wc -l)" -ge "$n" ] || return 1; done
}
suspended() { P "$1" pactl list sinks short | grep -q 'SUSPENDED'; }

for h in $hosts; do check "$h: sound server starts" start_server "$h" || exit 1; done
for h in $hosts; do record "$h" animation; done

# The window host, SDL choosing its driver itself.
(cd "$run_dir" && exec env $(client_env window) ./glimmerletterkite) \
  >"$out/window.log" 2>"$out/window.err" &
app_pid=$!
# The terminal host: no display, and a local session, so that it sounds.
T new-session -d -s terminal -x 80 -y 25 \
  "cd '$run_dir' && env -u DISPLAY -u WAYLAND_DISPLAY -u SSH_CONNECTION -u TMUX $(client_env terminal) LANG=C.UTF-8 TERM=xterm-256color ./glimmerletterkite --terminal 2>'$out/terminal.err'; sleep 600"
window_found() { window=$(xdotool search --onlyvisible --name '^Glimmerletterkite' | head -n 1); [ -n "$window" ]; }
check "window host: window opens" wait_until 10 window_found
terminal_menu() { T capture-pane -p -t terminal | grep -q 'Glimmerletterkite'; }
check "terminal host: menu shown" wait_until 10 terminal_menu
keys() {  # keys KEY...: to both hosts
  xdotool key --window "$window" "$@" 2>/dev/null
  T send-keys -t terminal "$@"
}
keys 0 6  # sound on, "Welcome"

check "20 tones from each host" wait_until 60 at_least_tones 20 animation $hosts
for h in $hosts; do stop_recording "$h"; done
for h in $hosts; do
  "$wav_check" "$out/$h-animation.wav" >"$out/$h-animation.txt"
  echo "$h host:" $(head -c 1200 "$out/$h-animation.txt")
  # The first 20 whole tones and the silences between them; a buffer is 21 ms (SDL) or
  # 20 ms (ALSA's period), the allowance 25 ms.
  check "$h: 1000 Hz, tones and silences of 700 ms, no dropout" awk '
    /^tone/ && tones < 20 { tones++; if ($3 < 675 || $3 > 725 || $4 < 995 || $4 > 1005 || $6 != 0) bad++ }
    /^silence/ && silences < 19 { silences++; if ($3 < 675 || $3 > 725) bad++ }
    END { exit !(tones == 20 && silences == 19 && bad == 0) }' "$out/$h-animation.txt"
  # A tone starts and stops on its ramps, with no step larger than its wave makes.
  check "$h: no step at a tone's edges larger than the wave's own" awk '
    /^tone/ && tones < 20 { tones++; if ($5 > edge) edge = $5 }
    /^wave_step/ { wave = $2 }
    END { print "  steepest at the edges", edge, "in the wave", wave; exit !(wave > 0 && edge <= wave * 1.02) }' \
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
# The servers' CPU over 5 s at the menu: a figure, not a check.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
declare -A before
for h in $hosts; do before[$h]=$(ticks "${server_pid[$h]}"); done
sleep 5
for h in $hosts; do
  echo "  $h: server CPU at the menu $(($(ticks "${server_pid[$h]}") - ${before[$h]})) ticks in 5 s"
done
for h in $hosts; do
  check "$h: nothing on stderr" test ! -s "$out/$h.err"
done

echo "$failures failed"
[ "$failures" -eq 0 ]
