#!/usr/bin/env bash
# The Windows executables run on Windows 7 SP1 and later: their headers ask for Windows 6.1
# at most (MajorOSystemVersion and MajorSubsystemVersion with their minor numbers), and
# they import only functions of tests/windows/windows7-imports.txt.
#
# Usage: imports_test.sh BUILD_WINDOWS_DIR
# Exits 77 (skipped) when objdump for Windows or the builds (./build.sh windows) are missing.
set -u
build_windows=$1
here=$(dirname "$0")
command -v x86_64-w64-mingw32-objdump >/dev/null || { echo "skipped: no mingw-w64 objdump"; exit 77; }
exes=()
for dir in "$build_windows/run" "$build_windows/i686/run"; do
  for name in glimmerletterkite.exe glimmerletterkite-replay.exe; do
    [ -f "$dir/$name" ] && exes+=("$dir/$name")
  done
done
[ ${#exes[@]} -gt 0 ] || { echo "skipped: no executables in $build_windows (./build.sh windows)"; exit 77; }
. "$here/../support/check.sh"
. "$here/pe_imports.sh"

pe_version() {  # pe_version EXE FIELD (OSystem or Subsystem): "major.minor"
  x86_64-w64-mingw32-objdump -p "$1" |
    awk -v f="$2Version" '$1 == "Major" f { major = $2 } $1 == "Minor" f { minor = $2 }
                          END { print major "." minor }'
}
at_most_6_1() { awk -v v="$1" 'BEGIN { split(v, p, "."); exit !(p[1] < 6 || (p[1] == 6 && p[2] <= 1)) }'; }
allowed=$(grep -v '^#' "$here/windows7-imports.txt")
for exe in "${exes[@]}"; do
  name=${exe#"$build_windows"/}
  for field in OSystem Subsystem; do
    v=$(pe_version "$exe" "$field")
    check "$name asks for Windows $v ($field version; 6.1, Windows 7, at most)" at_most_6_1 "$v"
  done
  imports=$(pe_imports "$exe")
  unknown=$(comm -23 <(echo "$imports") <(echo "$allowed" | sort -u) | tr "\n" " ")
  unknown=${unknown% }
  check "$name: $(echo "$imports" | grep -c .) imports, all in windows7-imports.txt (others: ${unknown:-none})" \
    test -z "$unknown"
done
echo "$failures failed"
[ "$failures" -eq 0 ]
