#!/usr/bin/env bash
# Builds the libraries the Windows program links (zlib, libpng, giflib, SDL2) for 64-bit
# (ARCH x86_64, the default) or 32-bit (i686) Windows with mingw-w64, from Debian's own
# source packages, into CACHE/prefix.
#
#   tools/windows/build_libraries.sh CACHE [JOBS [ARCH]]
#
# The sources come with `apt-get source`, in an apt configuration of this build's own
# (CACHE/apt, see tools/debian_source.sh), from wherever this machine's packages come from.
#
# Each library is built once: a stamp in CACHE/stamps names the source version and this
# script's own checksum, and a library whose stamp matches is not fetched or built again.
set -euo pipefail
cache=$(realpath -m "$1")
jobs=${2:-2}
export GLK_WINDOWS_ARCH=${3:-x86_64}
here=$(cd "$(dirname "$0")" && pwd)
toolchain=$here/../../cmake/mingw-w64.cmake
host=$GLK_WINDOWS_ARCH-w64-mingw32
prefix=$cache/prefix
apt_dir=$cache/apt
src_dir=$cache/src
stamps=$cache/stamps
script_sum=$( (cat "$0" "$here/../debian_source.sh" "$toolchain" && echo "$host") | sha256sum |
  cut -c1-16)
mkdir -p "$prefix/include" "$prefix/lib" "$src_dir" "$stamps"

# The sources: `prepare_apt` and `fetch` (tools/debian_source.sh).
source "$here/../debian_source.sh"

# build PACKAGE FUNCTION: FUNCTION builds from `tree` into the prefix, unless done already.
build() {
  local package=$1 how=$2 stamp=$stamps/$1
  if [ -f "$stamp" ]; then
    # The version is looked up only when this script changed, so a build with all its
    # libraries made asks no package server anything.
    if grep -q " $script_sum\$" "$stamp"; then
      echo "$package: $(cut -d' ' -f1 "$stamp") (built before)"
      return
    fi
  fi
  prepare_apt
  local start=$SECONDS
  fetch "$package"
  echo "$package: $version: building for Windows"
  "$how"
  echo "$version $script_sum" >"$stamp"
  echo "$package: built in $((SECONDS - start)) s"
  rm -rf "${src_dir:?}/$package"
}

cc=$host-gcc-posix
ar=$host-ar
cflags=(-O2 -g0)

# zlib, libpng and giflib: only each library's own sources, compiled directly (no tools,
# tests or shared library).
compile_into() {  # compile_into LIBRARY DIR NAME... [-- CFLAG...]: DIR/NAME.c into LIBRARY
  local library=$1 dir=$2 objects=() flags=() name
  shift 2
  local names=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do names+=("$1"); shift; done
  [ $# -gt 0 ] && { shift; flags=("$@"); }
  for name in "${names[@]}"; do
    "$cc" "${cflags[@]}" "${flags[@]}" -I"$prefix/include" -I"$dir" -c "$dir/$name.c" \
      -o "$dir/$name.o" &
    objects+=("$dir/$name.o")
    [ "$(jobs -rp | wc -l)" -lt "$jobs" ] || wait -n
  done
  wait
  for name in "${objects[@]}"; do [ -f "$name" ] || { echo "$name not made" >&2; exit 1; }; done
  rm -f "$prefix/lib/$library"
  "$ar" rcs "$prefix/lib/$library" "${objects[@]}"
}

build_zlib() {
  compile_into libz.a "$tree" adler32 compress crc32 deflate gzclose gzlib gzread gzwrite \
    infback inffast inflate inftrees trees uncompr zutil
  cp "$tree/zlib.h" "$tree/zconf.h" "$prefix/include/"
}

build_libpng() {
  cp "$tree/scripts/pnglibconf.h.prebuilt" "$tree/pnglibconf.h"
  compile_into libpng16.a "$tree" png pngerror pngget pngmem pngpread pngread pngrio \
    pngrtran pngrutil pngset pngtrans pngwio pngwrite pngwtran pngwutil
  cp "$tree/png.h" "$tree/pngconf.h" "$tree/pnglibconf.h" "$prefix/include/"
}

build_giflib() {
  compile_into libgif.a "$tree" dgif_lib egif_lib gifalloc gif_err gif_font gif_hash \
    openbsd-reallocarray
  cp "$tree/gif_lib.h" "$prefix/include/"
}

# SDL2 with what the program uses: video (a window with a surface), events, keyboard,
# audio (Windows' own drivers and the disk driver the tests listen to), threads, timers.
build_libsdl2() {
  local sdl_build=$tree/build-windows
  cmake -S "$tree" -B "$sdl_build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON \
    -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF \
    -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_RENDER=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF \
    -DSDL_VULKAN=OFF -DSDL_RENDER_D3D=OFF -DSDL_DIRECTX=OFF -DSDL_XINPUT=OFF \
    -DSDL_FILESYSTEM=OFF -DSDL_WASAPI=ON -DSDL_DISKAUDIO=ON -DSDL_DUMMYAUDIO=ON \
    >"$tree/configure.log" 2>&1 || { tail -n 30 "$tree/configure.log" >&2; exit 1; }
  cmake --build "$sdl_build" -j "$jobs" >"$tree/build.log" 2>&1 ||
    { tail -n 30 "$tree/build.log" >&2; exit 1; }
  cmake --install "$sdl_build" >/dev/null
}

build zlib build_zlib
build libpng1.6 build_libpng
build giflib build_giflib
build libsdl2 build_libsdl2
