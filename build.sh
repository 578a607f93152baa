#!/usr/bin/env bash
# Builds Glimmerletterkite on Debian 12, installing the packages it needs when they are
# missing, and then runs it or its tests.
#
#   ./build.sh run    build and start the program (in a window)
#   ./build.sh test   build and run all tests
#   ./build.sh asan   build and run the tests with address and undefined-behaviour sanitizers
#   ./build.sh fuzz   build the fuzzers (file parsers, drawing, terminal input) with clang and
#                     run each for FUZZ_SECONDS over all cores
#   ./build.sh web    build the program for a web browser into build-web/ and serve it on
#                     http://127.0.0.1:8000/ (loopback only; GLK_WEB_PORT picks another port)
#   ./build.sh windows  build the program for 64-bit and 32-bit Windows, each as a zip and
#                     an installer: build-windows/glimmerletterkite-windows-x86_64.zip,
#                     glimmerletterkite-setup-x86_64.exe, and the same with i686
set -euo pipefail
cd "$(dirname "$0")"
what=${1:-run}

need=(g++ cmake make pkg-config libsdl2-dev libx11-dev libpng-dev libgif-dev hershey-fonts-data
  librsvg2-bin)
# The translated manual pages, menu entry and AppStream text, the release notes, Debian's
# build flags (dpkg-buildflags).
need+=(gettext po4a python3 dpkg-dev)
# The replay tool's video clips and the window's video module: FFmpeg's libraries (ffmpeg
# and ffprobe check them in tests).
need+=(libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev)
# The terminal host: keys, terminfo, pictures in the terminal, the sound device.
need+=(libunibilium-dev libchafa-dev libasound2-dev)
# The Windows builds: mingw-w64 for 64 and 32 bits, apt-get source (dpkg-dev) for their
# libraries' sources, NSIS for the installers.
windows_need=(g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix dpkg-dev nsis)
case "$what" in
  test | asan)
    need+=(libgtest-dev libbenchmark-dev xvfb xdotool imagemagick tmux kitty ffmpeg)
    need+=(desktop-file-utils appstream groff-base man-db lintian rpm rpmlint x11-utils)  # packages
    need+=(pulseaudio pulseaudio-utils libasound2-plugins)  # the speaker through a sound server
    [ "$what" = test ] && need+=(emscripten chromium firefox-esr)  # the browser tests
    [ "$what" = test ] && need+=("${windows_need[@]}" wine wine64 x11-utils)  # Windows tests
    ;;
  windows) need+=("${windows_need[@]}") ;;
  fuzz) need+=(clang-14 libclang-rt-14-dev) ;;
  web) need+=(emscripten python3 dpkg-dev) ;;
  run) ;;
  *) echo "usage: ./build.sh run|test|asan|fuzz|web|windows" >&2; exit 2 ;;
esac
# Node.js and npm from anywhere will do (emscripten brings Debian's node where there is none).
if [ "$what" = test ] || [ "$what" = web ]; then
  command -v node >/dev/null || need+=(nodejs)
fi
if [ "$what" = test ]; then
  command -v npm >/dev/null || need+=(npm)
fi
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

jobs=${GLK_JOBS:-$(nproc)}  # GLK_JOBS: fewer parallel jobs on a shared machine

# The builds are the presets of CMakePresets.json; this script installs what they need and
# runs them.
web_build() {  # the page into build-web/, with the driver and font files of build/run
  # Debian's emscripten runs its JavaScript tools with acorn from Debian's node modules,
  # which a node installed from elsewhere does not look in by itself.
  export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
  # giflib's source from Debian's source package, fetched once.
  tools/web_giflib.sh build-wasm/sources
  emcmake cmake --preset web >/dev/null
  cmake --build --preset web -j "$jobs"
}

# The zips and installers into build-windows/, with the driver and font files of build/run:
# the 64-bit build in build-windows/, the 32-bit one in build-windows/i686/, each with its
# libraries (built once) in a folder of its own.
windows_build() {
  local arch preset libraries
  for arch in x86_64 i686; do
    preset=windows libraries=build-windows/libraries
    [ "$arch" = x86_64 ] || preset=windows-$arch libraries=build-windows/libraries-$arch
    tools/windows/build_libraries.sh "$libraries" "$jobs" "$arch"
    GLK_WINDOWS_ARCH=$arch GLK_WINDOWS_PREFIX=$PWD/$libraries/prefix cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
  done
}

# The fuzzers, each for `$1` seconds over all cores (FUZZ_JOBS or GLK_JOBS: fewer), with
# the inputs kept in tests/fuzz/seeds/ (those that once found a fault among them) as seeds.
# The fuzzing runs without leak checks, which would re-run inputs, and, for the parsers and
# the drawing, with the address sanitizer alone, whose checks cost least in the drawing
# loops; then every input of each corpus runs once more with the address,
# undefined-behaviour and leak checks together. The terminal decoder is fuzzed with both
# sanitizers from the start: the faults it has had were undefined behaviour. A fault fails
# the run after all targets have run.
fuzz_all() {
  local seconds=$1 fuzz_jobs=${FUZZ_JOBS:-$jobs} failed=()
  local targets=(fuzz_driver_file fuzz_stroke_font fuzz_draw fuzz_terminal_input)
  # Optimised like the program, so that an input slower than the per-input timeout
  # (FUZZ_TIMEOUT seconds) is slow in the program too, and fails the run.
  cmake --preset fuzz >/dev/null
  cmake --preset fuzz-ub >/dev/null
  cmake --build --preset fuzz -j "$jobs" --target "${targets[@]}"
  cmake --build --preset fuzz-ub -j "$jobs" --target "${targets[@]}"
  for target in "${targets[@]}"; do
    local corpus=build-fuzz/corpus-$target seeds=(tests/fuzz/seeds/${target#fuzz_}) max_len=70000
    local build=build-fuzz
    mkdir -p "$corpus"
    case "$target" in
      fuzz_driver_file | fuzz_stroke_font) seeds+=(build-fuzz/run) ;;
      fuzz_draw) max_len=4096 ;;
      fuzz_terminal_input) build=build-fuzz-ub ;;
    esac
    echo "== $target: $seconds s on $fuzz_jobs cores (log: build-fuzz/$target.log)"
    "$build/tests/fuzz/$target" -fork="$fuzz_jobs" -detect_leaks=0 -max_total_time="$seconds" \
      -timeout="${FUZZ_TIMEOUT:-5}" -max_len="$max_len" -artifact_prefix=build-fuzz/ \
      "$corpus" "${seeds[@]}" >"build-fuzz/$target.log" 2>&1 || failed+=("$target")
    grep -E '^#[0-9]+: |ERROR|runtime error|SUMMARY' "build-fuzz/$target.log" | tail -n 3 || true
    echo "== $target: the corpus with address, undefined-behaviour and leak checks"
    ASAN_OPTIONS=detect_leaks=1 build-fuzz-ub/tests/fuzz/$target -runs=0 \
      -timeout="${FUZZ_TIMEOUT:-5}" -max_len="$max_len" -artifact_prefix=build-fuzz/ \
      "$corpus" "${seeds[@]}" >"build-fuzz/$target-corpus.log" 2>&1 || failed+=("$target (corpus)")
    grep -E 'ERROR|runtime error|SUMMARY|DONE' "build-fuzz/$target-corpus.log" | tail -n 3 || true
  done
  if [ ${#failed[@]} -gt 0 ]; then
    echo "Faults found by ${failed[*]} (inputs: build-fuzz/crash-*, leak-*, timeout-*)" >&2
    return 1
  fi
}

case "$what" in
  run)
    cmake --preset run >/dev/null
    cmake --build --preset run -j "$jobs"
    cd build/run
    exec ./glimmerletterkite
    ;;
  test)
    cmake --preset release >/dev/null
    cmake --build --preset release -j "$jobs"
    web_build
    windows_build
    # Playwright and Puppeteer from the lock file; they drive the system's chromium and
    # Firefox and download no browser.
    (cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 PUPPETEER_SKIP_DOWNLOAD=1 \
      npm ci --no-audit --no-fund >/dev/null)
    # A short run of each fuzzer where clang and libFuzzer are installed (./build.sh fuzz
    # installs them): GLK_TEST_FUZZ_SECONDS each, 0 for none. Before the tests, so that
    # their summary closes the run.
    if [ "${GLK_TEST_FUZZ_SECONDS:-5}" -gt 0 ] && command -v clang++-14 >/dev/null &&
      dpkg-query -W -f='${Status}' libclang-rt-14-dev 2>/dev/null | grep -q 'install ok installed'; then
      fuzz_all "${GLK_TEST_FUZZ_SECONDS:-5}"
    fi
    ctest --preset release -j "$jobs"
    ;;
  web)
    cmake --preset run >/dev/null
    cmake --build --preset run -j "$jobs" --target glk_run_files
    web_build
    port=${GLK_WEB_PORT:-8000}
    echo "Serving build-web/ on http://127.0.0.1:$port/ (only to this machine; Ctrl+C stops)"
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web
    ;;
  windows)
    cmake --preset run >/dev/null
    cmake --build --preset run -j "$jobs" --target glk_run_files
    windows_build
    echo "Built:"
    ls -l build-windows/glimmerletterkite-windows-*.zip build-windows/glimmerletterkite-setup-*.exe
    ;;
  asan)
    cmake --preset asan >/dev/null
    cmake --build --preset asan -j "$jobs"
    ctest --preset asan -j "$jobs"  # the sanitizers' options are the preset's
    ;;
  fuzz) fuzz_all "${FUZZ_SECONDS:-30}" ;;
esac
