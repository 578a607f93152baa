// Writes the display driver file EGAVGA.BGI: the 640x480 16-colour mode with the standard
// VGA palette.
//
// Usage: make_driver OUT_FILE
#include <fstream>
#include <iostream>

#include "platform/driver_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_driver OUT_FILE\n";
    return 2;
  }
  const auto bytes = glk::encode_driver_file(glk::DriverInfo{});
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::cerr << "make_driver: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
