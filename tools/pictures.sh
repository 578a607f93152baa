#!/usr/bin/env bash
# Makes the pictures worth looking at, from a built tree: every font at sizes 1, 4, 8 and
# 10, and screens and animations of the program replayed on the virtual host.
#
# Usage: tools/pictures.sh OUT_DIR   (after ./build.sh run or ./build.sh test)
set -euo pipefail
out=$(realpath -m "${1:?usage: tools/pictures.sh OUT_DIR}")
mkdir -p "$out"
cd "$(dirname "$0")/../build/run"
./font_sheet "$out"
replay() { ./glimmerletterkite-replay "$@" >/dev/null; }
# The menu and the help page; frame 3 of the ready example ("Welcome" in gothic).
replay --png 1500:"$out/menu.png"
replay --keys 500:h --png 1500:"$out/help.png"
replay --keys 500:6 --png 4600:"$out/welcome-frame3.png"
# The saucer over its stars, in its first frame and after it has flown for a while.
replay --keys 500:8 --png 1700:"$out/saucer-frame1.png" --png 60700:"$out/saucer-frame43.png"
# A random text (the first, at (0, 13) in light magenta) and the second one.
replay --keys 500:7 --png 18100:"$out/random-text-1.png" --png 35100:"$out/random-text-2.png"
# Zoom frames 1, 10 and 20: each frame's text is drawn at its end and stays through the next.
replay --keys 500:9 --png 3100:"$out/zoom-frame1.png" --png 21100:"$out/zoom-frame10.png" \
  --png 41100:"$out/zoom-frame20.png"
# Animations with their exact timing: frames 1 to 8 of the ready example (1400 ms each,
# 700 ms blank and 700 ms with the word; frames 1 and 2 draw in black), and frames 15 to
# 44 of the saucer (1400 ms each), with its first bounce, off the bottom edge, in frame 22.
replay --keys 500:6 --gif 1000-12200:"$out/welcome.gif"
replay --keys 500:8 --gif 20600-62600:"$out/saucer.gif"
echo "pictures in $out"
