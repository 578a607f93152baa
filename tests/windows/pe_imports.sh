# Sourced by the Windows tests: `pe_imports EXE...` prints what the executables import, one
# "dll function" a line (the DLL's name in lower case), sorted, each once.
pe_imports() {
  local exe
  for exe in "$@"; do
    x86_64-w64-mingw32-objdump -p "$exe" | awk '
      /^\tDLL Name:/ { dll = tolower($3); next }
      dll != "" && /^\t[0-9a-f]+\t/ { print dll, $NF; next }
      dll != "" && /^$/ { dll = "" }'
  done | sort -u
}
