#!/usr/bin/env bash
# Russian where a Russian user looks: with LANG=ru_RU.UTF-8 (and the program's own language
# Russian, as it starts) every sentence the hosts show or print comes in Russian. Each line
# gathered here (a command line's errors, help and version; neither a window nor a terminal;
# the replay tool's help and errors, output that cannot be written included; the window's
# title for a screenshot and a recording, saved and failed; a terminal too small) must hold
# Cyrillic. The translations of po/ru.po must be complete, none fuzzy.
#
# Usage: russian_words_test.sh RUN_DIR OUT_DIR PO_FILE
# The window part is skipped where Xvfb or xdotool is missing, the terminal part where tmux
# is.
set -u
run_dir=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
po=$3
rm -rf "${out:?}"/*
. "$(dirname "$0")/support/check.sh"
# The programs need no such locale installed; bash warns when it is not, and is quietened.
exec 3>&2 2>/dev/null
export LANG=ru_RU.UTF-8
exec 2>&3 3>&-
unset LC_ALL LC_MESSAGES LANGUAGE

# Cyrillic letters are the only characters whose UTF-8 starts with the byte D0 or D1.
has_cyrillic() { printf '%s' "$1" | LC_ALL=C grep -q $'[\xd0\xd1]'; }
russian() {  # russian WHAT TEXT: the text is there and every line of it holds Cyrillic
  local line
  [ -n "$2" ] || { echo "  $1: nothing said"; return 1; }
  while IFS= read -r line; do
    [ -z "$line" ] && continue
    # Lines of options, file names and examples alone (no two English words in a row).
    printf '%s' "$line" | LC_ALL=C grep -qE '[A-Za-z]{2,} [a-z]{2,}' || continue
    has_cyrillic "$line" || { echo "  $1: English line: $line"; return 1; }
  done <<<"$2"
}
not() { ! "$@"; }
# say NAME TEXT: check that TEXT is Russian, the text shown with the check.
say() { check "$1 ($(printf '%s' "$2" | head -n 1))" russian "$1" "$2"; }

# 1. The translations.
stats=$(LC_ALL=C msgfmt --statistics -o /dev/null "$po" 2>&1)
check "po/ru.po: all translated, none fuzzy ($stats)" \
  bash -c "[[ '$stats' =~ ^[0-9]+\ translated\ messages\.$ ]]"

# 2. The program's command line, without a display.
program() { (cd "$run_dir" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$@"); }
say "--help" "$(program ./glimmerletterkite --help)"
say "--version" "$(program ./glimmerletterkite --version | tail -n +2)"
for args in "--bogus" "--window" "--window 0x0"; do
  say "glimmerletterkite $args" "$(program ./glimmerletterkite $args 2>&1 >/dev/null)"
done
both=$(program TERM=dumb ./glimmerletterkite </dev/null 2>&1)
say "neither a window nor a terminal" "$both"
check "  both reasons: the display's and the terminal's" \
  bash -c "[[ \"\$1\" == *DISPLAY*TERM* ]]" _ "$both"
say "--terminal without a terminal" "$(program TERM=xterm ./glimmerletterkite --terminal \
  </dev/null 2>&1 >/dev/null)"

# 3. The replay tool: help, wrong command lines, outputs it cannot make.
replay() { (cd "$run_dir" && ./glimmerletterkite-replay "$@" 2>&1); }
say "replay --help" "$(replay --help)"
say "replay --version" "$(replay --version | tail -n +2)"
for args in "--bogus" "--keys" "--keys 5" "--keys 0:{x}" "--keys 0:{1" "--text 1x" \
  "--text 99999999999999" "--time 25:00:00" "--gif 5-1:a.gif" "--gif 1-5" "--png 5:"; do
  say "replay $args" "$(replay $args | head -n 1)"
done
say "replay --png into a missing folder" "$(replay --png 100:/nonexistent-glk/x.png --until 200 \
  | grep glimmerletterkite-replay:)"
say "replay --gif onto a full disk" "$(replay --gif 100-900:/dev/full --until 1000 \
  | grep glimmerletterkite-replay:)"
say "replay: a text after the program's end" "$(replay --keys 0:q --keys 1500:y --text 9000 \
  | grep glimmerletterkite-replay:)"

# 4. The window: its title through a screenshot and a recording, saved and failed.
window_part() {
  . "$(dirname "$0")/support/own_xvfb.sh"
  . "$(dirname "$0")/support/x11_window.sh"
  start_own_xvfb "$out" 1024x768x24 || return 1
  local home=$out/home
  mkdir -p "$home"
  # A pictures folder so deep that no capture's file name fits in a path beneath it: every
  # write fails with the system's reason, even for root.
  local deep=$home/p
  while [ ${#deep} -lt 4040 ]; do deep=$deep/ddddddddddddddddddddddddddddddddddddddddddddddddd; done
  deep=${deep:0:4040}
  deep=${deep%/}
  mkdir -p "$deep"
  start() {  # start PICTURES_DIR
    (cd "$run_dir" && exec env HOME="$home" XDG_CONFIG_HOME="$home/config" \
      XDG_PICTURES_DIR="$1" SDL_AUDIODRIVER=dummy ./glimmerletterkite --no-sound) \
      >"$out/program.log" 2>&1 &
    app_pid=$!
    find_window "$app_pid"
  }
  # A capture's line is in the title as "Glimmerletterkite: LINE" for two seconds, then
  # what the program does comes back ("Glimmerletterkite — ...").
  confirming() { [[ "$(window_title)" == "Glimmerletterkite: "* ]]; }
  after() {  # after KEY: the title the key brings, once the one before it has gone
    wait_until 10 not confirming
    xdotool key --window "$window" "$1"
    wait_until 5 confirming
    window_title
  }
  start "$home/Pictures" || { echo "FAIL: no window"; return 1; }
  wait_until 10 title_has "Меню"
  say "window: the menu's title" "$(window_title)"
  say "window: a screenshot saved" "$(after ctrl+F5)"
  say "window: a recording started" "$(after ctrl+F7)"
  say "window: a recording saved" "$(after ctrl+F7)"
  kill "$app_pid" 2>/dev/null
  wait "$app_pid" 2>/dev/null
  start "$deep" || { echo "FAIL: no window for the failures"; return 1; }
  wait_until 10 title_has "Меню"
  local failed
  failed=$(after ctrl+F5)
  say "window: a screenshot that cannot be saved" "${failed//"$deep"/DEEP}"
  check "  names the system's reason" bash -c "[[ \"\$1\" == *': '*': '?* ]]" _ "$failed"
  # The recording's file goes unnamed until it is complete: the failure shows at its end.
  after ctrl+F7 >/dev/null
  failed=$(after ctrl+F7)
  say "window: a recording that cannot be saved" "${failed//"$deep"/DEEP}"
  check "  names the system's reason" bash -c "[[ \"\$1\" == *': '*': '?* ]]" _ "$failed"
  kill "$app_pid" 2>/dev/null
  wait "$app_pid" 2>/dev/null
}
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  window_part
else
  echo "skipped: the window (no Xvfb or xdotool)"
fi

# 5. The terminal: too small a terminal gets a notice, in Russian.
if command -v tmux >/dev/null; then
  socket="glk-words-test-$$"
  T() { tmux -L "$socket" -f /dev/null "$@"; }
  T new-session -d -s small -x 60 -y 20 \
    "cd '$run_dir' && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ./glimmerletterkite --no-sound; sleep 600"
  notice() { T capture-pane -p -t small | tr -s ' \n' ' '; }
  notice_up() { [[ "$(notice)" == *80×24* ]]; }
  wait_until 10 notice_up
  say "terminal too small" "$(notice)"
  check "  names 80×24 and this one's size" bash -c "[[ \"\$1\" == *80×24*60×20* ]]" _ "$(notice)"
  T kill-server 2>/dev/null
else
  echo "skipped: the terminal (no tmux)"
fi

echo "$failures failed"
[ "$failures" -eq 0 ]
