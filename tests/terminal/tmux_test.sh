#!/usr/bin/env bash
# The terminal host for real: the program in tmux sessions of a tmux server of our own,
# keys sent with send-keys, the screen read with capture-pane and compared with what the
# virtual host shows for the same keys.
#
# Usage: tmux_test.sh RUN_DIR OUT_DIR TMUX_CAPTURE
# Exits 77 (skipped) when tmux is missing.
set -u
. "$(dirname "$0")/tmux_server.sh"
tmux_server terminal "$1" "$2"
capture=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")

# start NAME [ENV=VALUE ...] -- [ARG ...]: the program in session NAME of 80x25, with no
# display in its environment; when it ends, its exit code goes to OUT/NAME.exit and the
# terminal's settings to OUT/NAME.stty.
start() {
  local name=$1 envs="" args=""
  shift
  while [ $# -gt 0 ] && [ "$1" != -- ]; do envs="$envs $1"; shift; done
  [ $# -gt 0 ] && shift
  args="$*"
  T new-session -d -s "$name" -x 80 -y 25 \
    "cd '$run_dir' && env -u COLORTERM -u TMUX -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER LANG=C.UTF-8 $envs ./glimmerletterkite $args; echo \$? > '$out/$name.exit'; stty -a > '$out/$name.stty'; sleep 600"
}
wait_exit() {  # wait_exit SESSION: until the program has ended; prints its exit code
  wait_until 5 test -s "$out/$1.exit"
  cat "$out/$1.exit" 2>/dev/null || echo "still running"
}
restored() {  # restored SESSION: the normal screen, line editing and echo back
  [ "$(T display -p -t "$1" '#{alternate_on}')" = 0 ] &&
    grep -qE '(^| )icanon ' "$out/$1.stty" && grep -qE '(^| )echo ' "$out/$1.stty"
}

# The virtual host's menus for reference, rows and colours, all but row 24 (the clock):
# the first one, and one after a graphics screen (its blanks are in the menu's colour).
reference() {  # reference NAME REPLAY-ARGS...
  local name=$1
  shift
  (cd "$run_dir" && ./glimmerletterkite-replay "$@") >"$out/$name.replay"
  sed -n '2,26p' "$out/$name.replay" | sed '24d' >"$out/$name.text.expected"
  sed -n '/^colours:/,+25p' "$out/$name.replay" | sed -n '2,26p' | sed '24d' \
    >"$out/$name.colours.expected"
}
reference first --text 1200
reference after --keys 1500:6 --keys 5000:x --text 9000
compare_menu() {  # compare_menu SESSION NAME REFERENCE: the screen against the reference
  T capture-pane -p -e -N -t "$1" >"$out/$2.capture"
  "$capture" dump <"$out/$2.capture" >"$out/$2.dump"
  sed -n '1,25p' "$out/$2.dump" | sed '24d' >"$out/$2.text"
  sed -n '/^colours:/,+25p' "$out/$2.dump" | sed -n '2,26p' | sed '24d' >"$out/$2.colours"
  diff "$out/$3.text.expected" "$out/$2.text" >"$out/$2.text.diff" &&
    diff "$out/$3.colours.expected" "$out/$2.colours" >"$out/$2.colours.diff"
}
clock_shown() {  # clock_shown SESSION: row 24 holds the clock at column 67
  screen "$1" | sed -n 24p | grep -qE '^ {66}[0-9]{1,2}:[0-9]{2}:[0-9]{2}:[0-9]{1,2}'
}
wait_clock() { wait_until 3 clock_shown "$1"; }

# 1. The menu, byte for byte and colour for colour, in 24-bit colour and in 16 colours.
start true TERM=xterm-256color COLORTERM=truecolor -- --terminal
start ansi TERM=xterm-256color -- --terminal
for s in true ansi; do
  check "$s: menu shown" wait_for $s "Glimmerletterkite v2001.10"
  check "$s: clock shown" wait_clock $s
done
check "24-bit: rows and colours as on the virtual host" wait_until 3 compare_menu true menu-true first
check "24-bit: colours sent as 24-bit" grep -q '38;2;255;85;255' "$out/menu-true.capture"
check "16 colours: rows and colours as on the virtual host" wait_until 3 compare_menu ansi menu-ansi first
check "16 colours: no 24-bit colour sent" bash -c "! grep -q '38;2;' '$out/menu-ansi.capture'"

# 2. The clock ticks.
clock1=$(screen true | sed -n 24p)
clock_moved() { [ "$(screen true | sed -n 24p)" != "$clock1" ]; }
wait_until 3 clock_moved
clock2=$(screen true | sed -n 24p)
echo "clock: '$clock1' then '$clock2'"
check "clock shows H:MM:SS:hh at column 67" clock_shown true
check "clock ticks" test "$clock1" != "$clock2"

# 3. A Russian word typed as UTF-8 lands as code page 866 and shows after the prompt; a
# lone Esc leads back to the menu.
T send-keys -t ansi 1
check "word entry" wait_for ansi "Введите слово для вывода:"
T send-keys -t ansi -l "Привет"
check "Russian word shown as typed" wait_for ansi "Введите слово для вывода: Привет" 2
T send-keys -t ansi Escape
check "Esc: the menu again" wait_for ansi "Сделайте выбор:" 3

# 3b. A key with no meaning: the error message blinks, redrawn by the host (on, then off).
T send-keys -t ansi a
check "error screen" wait_for ansi "Ошибка ввода" 3
blink_on=0
blink_off=0
for i in $(seq 30); do
  if screen ansi | sed -n 12p | grep -qF "Ошибка ввода"; then
    blink_on=$((blink_on + 1))
  else
    blink_off=$((blink_off + 1))
  fi
  [ "$blink_on" -gt 3 ] && [ "$blink_off" -gt 3 ] && break
  sleep 0.05
done
echo "error message seen $blink_on times, hidden $blink_off times"
check "the error message blinks" test "$blink_on" -gt 3 -a "$blink_off" -gt 3
T send-keys -t ansi x
check "a key: the menu again" wait_for ansi "Сделайте выбор:" 3

# 4. F1 at the exit question: its byte 0 asks again and its scan code is no answer.
T send-keys -t ansi q
check "exit question" wait_for ansi "Выходите (Yes/No) ?" 3
T send-keys -t ansi F1
sleep 0.6
check "F1: still the exit question" wait_for ansi "Выходите (Yes/No) ?" 1
check "F1: still running" test ! -s "$out/ansi.exit"
T send-keys -t ansi n
check "n: the menu again" wait_for ansi "Сделайте выбор:" 3

# 5. Ctrl-C is Ctrl-Break: exit code 255 and the terminal given back, with the last
# screen and its "^C" left on the normal screen.
T send-keys -t ansi C-c
check "Ctrl-C ends with 255 (got $(wait_exit ansi))" test "$(wait_exit ansi)" = 255
check "Ctrl-C: terminal restored" restored ansi
check "Ctrl-C: ^C left on the screen" wait_for ansi "^C" 1

# 6. Key 6 in symbols: frame 3 shows "Welcome" in light magenta where the virtual host's
# picture has it. tmux says its cells are twice as high as wide, as the host assumes when
# it is told nothing.
T send-keys -t true 6
seen=no
for i in $(seq 60); do
  sleep 0.1
  T capture-pane -p -e -N -t true >"$out/word.capture"
  if grep -q '255;85;255' "$out/word.capture" && ! grep -q 'Glimmerletterkite' "$out/word.capture"; then
    seen=yes
    break
  fi
done
check "graphics in symbols: the word in light magenta" test $seen = yes
check "graphics in symbols: in the right cells" \
  bash -c "cd '$run_dir' && '$capture' word 80 25 0 0 <'$out/word.capture'"
cursor() { [ "$(T display -p -t true '#{cursor_flag}')" = "$1" ]; }
check "graphics in symbols: no cursor" cursor 0
T send-keys -t true x
check "a key: the menu again" wait_for true "Glimmerletterkite v2001.10" 3
check "the menu again: the cursor shown again" wait_until 2 cursor 1

# 7. A terminal too small gets a notice; the program runs on and is back whole after.
T resize-window -t true -x 60 -y 20
check "60x20: the notice" wait_for true "нужен терминал не меньше 80×24" 2
T resize-window -t true -x 80 -y 25
check "80x25 again: the menu" wait_for true "Glimmerletterkite v2001.10" 2
check "80x25 again: rows and colours as on the virtual host" \
  wait_until 3 compare_menu true menu-again after

# 8. Idle at the menu: CPU and bytes written (for the record; the bounds are loose, the
# figures are what the host's own measurement reports).
pid=$(program_pid true)
T pipe-pane -t true -o "cat >> '$out/idle.bytes'"
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
t0=$(ticks)
sleep 10
t1=$(ticks)
T pipe-pane -t true
hz=$(getconf CLK_TCK)
bytes=$(stat -c %s "$out/idle.bytes" 2>/dev/null || echo 0)
echo "idle at the menu: $((t1 - t0)) ticks of 1/$hz s in 10 s; $bytes bytes written in 10 s"
check "idle: under 2% of a core" test $(((t1 - t0) * 100)) -lt $((2 * 10 * hz))
check "idle: under 100 bytes a second" test "$bytes" -lt 1000

# 9. SIGTERM: the terminal given back, the program ended by the signal.
kill -TERM "$pid"
check "SIGTERM ends by the signal (got $(wait_exit true))" test "$(wait_exit true)" = 143
check "SIGTERM: terminal restored" restored true

# 10. No graphics: key 7 writes the graphics library's line and waits for a key.
start nographics TERM=xterm-256color -- --terminal --no-graphics
check "no graphics: menu shown" wait_for nographics "Glimmerletterkite v2001.10"
T send-keys -t nographics 7
check "no graphics: key 7's line" wait_for nographics "Graphics hardware not detected" 3
row=$(screen nographics | grep -n "Graphics hardware not detected" | cut -d: -f1)
echo "the line stands on row $row"
T send-keys -t nographics x
check "no graphics: a key, the menu again" wait_for nographics "Сделайте выбор:" 3
T send-keys -t nographics q
wait_for nographics "Выходите" 3
T send-keys -t nographics y
check "y ends with 0 (got $(wait_exit nographics))" test "$(wait_exit nographics)" = 0
check "y: terminal restored" restored nographics

# 11. No display but a terminal: the program runs in the terminal without being asked.
start auto TERM=xterm-256color
check "no display: the menu in the terminal" wait_for auto "Glimmerletterkite v2001.10"
T send-keys -t auto Escape
wait_for auto "Выходите" 3
T send-keys -t auto y
check "no display: Esc, y ends with 0 (got $(wait_exit auto))" test "$(wait_exit auto)" = 0

echo "$failures failed"
[ "$failures" -eq 0 ]
