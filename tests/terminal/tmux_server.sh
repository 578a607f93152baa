# Sourced by the tmux tests: `tmux_server NAME RUN_DIR OUT_DIR` skips the test (77) where
# tmux is missing, sets `run_dir` and `out` (emptied) as absolute paths, and gives `T`, the
# tmux command of a server of the test's own, which goes when the test ends; and `check`.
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
