#!/usr/bin/env bash
# Builds Glimmerletterkite on Debian 12, installing the packages it needs when they are
# missing, and then runs it or its tests.
#
#   ./build.sh run    build and start the program (in a window)
#   ./build.sh test   build and run all tests
#   ./build.sh asan   build and run the tests with address and undefined-behaviour sanitizers
#   ./build.sh fuzz   build the file-parser fuzzers with clang and run each briefly
set -euo pipefail
cd "$(dirname "$0")"
what=${1:-run}

need=(g++ cmake make pkg-config libsdl2-dev libpng-dev hershey-fonts-data)
# The terminal host: keys, terminfo, pictures in the terminal, the sound device.
need+=(libtermkey-dev libunibilium-dev libchafa-dev libasound2-dev)
case "$what" in
  test | asan) need+=(libgtest-dev libbenchmark-dev xvfb xdotool imagemagick tmux) ;;
  fuzz) need+=(clang-14 libclang-rt-14-dev) ;;
  run) ;;
  *) echo "usage: ./build.sh run|test|asan|fuzz" >&2; exit 2 ;;
esac
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
fi

jobs=$(nproc)
case "$what" in
  run)
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLK_TESTS=OFF >/dev/null
    cmake --build build -j "$jobs"
    cd build/run
    exec ./glimmerletterkite
    ;;
  test)
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLK_TESTS=ON >/dev/null
    cmake --build build -j "$jobs"
    ctest --test-dir build --output-on-failure -j "$jobs"
    ;;
  asan)
    cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DGLK_SANITIZE=ON -DGLK_TESTS=ON >/dev/null
    cmake --build build-asan -j "$jobs"
    ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp \
      UBSAN_OPTIONS=print_stacktrace=1 \
      ctest --test-dir build-asan --output-on-failure -j "$jobs"
    ;;
  fuzz)
    CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DGLK_FUZZ=ON \
      -DGLK_TESTS=OFF >/dev/null
    targets=(fuzz_driver_file fuzz_stroke_font fuzz_terminal_input)
    cmake --build build-fuzz -j "$jobs" --target "${targets[@]}"
    for target in "${targets[@]}"; do
      mkdir -p "build-fuzz/corpus-$target"
      "build-fuzz/tests/fuzz/$target" -max_total_time="${FUZZ_SECONDS:-30}" \
        -max_len=70000 -artifact_prefix=build-fuzz/ "build-fuzz/corpus-$target" build-fuzz/run
    done
    ;;
esac
