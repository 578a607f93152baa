#!/usr/bin/env bash
# Installing and packaging for real. Installs the built tree into a scratch prefix and
# makes the Debian package; checks that every file lands in its place, that the desktop
# entry, the AppStream metadata and the manual page are valid, and that the package's
# dependencies name the packages of the shared libraries the programs use; that the
# Russian help, messages, manual page, menu entry and AppStream text are there; that
# lintian finds nothing to say about the package (signed by a maintainer of the test's
# own, as GLK_MAINTAINER would name one); that the RPM package holds the same files and
# rpmlint finds nothing but the signature a distribution adds. Then starts
# the installed program and the package's unpacked copy by the Exec line of their desktop
# entry, from another directory, under an Xvfb of its own: key 6 must show the gothic
# "Welcome", which only appears when the program found its driver and fonts from its own
# place.
#
# Usage: install_test.sh BUILD_DIR OUT_DIR CMAKE CPACK
# Exits 77 (skipped) when a tool it needs is missing.
set -u
build=$1
out=$2
cmake=$3
cpack=$4
for tool in Xvfb xdotool xprop rsvg-convert convert import identify desktop-file-validate appstreamcli groff \
  dpkg-deb dpkg-shlibdeps readelf man lintian; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
done
rm -rf "$out"
mkdir -p "$out/elsewhere"

. "$(dirname "$0")/support/check.sh"

# Where the window's video module is installed, relative to the prefix (the build says).
video_module_dir() { sed -n 's/^GLK_VIDEO_MODULE_DIR:[A-Z]*=//p' "$build/CMakeCache.txt"; }

# Every file an installed tree holds, relative to its prefix; nothing else belongs there.
expected_files() {
  local font size
  printf '%s\n' bin/glimmerletterkite bin/glimmerletterkite-replay \
    share/glimmerletterkite/EGAVGA.BGI \
    share/doc/glimmerletterkite/HERSHEY-FONTS.txt share/doc/glimmerletterkite/copyright \
    share/man/man6/glimmerletterkite.6.gz share/man/man6/glimmerletterkite-replay.6.gz \
    share/man/ru/man6/glimmerletterkite.6.gz share/man/ru/man6/glimmerletterkite-replay.6.gz \
    share/applications/glimmerletterkite.desktop \
    share/metainfo/org.glimmerletterkite.glimmerletterkite.metainfo.xml \
    share/icons/hicolor/scalable/apps/glimmerletterkite.svg
  for font in TRIP LITT SANS GOTH SCRI SIMP TSCR LCOM EURO; do
    echo "share/glimmerletterkite/$font.CHR"
  done
  for size in 16 32 48 64 128 256; do
    echo "share/icons/hicolor/${size}x$size/apps/glimmerletterkite.png"
  done
  # The window's video module, in a build with video.
  [ -e "$build/run/glimmerletterkite-video.so" ] &&
    echo "$(video_module_dir)/glimmerletterkite-video.so"
}
expected_files | sort >"$out/expected-files"
# The package has its Debian changelog besides.
(expected_files; echo share/doc/glimmerletterkite/changelog.gz) | sort >"$out/expected-package-files"
# The maintainer the test signs its package with.
maintainer="Glimmerletterkite install test <install-test@example.org>"

quietly() {  # quietly LOG COMMAND...: runs it with its output in LOG, shown when it fails
  local log=$1
  shift
  "$@" >"$log" 2>&1 && return 0
  cat "$log"
  return 1
}

same_files() {  # same_files LIST [EXPECTED]: the list holds exactly the expected files
  if diff -u "${2:-$out/expected-files}" "$1" >"$1.diff"; then return 0; fi
  cat "$1.diff"
  return 1
}

# --- A display of our own.
. "$(dirname "$0")/support/own_xvfb.sh"
start_own_xvfb "$out" 1024x768x24 || exit 1

. "$(dirname "$0")/support/x11_window.sh"

# shows_welcome FILE: graphics mode with the gothic "Welcome" in light magenta at the top
# left, not the menu (whose title is light green). The word in gothic at size 8 spans 30 to
# 60 per cent of the width and 8 to 20 per cent of the height; the built-in font that
# stands in for a font file not found would draw it far smaller.
shows_welcome() {
  local size w h box bw bh bx by
  size=$(identify -format '%w %h' "$1" 2>/dev/null) || return 1
  read -r w h <<<"$size"
  has_colour "$1" "${w}x$((h / 6))+0+0" 55FF55 && return 1
  box=$(convert "$1" -fill black +opaque '#FF55FF' -format '%@' info: 2>/dev/null)
  [[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
  bw=${BASH_REMATCH[1]} bh=${BASH_REMATCH[2]} bx=${BASH_REMATCH[3]} by=${BASH_REMATCH[4]}
  [ $((bw * 100)) -ge $((w * 30)) ] && [ $((bw * 100)) -le $((w * 60)) ] &&
    [ $((bh * 100)) -ge $((h * 8)) ] && [ $((bh * 100)) -le $((h * 20)) ] &&
    [ $((bx * 10)) -lt "$w" ] && [ $((by * 10)) -lt "$h" ]
}

# window_icons WINDOW: each picture of the window's _NET_WM_ICON as "WxH=svg" when it is the
# project's SVG rendered at that size pixel for pixel, "WxH=other" otherwise, one a line.
window_icons() {
  xprop -id "$1" -notype 32c _NET_WM_ICON | sed 's/^[^=]*= *//' | tr -d ' ' | tr ',' '\n' |
    grep -E '^[0-9]+$' >"$out/icon-numbers.txt"
  local numbers=() at=0 w h
  mapfile -t numbers <"$out/icon-numbers.txt"
  while [ $((at + 1)) -lt ${#numbers[@]} ]; do
    w=${numbers[at]} h=${numbers[at + 1]}
    printf '%s\n' "${numbers[@]:at+2:w*h}" >"$out/icon-$w.txt"
    rsvg-convert -w "$w" -h "$h" "$(dirname "$0")/../packaging/glimmerletterkite.svg" |
      convert png:- -depth 8 rgba:- | od -An -v -tu1 -w4 |
      awk '{ printf "%.0f\n", $4 * 16777216 + $1 * 65536 + $2 * 256 + $3 }' >"$out/svg-$w.txt"
    if cmp -s "$out/icon-$w.txt" "$out/svg-$w.txt"; then echo "${w}x$h=svg"; else echo "${w}x$h=other"; fi
    at=$((at + 2 + w * h))
  done
}

# run_entry PREFIX NAME: starts the Exec line of PREFIX's desktop entry from another
# directory, with PREFIX/bin first on the PATH as a menu would find it, presses 6 and waits
# for "Welcome" (frame 3, about 4 s after the key is read at the next clock tick).
title_says() { [[ "$(xdotool getwindowname "$1" 2>/dev/null)" == *"$2"* ]]; }
has_video() { ls "$1"/Pictures/Glimmerletterkite/*.mp4 >/dev/null 2>&1; }
run_entry() {
  local prefix=$1 name=$2 exec_line window="" exe seen=no
  exec_line=$(sed -n 's/^Exec=//p' "$prefix/share/applications/glimmerletterkite.desktop" | head -n 1)
  exec_line=$(printf '%s' "$exec_line" | sed 's/ *%[fFuUdDnNickvm]//g')
  check "$name: desktop entry has an Exec line ($exec_line)" test -n "$exec_line"
  # Its pictures folder (a video's) under the test's own home.
  rm -rf "$out/home-$name"
  mkdir -p "$out/home-$name"
  (cd "$out/elsewhere" && HOME="$out/home-$name" XDG_CONFIG_HOME="$out/home-$name/.config" \
    PATH="$prefix/bin:$PATH" exec sh -c "exec $exec_line") >"$out/$name.log" 2>&1 &
  app_pid=$!
  find_window "$app_pid"
  check "$name: window opens" test -n "$window"
  exe=$(readlink "/proc/$app_pid/exe")
  check "$name: the program started is $prefix/bin/glimmerletterkite ($exe)" \
    test "$exe" = "$prefix/bin/glimmerletterkite"
  if [ -n "$window" ]; then
    window_icons "$window" >"$out/$name-icons.txt"
    check "$name: the window's icon (_NET_WM_ICON): $(tr '\n' ' ' <"$out/$name-icons.txt")" \
      test "$(tr '\n' ' ' <"$out/$name-icons.txt")" = "32x32=svg 48x48=svg 64x64=svg "
    local class entry_class
    class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*= "\([^"]*\)", "\([^"]*\)"$/\2/p')
    entry_class=$(sed -n 's/^StartupWMClass=//p' "$prefix/share/applications/glimmerletterkite.desktop")
    check "$name: the window's WM_CLASS ($class) is the menu entry's StartupWMClass" \
      test -n "$class" -a "$class" = "$entry_class"
    sleep 0.5
    xdotool key --window "$window" 6
    for _ in $(seq 60); do
      sleep 0.2
      # A program that ended (as it does when graphics cannot open) has no window to take;
      # import would then wait for a click.
      kill -0 "$app_pid" 2>/dev/null || break
      timeout 10 import -window "$window" "$out/$name-shot.png" 2>/dev/null || continue
      if shows_welcome "$out/$name-shot.png"; then
        seen=yes
        mv "$out/$name-shot.png" "$out/$name-welcome.png"
        break
      fi
    done
  fi
  check "$name: key 6 shows Welcome in light magenta, from $out/elsewhere" test "$seen" = yes
  # The video module found from the program's own place: a video starts and is saved.
  if [ -n "$window" ] && [ -e "$prefix/$(video_module_dir)/glimmerletterkite-video.so" ]; then
    xdotool key --window "$window" ctrl+shift+F7
    check "$name: Ctrl+Shift+F7 records a video" wait_until 10 title_says "$window" Ctrl+Shift+F7
    xdotool key --window "$window" ctrl+shift+F7
    check "$name: the video is saved ($(xdotool getwindowname "$window"))" \
      wait_until 10 has_video "$out/home-$name"
  fi
  kill "$app_pid" 2>/dev/null
  wait "$app_pid" 2>/dev/null
  app_pid=""
}

# Cyrillic letters: two bytes in UTF-8, led by 0xD0 or 0xD1 (bytes, whatever the locale).
cyrillic=$'[\xd0\xd1][\x80-\xbf]'
has_cyrillic() { LC_ALL=C grep -q "$cyrillic" "$@"; }

# check_languages PREFIX NAME: the programs' version and licence, and everything around
# them in Russian as well as in English.
check_languages() {
  local prefix=$1 name=$2 bin=$1/bin/glimmerletterkite page program status option unlisted=""
  local desktop=$1/share/applications/glimmerletterkite.desktop
  local metainfo=$1/share/metainfo/org.glimmerletterkite.glimmerletterkite.metainfo.xml
  for program in glimmerletterkite glimmerletterkite-replay; do
    env LC_ALL= LC_MESSAGES= LANG=en_US.UTF-8 "$prefix/bin/$program" --version \
      >"$out/$name-$program-version"
    check "$name: $program --version gives the version, then the licence" \
      test "$(head -n 1 "$out/$name-$program-version")" = "$program $version" -a \
      -n "$(sed -n '2{/MIT/p}' "$out/$name-$program-version")"
  done
  # The locale's language: LC_ALL over LC_MESSAGES over LANG.
  env LC_ALL= LC_MESSAGES= LANG=ru_RU.UTF-8 "$bin" --help >"$out/$name-help-ru.txt"
  env LC_ALL=C LC_MESSAGES= LANG=ru_RU.UTF-8 "$bin" --help >"$out/$name-help-c.txt"
  env LC_ALL= LC_MESSAGES=ru_RU.UTF-8 LANG=en_GB.UTF-8 "$bin" --version >"$out/$name-version-ru.txt"
  check "$name: --help in Russian when LANG says ru" grep -q '^Параметры:' "$out/$name-help-ru.txt"
  check "$name: --help in English when LC_ALL=C overrides LANG" \
    grep -q '^Options:' "$out/$name-help-c.txt"
  check "$name: --version's licence line in Russian when LC_MESSAGES says ru" \
    has_cyrillic "$out/$name-version-ru.txt"
  env LC_ALL= LC_MESSAGES= LANG=ru_RU.UTF-8 "$bin" --bogus 2>"$out/$name-bogus-ru.txt"
  status=$?
  check "$name: a wrong option is said in Russian, with exit code 2 ($status)" \
    test "$status" -eq 2 -a -n "$(grep -- '«--bogus»' "$out/$name-bogus-ru.txt")"
  (cd "$out/elsewhere" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER LC_ALL= \
    LC_MESSAGES= LANG=ru_RU.UTF-8 "$bin" </dev/null >/dev/null 2>"$out/$name-nowhere-ru.txt")
  status=$?
  check "$name: no display and no terminal said in Russian, with exit code 1 ($status)" \
    test "$status" -eq 1 -a -n "$(grep 'нет дисплея' "$out/$name-nowhere-ru.txt")"
  (cd "$out/elsewhere" && env TERM=xterm LC_ALL= LC_MESSAGES= LANG=ru_RU.UTF-8 "$bin" --terminal \
    </dev/null >/dev/null 2>"$out/$name-noterminal-ru.txt")
  check "$name: no terminal said in Russian" grep -q 'не терминал' "$out/$name-noterminal-ru.txt"
  # The Russian manual pages: made from the English ones, without warnings, shown in
  # Cyrillic by man, and keeping up with the Russian help's options.
  for page in glimmerletterkite glimmerletterkite-replay; do
    zcat "$prefix/share/man/ru/man6/$page.6.gz" >"$out/$name-$page-ru.6"
    check "$name: Russian manual page $page(6) formats without warnings" \
      test -z "$(groff -man -ww -z -Kutf8 -Tutf8 "$out/$name-$page-ru.6" 2>&1)"
    LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$prefix/share/man/ru/man6/$page.6.gz" \
      >"$out/$name-$page-ru.txt" 2>"$out/$name-$page-ru.err"
    check "$name: man -l shows $page(6) in Cyrillic" \
      test -n "$(grep -E '^(ПАРАМЕТРЫ|ОПИСАНИЕ)$' "$out/$name-$page-ru.txt")" -a \
      ! -s "$out/$name-$page-ru.err"
  done
  for option in $(grep -oE -- '--[a-z][a-z-]*' "$out/$name-help-ru.txt" | sort -u); do
    grep -qF -- "$option" "$out/$name-glimmerletterkite-ru.txt" || unlisted+=" $option"
  done
  check "$name: Russian manual page describes every option of the Russian --help" \
    test -z "$unlisted"
  # The menu entry and the AppStream text in both languages.
  for key in Name GenericName Comment Keywords; do
    check "$name: desktop entry has $key and $key[ru]" \
      test -n "$(grep "^$key=" "$desktop")" -a -n "$(grep -F "$key[ru]=" "$desktop")"
  done
  grep -E '^(GenericName|Comment|Keywords)\[ru\]=' "$desktop" >"$out/$name-desktop-ru"
  check "$name: desktop entry's Russian texts are in Cyrillic" \
    test "$(LC_ALL=C grep -c "$cyrillic" "$out/$name-desktop-ru")" = 3
  check "$name: desktop entry's categories are education's" \
    grep -qx 'Categories=Education;ComputerScience;' "$desktop"
  check "$name: AppStream summary in Russian" \
    has_cyrillic <(grep '<summary xml:lang="ru">' "$metainfo")
  check "$name: AppStream description in Russian" \
    has_cyrillic <(grep '<p xml:lang="ru">' "$metainfo")
  check "$name: AppStream release notes of this version, licence MIT" \
    test -n "$(grep "<release version=\"$version\" date=\"[0-9-]*\">" "$metainfo")" -a \
    -n "$(grep '<project_license>MIT</project_license>' "$metainfo")"
  check "$name: copyright file says MIT" grep -qx 'License: MIT' \
    "$prefix/share/doc/glimmerletterkite/copyright"
}

# check_tree PREFIX NAME [EXPECTED]: what an installed tree must hold (the files listed in
# EXPECTED, by default those of an install) and how it must behave.
check_tree() {
  local prefix=$1 name=$2 expected=${3:-$out/expected-files} size png missing
  (cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort) >"$out/$name-files"
  check "$name: exactly the expected files" same_files "$out/$name-files" "$expected"
  check "$name: programs are executable" \
    test -x "$prefix/bin/glimmerletterkite" -a -x "$prefix/bin/glimmerletterkite-replay"
  desktop-file-validate "$prefix/share/applications/glimmerletterkite.desktop" >"$out/$name-desktop.txt" 2>&1
  local status=$?
  cat "$out/$name-desktop.txt"
  check "$name: desktop-file-validate passes" \
    test "$status" -eq 0 -a -z "$(grep -iE 'error|warning' "$out/$name-desktop.txt")"
  check "$name: AppStream metadata, desktop entry and icons validate" \
    appstreamcli validate-tree --no-net "$prefix"
  # Each PNG icon has its size and shows the saucer: bright green pixels (its band and
  # outline) over some 3 to 15 per cent of it, not a blank or a cropped picture.
  missing=""
  for size in 16 32 48 64 128 256; do
    png="$prefix/share/icons/hicolor/${size}x$size/apps/glimmerletterkite.png"
    green=$(convert "$png" -alpha off -fx '(g > 0.7 && r < 0.6 && b < 0.6) ? 1 : 0' \
      -format '%[fx:mean]' info: 2>/dev/null)
    [ "$(identify -format '%wx%h' "$png" 2>/dev/null)" = "${size}x$size" ] &&
      awk -v g="${green:-0}" 'BEGIN { exit !(g > 0.03 && g < 0.15) }' || missing+=" $size"
  done
  check "$name: icons at their sizes show the green saucer (wrong:$missing)" test -z "$missing"
  zcat "$prefix/share/man/man6/glimmerletterkite.6.gz" >"$out/$name-man.6"
  check "$name: manual page formats without warnings" \
    test -z "$(groff -man -ww -z -Tutf8 "$out/$name-man.6" 2>&1)"
  # The manual page must keep up with the options the program itself lists.
  local option unlisted=""
  groff -man -Tutf8 -P-cbou "$out/$name-man.6" 2>/dev/null >"$out/$name-man.txt"
  for option in $("$prefix/bin/glimmerletterkite" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
    grep -qF -- "$option" "$out/$name-man.txt" || unlisted+=" $option"
  done
  check "$name: manual page describes every option of --help (missing:$unlisted)" \
    test -z "$unlisted"
  check_languages "$prefix" "$name"
  # The replay tool finds the data from its own place too: frame 3 of key 6.
  (cd "$out/elsewhere" && "$prefix/bin/glimmerletterkite-replay" --keys 500:6 \
    --png 4600:"$out/$name-replay.png" >"$out/$name-replay.log" 2>&1)
  check "$name: replay tool draws the gothic Welcome from another directory" \
    shows_welcome "$out/$name-replay.png"
  run_entry "$prefix" "$name"
}

# The one version: the project's, which the package and both programs carry.
version=$(sed -n 's/^project(glimmerletterkite VERSION \([0-9.]*\).*/\1/p' \
  "$(dirname "$0")/../CMakeLists.txt")

# --- 1. cmake --install into a scratch prefix.
prefix="$out/prefix"
check "cmake --install into $prefix" \
  quietly "$out/install.log" "$cmake" --install "$build" --prefix "$prefix"
check_tree "$prefix" installed

# --- 2. The Debian package. Without a maintainer cpack stops at once, saying so only.
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$out/no-maintainer" \
  -D CPACK_DEBIAN_PACKAGE_MAINTAINER= >"$out/no-maintainer.log" 2>&1
no_maintainer=$?
check "cpack without a maintainer: fails ($no_maintainer), saying why, packing nothing" \
  bash -c "[ $no_maintainer -ne 0 ] && grep -q 'needs a maintainer' '$out/no-maintainer.log' &&
    ! grep -q 'Problem compressing' '$out/no-maintainer.log' &&
    [ -z \"\$(ls '$out/no-maintainer'/*.deb 2>/dev/null)\" ]"
check "cpack makes a .deb" \
  quietly "$out/cpack.log" "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$out/deb" \
  -D "CPACK_DEBIAN_PACKAGE_MAINTAINER=$maintainer"
deb=$(ls "$out"/deb/*.deb 2>/dev/null | head -n 1)
check "one package: $deb" test -n "$deb"
[ -n "$deb" ] || { echo "$failures failed"; exit 1; }
dpkg-deb -c "$deb" >"$out/deb-contents"
awk '$1 !~ /^d/ { print $6 }' "$out/deb-contents" | sed 's|^\./usr/||' | sort >"$out/deb-files"
check "package holds exactly the expected files under /usr" \
  same_files "$out/deb-files" "$out/expected-package-files"
check "package files belong to root" test -z "$(awk '$2 != "root/root"' "$out/deb-contents")"
check "package programs are executable" test "$(grep -c '^-rwxr-xr-x .* \./usr/bin/' "$out/deb-contents")" -eq 2
dpkg-deb -I "$deb" >"$out/deb-info"
field() { dpkg-deb -f "$deb" "$1"; }
check "package name glimmerletterkite" test "$(field Package)" = glimmerletterkite
check "package version is the program's ($version)" test "$(field Version)" = "$version"
check "package maintainer is the one named at package time" test "$(field Maintainer)" = "$maintainer"
check "package architecture is this machine's" test "$(field Architecture)" = "$(dpkg --print-architecture)"
depends=$(field Depends)
echo "Depends: $depends"
# The package names alone, versions and alternatives aside: ",libc6,libpng16-16,...,".
depends_names=",$(printf '%s' "$depends" | sed 's/([^)]*)//g; s/ //g; s/|/,/g'),"
# Each shared library a program (or the video module) needs must come with a package named
# in Depends.
unlisted=""
for program in bin/glimmerletterkite bin/glimmerletterkite-replay \
  $(cd "$prefix" && ls "$(video_module_dir)"/*.so 2>/dev/null); do
  for lib in $(readelf -d "$prefix/$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    path=$(ldd "$prefix/$program" | awk -v lib="$lib" '$1 == lib { print $3 }')
    owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "/usr$path" 2>/dev/null)
    package=${owner%%:*}
    [[ -n "$package" && "$depends_names" == *",$package,"* ]] || unlisted+=" $lib($package)"
  done
done
check "Depends names the package of every shared library used (missing:$unlisted)" \
  test -z "$unlisted"

# Nothing for lintian to say: no error, warning, information or pedantic tag. (Its one
# line when run as root, a note of its own, is not about the package.)
# A build without Debian's hardening flags (GLK_HARDENED=0: debug, sanitizers) may have
# only the hardening tags.
lintian -EvIL +pedantic "$deb" >"$out/lintian.txt" 2>&1
cat "$out/lintian.txt"
unhardened='^$'
[ "${GLK_HARDENED:-1}" = 1 ] || unhardened='^I: glimmerletterkite: hardening-no-(bindnow|fortify-functions|pie|relro|stackprotector) '
check "lintian -EvIL +pedantic finds nothing" \
  test -z "$(grep -v -e '^running with root privileges is not recommended!$' -e '^N: ' "$out/lintian.txt" | grep -v -E "$unhardened")"

# --- 2b. The RPM package, from the same install: the .deb's files but its Debian changelog,
# the maintainer as its packager and in its changelog, and nothing for rpmlint to say but
# the signature a distribution adds (no-signature), with these warnings kept: no-url-tag
# (the program has no web page) and no-manual-page-for-binary (rpmlint 2.4 files each
# manual page under its section's number, not its name, so it finds none).
if command -v rpmbuild >/dev/null && command -v rpmlint >/dev/null; then
  check "cpack makes an .rpm" \
    quietly "$out/cpack-rpm.log" "$cpack" -G RPM --config "$build/CPackConfig.cmake" \
    -B "$out/rpm" -D "CPACK_DEBIAN_PACKAGE_MAINTAINER=$maintainer"
  rpm_file=$(ls "$out"/rpm/*.rpm 2>/dev/null | head -n 1)
  rpm -qlp "$rpm_file" 2>/dev/null >"$out/rpm-all"
  # Files only (the directories it owns are its own: share/glimmerletterkite, its doc).
  rpm -qp --qf '[%{FILEMODES:perms} %{FILENAMES}\n]' "$rpm_file" 2>/dev/null |
    awk '$1 !~ /^d/ { print $2 }' | sed 's|^/usr/||' | sort >"$out/rpm-files"
  grep -v '^share/doc/glimmerletterkite/changelog.gz$' "$out/deb-files" >"$out/deb-files-but-changelog"
  check ".rpm holds the .deb's files, but the Debian changelog" \
    same_files "$out/rpm-files" "$out/deb-files-but-changelog"
  check ".rpm owns no directory of the system's" \
    test -z "$(grep -x -E '/usr(/bin|/share(/applications|/metainfo|/man(/ru)?(/man6)?|/icons(/hicolor(/[^/]+(/apps)?)?)?|/doc)?)?|/usr/lib(/[^/]+-linux-[^/]+)?|/usr/lib/.build-id.*' "$out/rpm-all")"
  check ".rpm's packager is the maintainer" \
    test "$(rpm -qp --qf '%{PACKAGER}' "$rpm_file" 2>/dev/null)" = "$maintainer"
  check ".rpm's changelog: this version, by the maintainer" \
    test "$(rpm -qp --changelog "$rpm_file" 2>/dev/null | head -n 1 | sed 's/^\* [A-Za-z]* [A-Za-z]* [0-9]* [0-9]* //')" = "$maintainer - $version-1"
  rpmlint -c "$(dirname "$0")/rpmlint.toml" "$rpm_file" >"$out/rpmlint.txt" 2>&1
  cat "$out/rpmlint.txt"
  check "rpmlint: no error but no-signature, no warning but no-url-tag and no-manual-page-for-binary" \
    test -z "$(grep -E '^glimmerletterkite\.[^:]*: [EW]: ' "$out/rpmlint.txt" |
      grep -v -E ': (E: no-signature|W: no-url-tag|W: no-manual-page-for-binary glimmerletterkite(-replay)?)$')"
else
  echo "skipped the RPM package: no rpmbuild or rpmlint (Debian packages rpm, rpmlint)"
fi

# --- 3. The package unpacked into a scratch root runs from there.
root="$out/root"
check "dpkg-deb -x into $root" dpkg-deb -x "$deb" "$root"
check_tree "$root/usr" unpacked "$out/expected-package-files"
zcat "$root/usr/share/doc/glimmerletterkite/changelog.gz" >"$out/debian-changelog"
check "Debian changelog: this version first, signed by the package's maintainer" \
  test "$(head -n 1 "$out/debian-changelog")" = "glimmerletterkite ($version) unstable; urgency=medium" \
  -a -n "$(grep -F -- " -- $maintainer  " "$out/debian-changelog")"

echo "$failures failed"
[ "$failures" -eq 0 ]
