# Sourced by the Wine tests that look at the program's window (on their own Xvfb of
# 1600x1200, where the window opens at 1280x960: text cells of 16 x 38.4 pixels), with
# `out` set to the test's folder. The window's own helpers (find_window, shot, has_colour,
# wait_for_exit, ...) are the window tests' (tests/support/x11_window.sh).
wine_window_dir=$(dirname "${BASH_SOURCE[0]}")
. "$wine_window_dir/../support/x11_window.sh"
. "$wine_window_dir/../support/check.sh"
. "$wine_window_dir/../support/own_xvfb.sh"
. "$wine_window_dir/wine_env.sh"

# start_window_test WINE_DIR: a fresh `out`, the Wine prefix of WINE_DIR and an Xvfb of the
# test's own; ends the test when either cannot be had.
start_window_test() {
  rm -rf "$out"
  mkdir -p "$out"
  wine_env "$1" || { echo "FAIL: no Wine prefix"; exit 1; }
  start_own_xvfb "$out" 1600x1200x24 || exit 1
}

text_cell() { echo "$(($3 * 16))x38+$((($1 - 1) * 16))+$((($2 - 1) * 384 / 10))"; }
# The menu is up once its title shows (light green on row 1); a graphics screen once it
# has gone. Wine starting up on a busy machine may take a while.
title_cells=$(text_cell 31 1 27)
menu_up() { shot "${1:-menu}" && has_colour "$out/${1:-menu}.png" "$title_cells" 55FF55; }
graphics_up() { shot graphics && ! has_colour "$out/graphics.png" "$title_cells" 55FF55; }

# wine_program_pids: the processes of this Wine prefix that run glimmerletterkite.exe.
wine_program_pids() {
  local p
  for p in $(pgrep -f 'glimmerletterkite\.exe'); do
    tr '\0' '\n' 2>/dev/null <"/proc/$p/environ" | grep -qx "WINEPREFIX=$WINEPREFIX" && echo "$p"
  done
}
no_program_runs() { [ -z "$(wine_program_pids)" ]; }
