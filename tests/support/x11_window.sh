# Sourced by the tests that drive the program's window on an X display (their own Xvfb,
# own_xvfb.sh) with xdotool and look at it with ImageMagick; after check.sh, whose
# `wait_until` they use. Set `out` (the test's folder) first.
#
#   start_program [VAR=VALUE ...] [OPTION ...]  the program, ${program:-./glimmerletterkite}
#       run by ${launcher:-nothing} (wine) in ${program_dir:-$run_dir} with that environment
#       and those options, its output in $out/program.log and program.err; sets `app_pid`,
#       and `window` once its window shows (up to 20 s)
#   find_window [PID]         up to 20 s for the program's window (that process's, when given)
#   shot NAME, root_shot NAME the window, the whole screen, as $out/NAME.png
#   has_colour FILE GEOMETRY HEX   whether that region of the picture holds the colour
#   window_title, title_has TEXT
#   wait_for_exit             up to 20 s for `app_pid` to end, `code` its exit code (else
#                             "still running", and it is killed); then up to 5 s for the X
#                             server to take its window down, so that the next program's
#                             window is the only one of that name
#   stop_program              closes the window as a window manager would ($x11_close),
#                             and ends the program if it has not ended within 20 s

window_name='^Glimmerletterkite( |$)'

start_program() {
  local vars=()
  while [ $# -gt 0 ] && [[ $1 == *=* && $1 != -* ]]; do
    vars+=("$1")
    shift
  done
  # shellcheck disable=SC2086  # the launcher is a command and its words
  (cd "${program_dir:-$run_dir}" &&
    exec env "${vars[@]}" ${launcher:-} "${program:-./glimmerletterkite}" "$@") \
    >"$out/program.log" 2>"$out/program.err" &
  app_pid=$!
  # Under a launcher the window is another process's: it is found by its name alone.
  if [ -n "${launcher:-}" ]; then find_window; else find_window "$app_pid"; fi
}

window_of() {  # sets `window`; also true once the process PID has ended without one
  if [ -n "${1:-}" ]; then
    window=$(xdotool search --all --pid "$1" --name "$window_name" 2>/dev/null | head -n 1)
    [ -n "$window" ] || ! kill -0 "$1" 2>/dev/null
  else
    window=$(xdotool search --name "$window_name" 2>/dev/null | head -n 1)
    [ -n "$window" ]
  fi
}
find_window() {
  window=""
  wait_until 20 window_of "${1:-}"
  [ -n "$window" ]
}

shot() { import -window "$window" "$out/$1.png" 2>/dev/null; }
root_shot() { import -window root "$out/$1.png" 2>/dev/null; }
has_colour() {
  convert "$1" -crop "$2" +repage -unique-colors txt:- 2>/dev/null | grep -qi "#$3"
}

window_title() { xdotool getwindowname "$window" 2>/dev/null; }
title_has() { [[ "$(window_title)" == *"$1"* ]]; }

program_ended() { ! kill -0 "$app_pid" 2>/dev/null; }
no_program_window() { [ -z "$(xdotool search --name "$window_name" 2>/dev/null)" ]; }
wait_for_exit() {
  if wait_until 20 program_ended; then
    wait "$app_pid"
    code=$?
  else
    code="still running"
    kill "$app_pid" 2>/dev/null
  fi
  app_pid=""
  wait_until 5 no_program_window
}

stop_program() {
  "$x11_close" Glimmerletterkite
  wait_until 20 program_ended
  kill "$app_pid" 2>/dev/null
  wait "$app_pid" 2>/dev/null
  app_pid=""
}
