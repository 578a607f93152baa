# Sourced by the tests that need a display: starts an Xvfb of their own and stops it when
# the test ends.
#
#   start_own_xvfb OUT_DIR FIRST LAST SCREEN   e.g. start_own_xvfb "$out" 90 140 1600x1200x24
#
# takes the first free display number from FIRST to LAST, exports DISPLAY, and sets a trap
# that kills `app_pid` (when set) and the Xvfb at exit. Fails when no display could start.
start_own_xvfb() {
  local out=$1 first=$2 last=$3 screen=$4 n
  DISPLAY=""
  for n in $(seq "$first" "$last"); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 "$screen" -nolisten tcp >"$out/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do
      [ -e "/tmp/.X11-unix/X$n" ] && break
      sleep 0.1
    done
    if kill -0 "$xvfb_pid" 2>/dev/null && [ -e "/tmp/.X11-unix/X$n" ]; then
      DISPLAY=":$n"
      break
    fi
  done
  [ -n "$DISPLAY" ] || { echo "FAIL: no Xvfb display could be started"; return 1; }
  export DISPLAY
  app_pid=""
  trap stop_own_xvfb EXIT
}

stop_own_xvfb() {
  [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null
  kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
}
