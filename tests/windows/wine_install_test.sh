#!/usr/bin/env bash
# The Windows installers under Wine, as a school's IT person deploys them: for the current
# user (no options) and for all users (/ALLUSERS /DESKTOP), each silently (/S). After the
# install: every file in its folder, the Start menu shortcut naming the program, the desktop
# shortcut only when asked, the uninstaller's registry entry with all its values; the
# shortcut started opens the program's menu, and closing its window ends it. After the silent
# uninstall its registry entry names: no file, folder, shortcut or registry key of ours is
# left (the prefix's drive C: listed before and after, the registry searched), and the
# user's screenshots are still there.
#
# Usage: wine_install_test.sh BUILD_WINDOWS_DIR OUT_DIR WINE_DIR X11_CLOSE
# Exits 77 (skipped) when Wine, the installer (./build.sh windows), Xvfb, xdotool or
# ImageMagick are missing. The 32-bit installer runs where Wine runs 32-bit programs
# (wine32); without it, that part says it is skipped.
set -u
build_windows=$1
out=$2
wine_dir=$3
x11_close=$4
for tool in wine Xvfb xdotool convert import; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
done
[ -f "$build_windows/glimmerletterkite-setup-x86_64.exe" ] ||
  { echo "skipped: no $build_windows/glimmerletterkite-setup-x86_64.exe (./build.sh windows)"; exit 77; }
. "$(dirname "$0")/wine_window.sh"
start_window_test "$wine_dir"
drive_c=$WINEPREFIX/drive_c
user_dir=$(dirname "$wine_pictures")
files=(glimmerletterkite.exe glimmerletterkite-replay.exe EGAVGA.BGI HERSHEY-FONTS.txt
  TRIP.CHR LITT.CHR SANS.CHR GOTH.CHR SCRI.CHR SIMP.CHR TSCR.CHR LCOM.CHR EURO.CHR README.txt
  README.ru.txt LICENSE.txt uninstall.exe)
values=(DisplayName DisplayVersion Publisher DisplayIcon UninstallString QuietUninstallString
  InstallLocation EstimatedSize NoModify NoRepair)

# What drive C: holds, but for Windows' own folder and the temporary files.
listing() {
  (cd "$drive_c" && find . -path ./windows -prune -o -path '*/Temp' -prune -o -print) | sort
}
# What the registry says of the program, as Wine keeps it on disk (written out once its
# server has stopped).
registry_mentions() {
  timeout 60 wineserver -w
  grep -hi glimmerletterkite "$WINEPREFIX/system.reg" "$WINEPREFIX/user.reg"
}
# `reg` in the registry's view of the installer's own bits (a 32-bit installer's HKLM keys
# are under WOW6432Node), whichever reg.exe Wine starts.
reg() { wine reg "$@" "/reg:$view"; }
reg_value() {  # reg_value KEY NAME: the value's data, as `reg query` prints it
  reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
    awk -v name="$2" '$1 == name { sub(/^ *[^ ]+ +[^ ]+ +/, ""); print }'
}
lnk_names() { LC_ALL=C grep -qaF "$2" "$1" || strings -el "$1" | grep -qiF "$2"; }

# install ARCH MODE: one installer, for the user or for all users, and its uninstall.
install() {
  local arch=$1 mode=$2 setup=$build_windows/glimmerletterkite-setup-$1.exe options=(/S)
  local dir start_menu desktop key win_dir program_files
  view=64 program_files="Program Files"
  [ "$arch" = x86_64 ] || view=32 program_files="Program Files (x86)"
  if [ "$mode" = all ]; then
    options+=(/ALLUSERS /DESKTOP)
    dir=$drive_c/$program_files/Glimmerletterkite
    win_dir="C:\\$program_files\\Glimmerletterkite"
    start_menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Glimmerletterkite.lnk"
    desktop=$drive_c/users/Public/Desktop/Glimmerletterkite.lnk
    key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Glimmerletterkite'
  else
    dir=$user_dir/AppData/Local/Programs/Glimmerletterkite
    win_dir="C:\\users\\${user_dir##*/}\\AppData\\Local\\Programs\\Glimmerletterkite"
    start_menu="$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Glimmerletterkite.lnk"
    desktop=$user_dir/Desktop/Glimmerletterkite.lnk
    key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Glimmerletterkite'
  fi
  local what="$arch, ${options[*]}"
  [ -f "$setup" ] || { check "$what: $setup made" false; return; }
  # What an interrupted earlier run may have left goes first.
  rm -rf "$dir" "$start_menu" "$desktop"
  rmdir "$user_dir/AppData/Local/Programs" 2>/dev/null
  reg delete "$key" /f >/dev/null 2>&1
  # A screenshot of the user's, which the uninstall leaves where it is.
  mkdir -p "$wine_pictures/Glimmerletterkite"
  echo picture >"$wine_pictures/Glimmerletterkite/glimmerletterkite-$arch-$mode.png"
  listing >"$out/before-$arch-$mode.txt"
  registry_mentions >"$out/registry-before-$arch-$mode.txt"
  wine "$setup" "${options[@]}" >"$out/setup-$arch-$mode.log" 2>&1
  local setup_code=$?
  check "$what: the installer ends with 0 (got $setup_code)" test "$setup_code" = 0
  local missing=() f
  for f in "${files[@]}"; do [ -f "$dir/$f" ] || missing+=("$f"); done
  check "$what: ${#files[@]} files in $win_dir (missing: ${missing[*]:-none})" \
    test ${#missing[@]} = 0
  check "$what: a Start menu shortcut to the program" lnk_names "$start_menu" glimmerletterkite.exe
  if [ "$mode" = all ]; then
    check "$what: a desktop shortcut" test -f "$desktop"
  else
    check "$what: no desktop shortcut unasked" test ! -e "$desktop"
  fi
  local empty=() v
  for v in "${values[@]}"; do [ -n "$(reg_value "$key" "$v")" ] || empty+=("$v"); done
  check "$what: $key has ${values[*]} (missing: ${empty[*]:-none})" test ${#empty[@]} = 0
  check "  whose InstallLocation is $win_dir" test "$(reg_value "$key" InstallLocation)" = "$win_dir"
  local quiet
  quiet=$(reg_value "$key" QuietUninstallString)
  check "  and whose QuietUninstallString is silent ($quiet)" test "${quiet% /S}" != "$quiet"

  # The shortcut, started as Explorer starts it, opens the menu. (`start` ends before the
  # program does: its end is waited for by its process.)
  wine start /unix "$start_menu" >"$out/program-$arch-$mode.log" 2>&1
  check "$what: the shortcut opens the program's window" find_window
  check "$what: the program shows its menu" wait_until 20 menu_up "menu-$arch-$mode"
  "$x11_close" Glimmerletterkite
  check "$what: closing its window ends it" wait_until 15 no_program_runs

  # The uninstall as the registry names it (the uninstaller goes on from a copy of itself
  # in the temporary folder, so what it removes is waited for).
  local uninstaller=${quiet%%\" *}
  uninstaller=${uninstaller#\"}
  # shellcheck disable=SC2086  # the options are words
  wine "$uninstaller" ${quiet#*\" } >"$out/uninstall-$arch-$mode.log" 2>&1
  gone() { [ ! -e "$1" ]; }
  key_gone() { ! reg query "$key" >/dev/null 2>&1; }
  check "$what: the uninstall removes $win_dir" wait_until 30 gone "$dir"
  check "  no Start menu shortcut left" wait_until 10 gone "$start_menu"
  check "  no desktop shortcut left" wait_until 10 gone "$desktop"
  check "  no $key left" wait_until 10 key_gone
  listing >"$out/after-$arch-$mode.txt"
  diff "$out/before-$arch-$mode.txt" "$out/after-$arch-$mode.txt" >"$out/left-$arch-$mode.diff"
  check "  drive C: as it was before the install, the screenshot still there ($(
    grep -c '^[<>]' "$out/left-$arch-$mode.diff") lines differ: left-$arch-$mode.diff)" \
    test ! -s "$out/left-$arch-$mode.diff"
  registry_mentions >"$out/registry-after-$arch-$mode.txt"
  check "  the registry mentions Glimmerletterkite no more than before the install" \
    cmp -s "$out/registry-before-$arch-$mode.txt" "$out/registry-after-$arch-$mode.txt"
  rm -rf "$wine_pictures/Glimmerletterkite"
}

install x86_64 user
install x86_64 all
if [ ! -x /usr/lib/wine/wine ]; then
  echo "skipped the 32-bit installer: this Wine runs no 32-bit programs (no wine32; as root:" \
    "dpkg --add-architecture i386 && apt-get update && apt-get install wine32:i386)"
else
  install i686 user
  install i686 all
fi

echo "$failures failed"
[ "$failures" -eq 0 ]
