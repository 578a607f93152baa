# Sourced by the tests that need a display: starts an Xvfb of their own and stops it when
# the test ends.
#
#   start_own_xvfb OUT_DIR SCREEN   e.g. start_own_xvfb "$out" 1600x1200x24
#
# exports DISPLAY, and sets a trap that kills `app_pid` (when set) and the Xvfb at exit.
# Xvfb picks the display number itself (-displayfd) and writes it once it takes clients:
# it claims a number by creating that display's sockets, so tests starting at once never
# share one. Fails when no display could start.
start_own_xvfb() {
  local out=$1 screen=$2 n=""
  DISPLAY=""
  rm -f "$out/xvfb.display"
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$out/xvfb.display" \
    >"$out/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 200); do
    # The number arrives with a newline; until then the file may hold part of it.
    n=$(sed -n '1{/^[0-9][0-9]*$/p}' "$out/xvfb.display" 2>/dev/null)
    [ -n "$n" ] && [ "$(tail -c 1 "$out/xvfb.display" | od -An -c | tr -d ' ')" = '\n' ] && break
    n=""
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  [ -n "$n" ] && kill -0 "$xvfb_pid" 2>/dev/null ||
    { echo "FAIL: no Xvfb display could be started"; cat "$out/xvfb.log"; return 1; }
  DISPLAY=":$n"
  export DISPLAY
  app_pid=""
  trap stop_own_xvfb EXIT
}

stop_own_xvfb() {
  [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null
  kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
}
