# Sourced by the shell tests: `check NAME COMMAND...` runs the command and reports
# "ok: NAME" or "FAIL: NAME", counting the failures in `failures`.
failures=0
check() {
  local name=$1
  shift
  if "$@"; then echo "ok: $name"; else echo "FAIL: $name"; failures=$((failures + 1)); fi
}

# `wait_until SECONDS COMMAND...` runs the command every tenth of a second until it
# succeeds (true) or SECONDS have passed (false): a wait for what a test needs to see,
# as short as the machine allows and as long as a slow one needs.
wait_until() {
  local seconds=$1 deadline
  shift
  deadline=$(($(date +%s%N) + seconds * 1000000000))
  until "$@"; do
    [ "$(date +%s%N)" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}
