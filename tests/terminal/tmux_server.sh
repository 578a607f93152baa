# Sourced by the tmux tests: `tmux_server NAME RUN_DIR OUT_DIR` skips the test (77) where
# tmux is missing, sets `run_dir` and `out` (emptied) as absolute paths, and gives `T`, the
# tmux command of a server of the test's own, which goes when the test ends; `check` and
# `wait_until` (check.sh); and what the tests look at in a session:
#
#   screen SESSION              what its pane shows
#   shows SESSION TEXT          whether the pane shows TEXT
#   wait_for SESSION TEXT [S]   up to S seconds (5) for it to show TEXT
#   program_pid SESSION         the process id of the program the pane's shell started
tmux_server() {
  command -v tmux >/dev/null || { echo "skipped: no tmux"; exit 77; }
  mkdir -p "$3"
  run_dir=$(cd "$2" && pwd)
  out=$(cd "$3" && pwd)
  rm -f "$out"/*
  socket="glk-$1-test-$$"
  trap 'T kill-server 2>/dev/null' EXIT
}
T() { tmux -L "$socket" -f /dev/null "$@"; }
. "$(dirname "${BASH_SOURCE[0]}")/../support/check.sh"
screen() { T capture-pane -p -t "$1"; }
shows() { screen "$1" | grep -qF -- "$2"; }
wait_for() { wait_until "${3:-5}" shows "$1" "$2"; }
program_pid() { pgrep -P "$(T display -p -t "$1" '#{pane_pid}')" glimmerletterk | head -n 1; }
