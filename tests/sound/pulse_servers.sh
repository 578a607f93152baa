# Sourced by the sound test and measurement: a PulseAudio server of their own for each host,
# with a null sink "speaker" whose monitor can be recorded, in OUT/HOST/; the window host
# (on an Xvfb of their own) and the terminal host (in tmux) playing on them.
#
#   need_sound_tools [TOOL...]; begin_sound RUN_DIR OUT_DIR; start_server H; P H COMMAND...;
#   record H NAME; stop_recording H; suspended H; server_ticks H; start_hosts; keys KEY...
hosts="window terminal"
sound_dir=$(dirname "${BASH_SOURCE[0]}")

# need_sound_tools [TOOL...]: ends the script as skipped (77) when PulseAudio, its ALSA
# plugin, tmux, Xvfb, xdotool or one of the TOOLs is missing.
need_sound_tools() {
  local tool
  for tool in pulseaudio parecord pactl tmux Xvfb xdotool "$@"; do
    command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
  done
  compgen -G "/usr/lib/*/alsa-lib/libasound_module_pcm_pulse.so" >/dev/null ||
    { echo "skipped: no ALSA pulse plugin (libasound2-plugins)"; exit 77; }
}

# begin_sound RUN_DIR OUT_DIR: sets `run_dir` and `out` (emptied), starts the Xvfb, and
# stops everything at the script's end.
begin_sound() {
  run_dir=$(cd "$1" && pwd)
  mkdir -p "$2"
  out=$(cd "$2" && pwd)
  rm -rf "${out:?}"/*
  . "$sound_dir/../support/own_xvfb.sh"
  . "$sound_dir/../support/check.sh"
  start_own_xvfb "$out" 1024x768x24 || return 1
  trap stop_all EXIT
}
declare -A server_pid recorder_pid
socket="glk-sound-$$"
T() { tmux -L "$socket" -f /dev/null "$@"; }

# What a client of server H's needs: its runtime folder, no autospawn of a server of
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

suspended() { P "$1" pactl list sinks short | grep -q 'SUSPENDED'; }  # suspended H

server_ticks() {  # server_ticks H: the CPU time its server has used, in clock ticks
  awk '{ print $14 + $15 }' "/proc/${server_pid[$1]}/stat"
}

start_hosts() {  # start_hosts: both hosts, until the window and the menu show
  # The window host, SDL choosing its driver itself.
  (cd "$run_dir" && exec env $(client_env window) ./glimmerletterkite) \
    >"$out/window.log" 2>"$out/window.err" &
  app_pid=$!
  # The terminal host: no display, and a local session, so that it sounds.
  T new-session -d -s terminal -x 80 -y 25 \
    "cd '$run_dir' && env -u DISPLAY -u WAYLAND_DISPLAY -u SSH_CONNECTION -u TMUX $(client_env terminal) LANG=C.UTF-8 TERM=xterm-256color ./glimmerletterkite --terminal 2>'$out/terminal.err'; sleep 600"
  wait_until 10 window_found && wait_until 10 terminal_menu
}
window_found() {
  window=$(xdotool search --onlyvisible --name '^Glimmerletterkite' 2>/dev/null | head -n 1)
  [ -n "$window" ]
}
terminal_menu() { T capture-pane -p -t terminal | grep -q 'Glimmerletterkite'; }

keys() {  # keys KEY...: to both hosts
  xdotool key --window "$window" "$@" 2>/dev/null
  T send-keys -t terminal "$@"
}

stop_all() {  # the hosts, the recorders, the servers and the Xvfb
  local h
  T kill-server 2>/dev/null
  for h in $hosts; do
    [ -n "${recorder_pid[$h]:-}" ] && kill "${recorder_pid[$h]}" 2>/dev/null
    [ -n "${server_pid[$h]:-}" ] && kill "${server_pid[$h]}" 2>/dev/null
  done
  stop_own_xvfb
}
