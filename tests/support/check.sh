# Sourced by the shell tests: `check NAME COMMAND...` runs the command and reports
# "ok: NAME" or "FAIL: NAME", counting the failures in `failures`.
failures=0
check() {
  local name=$1
  shift
  if "$@"; then echo "ok: $name"; else echo "FAIL: $name"; failures=$((failures + 1)); fi
}
