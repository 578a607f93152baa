// What decoding the terminal's input costs per byte, for typed text and for input no
// terminal sends when all is well (runs of Escs, a sequence or a string that never ends,
// random bytes): the time grows with the input's length alone (the complexity reported is
// that of the length), read in the terminal host's pieces of 4096 bytes.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "hosts/terminal/terminal_keys.h"

namespace {

std::string input(int kind, std::size_t length) {
  std::string out;
  std::mt19937 random(7);
  while (out.size() < length) {
    switch (kind) {
      case 0: out += "Привет, мир \x1b[A\x1b[1;5C\x1bOP"; break;
      case 1: out += '\x1b'; break;
      case 2: out += out.empty() ? "\x1b[" : "1;"; break;
      case 3: out += out.empty() ? "\x1b]" : "title "; break;
      default: out += static_cast<char>(random()); break;
    }
  }
  out.resize(length);
  return out;
}

void decode(benchmark::State& state) {
  const std::string bytes =
      input(static_cast<int>(state.range(0)), static_cast<std::size_t>(state.range(1)));
  for (auto _ : state) {
    glk::KeyDecoder decoder("xterm-256color");
    std::size_t events = 0;
    for (std::size_t pos = 0; pos < bytes.size(); pos += 4096) {
      decoder.push(std::string_view(bytes).substr(pos, 4096));
      while (decoder.next()) ++events;
    }
    while (decoder.next(true)) ++events;
    benchmark::DoNotOptimize(events);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(1));
  state.SetComplexityN(state.range(1));
}

}  // namespace

// The kinds: 0 text and keys, 1 Escs, 2 a sequence's numbers, 3 a string, 4 random bytes.
BENCHMARK(decode)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {1 << 12, 1 << 16, 1 << 20}})
    ->ArgNames({"kind", "bytes"});
BENCHMARK(decode)
    ->ArgsProduct({{4}, benchmark::CreateRange(1 << 10, 1 << 20, 4)})
    ->Complexity(benchmark::oN)
    ->Name("random_bytes_complexity");

BENCHMARK_MAIN();
