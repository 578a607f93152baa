# Sourced by the Wine tests that look at the program's window (on their own Xvfb of
# 1600x1200, where the window opens at 1280x960: text cells of 16 x 38.4 pixels), with
# `out` set to the test's folder.

# find_window: waits up to 15 s for the program's window; sets `window`.
find_window() {
  window=""
  for _ in $(seq 150); do
    window=$(xdotool search --name '^Glimmerletterkite( |$)' 2>/dev/null | head -n 1)
    [ -n "$window" ] && return
    sleep 0.1
  done
  return 1
}
shot() { import -window "$window" "$out/$1.png" 2>/dev/null; }
has_colour() {  # has_colour FILE GEOMETRY HEX: whether the region holds that colour
  convert "$1" -crop "$2" +repage -unique-colors txt:- 2>/dev/null | grep -qi "#$3"
}
text_cell() { echo "$(($3 * 16))x38+$((($1 - 1) * 16))+$((($2 - 1) * 384 / 10))"; }
# The menu is up once its title shows (light green on row 1); a graphics screen once it
# has gone. Wine starting up on a busy machine may take a while.
title_cells=$(text_cell 31 1 27)
menu_up() { shot "${1:-menu}" && has_colour "$out/${1:-menu}.png" "$title_cells" 55FF55; }
graphics_up() { shot graphics && ! has_colour "$out/graphics.png" "$title_cells" 55FF55; }

# wait_for_exit: waits up to 10 s for `app_pid` (a child of the test's shell) to end; sets
# `code` to its exit code.
wait_for_exit() {
  for _ in $(seq 100); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$app_pid" 2>/dev/null; then
    code="still running"
    kill "$app_pid"
  else
    wait "$app_pid"
    code=$?
  fi
  app_pid=""
}

# wine_program_pids: the processes of this Wine prefix that run glimmerletterkite.exe.
wine_program_pids() {
  local p
  for p in $(pgrep -f 'glimmerletterkite\.exe'); do
    tr '\0' '\n' 2>/dev/null <"/proc/$p/environ" | grep -qx "WINEPREFIX=$WINEPREFIX" && echo "$p"
  done
}
no_program_runs() { [ -z "$(wine_program_pids)" ]; }
