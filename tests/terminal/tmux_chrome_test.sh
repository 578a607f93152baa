#!/usr/bin/env bash
# The terminal host's own chrome in tmux: the title (tmux's pane title) saying what the
# program does and given back afterwards, Ctrl-S as the Pause key, Alt+F12 as fast-forward,
# a pane of 80x24 with one row left out, and Ctrl-Z stopping the program for the shell's job
# control.
#
# Usage: tmux_chrome_test.sh RUN_DIR OUT_DIR
# Exits 77 (skipped) when tmux is missing.
set -u
. "$(dirname "$0")/tmux_server.sh"
tmux_server chrome "$1" "$2"

program="env -u COLORTERM -u TMUX -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER LANG=C.UTF-8 TERM=tmux-256color ./glimmerletterkite --terminal"
# shell NAME ROWS: an interactive shell in session NAME of 80xROWS, its title "before",
# in the program's folder.
shell() {
  T new-session -d -s "$1" -x 80 -y "$2" "cd '$run_dir' && PS1='prompt\$ ' bash --norc --noprofile -i"
  wait_for "$1" 'prompt$' || return 1
  T send-keys -t "$1" "printf '\\033]2;before\\007'; clear" Enter
  wait_title "$1" before
}
title() { T display -p -t "$1" '#{pane_title}'; }
titled() { title "$1" | grep -qF -- "$2"; }
wait_title() { wait_until "${3:-5}" titled "$1" "$2"; }
not_titled() { ! titled "$1" "$2"; }
row() { screen "$1" | sed -n "$2p"; }
on_row() { row "$1" "$2" | grep -qF -- "$3"; }
alternate() { [ "$(T display -p -t "$1" '#{alternate_on}')" = "$2" ]; }

# 1. 80x25: the title says what the screen is, in the program's language, and changes with it.
shell full 25
T send-keys -t full "$program" Enter
check "80x25: menu" wait_for full "Сделайте выбор:"
check "80x25: the title names the menu" wait_title full "Glimmerletterkite — Меню"
check "80x25: no row left out" not_titled full "80×24"
T send-keys -t full e
check "e: the title in English" wait_title full "Glimmerletterkite — Menu: press"
T send-keys -t full h
check "h: the help page in the title" wait_title full "Help: Space starts"
T send-keys -t full x
check "back at the menu" wait_title full "Menu: press"

# 2. Ctrl-S is Pause: "Paused" in the title until the next key, which is swallowed (a
# "q" at the menu would ask to exit).
T send-keys -t full C-s
check "Ctrl-S: Paused in the title" wait_title full "Paused: any key goes on"
T send-keys -t full q
check "the key ends the pause" wait_title full "Glimmerletterkite — Menu"
check "and is swallowed" not_titled full "Paused"
sleep 1.2
check "the swallowed key did nothing" not_titled full "Exit?"

# 3. Alt+F12 turns fast-forward on and, again, off: "»" in the title meanwhile, and key 7's
# 17 s pauses an eighth as long, so that a key pressed there acts within seconds.
T send-keys -t full M-F12
check "Alt+F12: » in the title" wait_title full "Glimmerletterkite — »"
T send-keys -t full 7
check "key 7, fast" wait_title full "Another example"
fast_from=$(date +%s)
T send-keys -t full x
check "key 7 ends within 8 s, not 34" wait_title full "Menu: press" 8
echo "key 7 ended $(($(date +%s) - fast_from)) s after its key"
T send-keys -t full M-F12
check "Alt+F12 again: no » in the title" wait_until 5 not_titled full "»"
check "the title as before" titled full "Glimmerletterkite — Menu"

# 4. Ctrl-Z stops the program as the shell knows it; fg draws everything again.
T send-keys -t full C-z
check "Ctrl-Z: the shell says Stopped" wait_for full "Stopped"
check "Ctrl-Z: the normal screen again" alternate full 0
check "Ctrl-Z: the user's title again" wait_title full before
T send-keys -t full "jobs" Enter
check "jobs lists it as stopped" wait_for full "[1]+  Stopped"
T send-keys -t full "fg" Enter
check "fg: the alternate screen" wait_until 5 alternate full 1
check "fg: the menu drawn again" wait_for full "(H)"
check "fg: the title again" wait_title full "Glimmerletterkite — Menu"
check "fg: the clock again" wait_until 3 on_row full 24 ":"
T send-keys -t full q
check "exit question" wait_for full "Exit (Yes/No) ?" 3
T send-keys -t full y
check "y: the prompt again" wait_for full 'prompt$' 3
check "the user's title given back" wait_title full before

# 5. 80x24: the blank 25th row is left out and the title says so; the menu, the help page,
# the word entry and the exit question all work.
shell short 24
T send-keys -t short "$program" Enter
check "80x24: menu, not the notice" wait_for short "Сделайте выбор:"
check "80x24: the title says a row is left out" wait_title short "80×24: строка 25 не видна"
check "80x24: the title on the first row" on_row short 1 "Glimmerletterkite v2001.10"
check "80x24: the clock on row 24" wait_until 3 on_row short 24 ":"
T send-keys -t short h
check "80x24: help page" wait_title short "Справка"
screen short >"$out/short-help.txt"
check "80x24: help text shown" test "$(grep -c '[^ ]' "$out/short-help.txt")" -gt 5
T send-keys -t short x
check "80x24: menu again" wait_title short "Меню"
T send-keys -t short 1
check "80x24: word entry" wait_for short "Введите слово для вывода:" 3
T send-keys -t short -l "кот"
check "80x24: the word as typed" wait_for short "Введите слово для вывода: кот" 3
T send-keys -t short Escape
check "80x24: Esc, the menu" wait_for short "Сделайте выбор:" 3
T send-keys -t short q
check "80x24: exit question" wait_for short "Выходите (Yes/No) ?" 3
T send-keys -t short n
check "80x24: n, the menu" wait_for short "Сделайте выбор:" 3
# Smaller still: the notice.
T resize-window -t short -x 80 -y 23
check "80x23: the notice" wait_for short "нужен терминал не меньше 80×24"
T resize-window -t short -x 80 -y 24
check "80x24 again: the menu" wait_for short "Сделайте выбор:"
T send-keys -t short q
check "80x24: exit question again" wait_for short "Выходите (Yes/No) ?" 3
T send-keys -t short y
check "80x24: the prompt again" wait_for short 'prompt$' 3

echo "$failures failed"
[ "$failures" -eq 0 ]
