#!/usr/bin/env bash
# A sound server that hangs never holds up the program: both hosts (as in pulse_test.sh, each
# on a PulseAudio server of its own) with their servers stopped by SIGSTOP, which takes the
# connection and never answers. The first tone (sound on, key 6) then waits for a server that
# does not answer; meanwhile the program takes its keys (back to the menu), its clock runs and
# the window repaints. The servers go on (SIGCONT): the next tones sound. Stopped again, the
# program still ends at once on its exit keys.
#
# Usage: pulse_hang_test.sh RUN_DIR OUT_DIR WAV_CHECK
# Exits 77 (skipped) when PulseAudio, its ALSA plugin, tmux, Xvfb, xdotool or ImageMagick
# are missing.
set -u
wav_check=$3
. "$(dirname "$0")/pulse_servers.sh"
need_sound_tools import
begin_sound "$1" "$2" || exit 1
# A stopped server takes no SIGTERM until it goes on.
go_on() { local h; for h in $hosts; do kill -CONT "${server_pid[$h]}" 2>/dev/null; done; }
# A host that hangs all the same is ended with the rest.
end_hosts() {
  [ -n "${app_pid:-}" ] && kill -KILL "$app_pid" 2>/dev/null
  local shell
  shell=$(T display-message -p -t terminal '#{pane_pid}' 2>/dev/null) &&
    pkill -KILL -P "$shell" -x glimmerletterkite 2>/dev/null
}
trap 'go_on; end_hosts; stop_all' EXIT
stop_servers() { local h; for h in $hosts; do kill -STOP "${server_pid[$h]}"; done; }
servers_stopped() {
  local h
  for h in $hosts; do [ "$(awk '{ print $3 }' "/proc/${server_pid[$h]}/stat")" = T ] || return 1; done
}

title() {  # title HOST: what the host says it is doing, in its title
  if [ "$1" = window ]; then xdotool getwindowname "$window" 2>/dev/null; else
    T display-message -p -t terminal '#{pane_title}'; fi
}
titles_have() {  # titles_have TEXT: whether both hosts' titles say TEXT
  local h
  for h in $hosts; do [[ "$(title "$h")" == *"$1"* ]] || return 1; done
}
clock_line() { T capture-pane -p -t terminal | sed -n 24p; }
window_picture() { import -window "$window" rgb:- 2>/dev/null | md5sum; }
tones() { "$wav_check" "$out/$1-$2.wav" 2>/dev/null | grep '^tone'; }
at_least_tones() {  # at_least_tones N NAME: whether each host's recording has N tones
  local h
  for h in $hosts; do [ "$(tones "$h" "$2" | wc -l)" -ge "$1" ] || return 1; done
}
terminal_program_ended() {  # the pane runs the `sleep` that follows the program
  [ "$(T display-message -p -t terminal '#{pane_current_command}')" = sleep ]
}

for h in $hosts; do check "$h: sound server starts" start_server "$h" || exit 1; done
check "both hosts start" start_hosts || exit 1
check "both show the menu" wait_until 10 titles_have "Меню"

# 1. Stopped servers: sound on and the word animation, whose first tone opens the device.
stop_servers
check "the servers are stopped" wait_until 5 servers_stopped
keys 0 6
check "stopped server: both hosts start the animation" wait_until 10 titles_have "Слово прыгает"
keys x
check "stopped server: both take the key back to the menu" wait_until 10 titles_have "Меню"
clock_shown() { clock_line | grep -qE '^ {66}[0-9]{1,2}:[0-9]{2}:[0-9]{2}:[0-9]{1,2}'; }
wait_until 3 clock_shown
clock=$(clock_line)
clock_moved() { clock_shown && [ "$(clock_line)" != "$clock" ]; }
check "stopped server: the terminal's clock runs (${clock// /})" wait_until 3 clock_moved
picture=$(window_picture)
picture_changed() { [ "$(window_picture)" != "$picture" ]; }
check "stopped server: the window repaints its clock" wait_until 3 picture_changed

# 2. The servers go on: the next tones sound.
go_on
for h in $hosts; do record "$h" resumed; done
keys 6
check "resumed server: the next tones sound" wait_until 15 at_least_tones 2 resumed
for h in $hosts; do
  stop_recording "$h"
  echo "$h host after the server went on:" $(tones "$h" resumed | head -n 2)
done
keys x
check "resumed server: back to the menu" wait_until 10 titles_have "Меню"

# 3. Stopped again, during a tone: the exit keys end both hosts at once.
keys 6
check "stopped again: the animation" wait_until 10 titles_have "Слово прыгает"
stop_servers
keys x
check "stopped again: back to the menu" wait_until 10 titles_have "Меню"
keys Escape  # Q
check "stopped again: the exit question" wait_until 5 titles_have "Выход?"
start=$(date +%s%N)
keys Escape  # yes
window_ended() { ! kill -0 "$app_pid" 2>/dev/null; }
check "stopped again: the window host ends on its exit keys" wait_until 5 window_ended
if window_ended; then
  echo "  the window host ended $((($(date +%s%N) - start) / 1000000)) ms after the key"
  wait "$app_pid"
  check "stopped again: the window host's exit code is 0" test "$?" -eq 0
fi
check "stopped again: the terminal host ends on its exit keys" wait_until 5 terminal_program_ended
for h in $hosts; do check "$h: nothing on stderr" test ! -s "$out/$h.err"; done

echo "$failures failed"
[ "$failures" -eq 0 ]
