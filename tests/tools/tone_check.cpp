// Reads raw mono 32-bit float samples (as SDL's "disk" sound driver writes them) and prints
// the stretches of sound in them, one a line: start and length in milliseconds and the
// frequency in hertz, from the rising zero crossings. Its last line, "steepest STEP", is the
// largest change from one sample to the next: a click shows as a big one.
//
// A FILE named .wav is read as a 16-bit mono WAV file instead (its 44-byte header skipped).
//
// Usage: tone_check FILE SAMPLE_RATE
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tone_check FILE SAMPLE_RATE\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::vector<float> s;
  const std::string name = argv[1];
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".wav") == 0) {
    in.ignore(44);
    unsigned char pcm[2];
    while (in.read(reinterpret_cast<char*>(pcm), 2)) {
      s.push_back(static_cast<std::int16_t>(pcm[0] | pcm[1] << 8) / 32767.0f);
    }
  } else {
    float v = 0;
    while (in.read(reinterpret_cast<char*>(&v), sizeof v)) s.push_back(v);
  }
  const double rate = std::atof(argv[2]);
  // A sample belongs to a sound when any sample within 2 ms of it is loud.
  const std::size_t window = static_cast<std::size_t>(rate * 0.002);
  std::vector<bool> loud(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) loud[i] = std::fabs(s[i]) > 0.05f;
  std::vector<bool> sounding(s.size());
  std::size_t last_loud = static_cast<std::size_t>(-1);
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (loud[i]) last_loud = i;
    sounding[i] = last_loud != static_cast<std::size_t>(-1) && i - last_loud <= window;
  }
  std::size_t i = 0;
  while (i < s.size()) {
    if (!sounding[i]) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    int crossings = 0;
    for (; i < s.size() && sounding[i]; ++i) crossings += i > 0 && s[i - 1] < 0 && s[i] >= 0;
    const double ms = (i - start) * 1000.0 / rate;
    if (ms >= 5) {
      std::printf("%.0f %.0f %.0f\n", start * 1000.0 / rate, ms, crossings * 1000.0 / ms);
    }
  }
  float steepest = 0;
  for (std::size_t k = 1; k < s.size(); ++k)
    steepest = std::max(steepest, std::fabs(s[k] - s[k - 1]));
  std::printf("steepest %.3f\n", steepest);
  return 0;
}
