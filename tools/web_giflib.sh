#!/usr/bin/env bash
# Fetches giflib's source, Debian's source package with its patches, into DIR/giflib for the
# page's GIF recordings (emscripten has no giflib of its own; the page builds its encoding
# half, hosts/web/CMakeLists.txt). Fetched once: DIR/giflib.version names the version, and a
# later run that finds it asks no package server anything.
#
#   tools/web_giflib.sh DIR
set -euo pipefail
cache=$(realpath -m "$1")
here=$(cd "$(dirname "$0")" && pwd)
if [ -f "$cache/giflib.version" ] && [ -f "$cache/giflib/egif_lib.c" ]; then
  echo "giflib: $(cat "$cache/giflib.version") (fetched before)"
  exit 0
fi
apt_dir=$cache/apt
src_dir=$cache/src
mkdir -p "$src_dir"
source "$here/debian_source.sh"
prepare_apt
fetch giflib
rm -rf "${cache:?}/giflib"
mv "$tree" "$cache/giflib"
rm -rf "${src_dir:?}/giflib"
echo "$version" >"$cache/giflib.version"
echo "giflib: $version (fetched)"
