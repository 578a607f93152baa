#!/usr/bin/env bash
# Measurements, not a test: what the speaker costs a sound server at the menu. Both hosts
# on PulseAudio servers of their own (as in pulse_test.sh), sound on and a few frames of
# key 6, then back at the menu: how long until each sink suspends, and each server's CPU
# over SECONDS at the menu, as a share of one core.
#
# Usage: pulse_measure.sh RUN_DIR OUT_DIR [SECONDS]   (default 30)
set -u
seconds=${3:-30}
. "$(dirname "$0")/pulse_servers.sh"
begin_sound "$1" "$2" || exit 1

for h in $hosts; do start_server "$h" || { echo "no sound server for $h"; exit 1; }; done
start_hosts || { echo "the hosts did not start"; exit 1; }
keys 0 6
playing() { P "$1" pactl list sinks short | grep -q RUNNING; }
for h in $hosts; do wait_until 10 playing "$h" || echo "$h: no tone within 10 s"; done
sleep 4  # a few frames of tones
keys x
start=$(date +%s%N)
declare -A suspended_after
while [ $(($(date +%s%N) - start)) -lt 20000000000 ]; do
  for h in $hosts; do
    [ -z "${suspended_after[$h]:-}" ] && suspended "$h" &&
      suspended_after[$h]=$((($(date +%s%N) - start) / 1000000))
  done
  [ -n "${suspended_after[window]:-}" ] && [ -n "${suspended_after[terminal]:-}" ] && break
  sleep 0.1
done
declare -A before
for h in $hosts; do before[$h]=$(server_ticks "$h"); done
sleep "$seconds"
tick=$(getconf CLK_TCK)
for h in $hosts; do
  used=$(($(server_ticks "$h") - ${before[$h]}))
  when=${suspended_after[$h]:+${suspended_after[$h]} ms after the key}
  echo "$h host: sink suspended ${when:-not within 20 s of the key};" \
    "server CPU at the menu $(awk -v u="$used" -v s="$seconds" -v t="$tick" \
      'BEGIN { printf "%.2f", 100 * u / (s * t) }') % of a core ($used ticks in $seconds s)"
done
