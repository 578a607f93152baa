// Makes the nine stroked font files (TRIP.CHR ... EURO.CHR) from the public-domain Hershey
// fonts, as Debian's hershey-fonts-data ships them in James Hurt's ".jhf" format.
//
// Usage: hershey_to_chr HERSHEY_DIR OUT_DIR
//
// A ".jhf" line holds one glyph: its number (5 columns), its count of coordinate pairs
// (3 columns), then the pairs as two characters each, 'R' being 0. The first pair gives
// the glyph's left and right edges; the pair " R" lifts the pen. Lines follow the
// characters from the space (32) on.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/stroke_font.h"

namespace {

struct Face {
  const char* chr_name;
  const char* jhf_name;
  std::uint8_t x_num, x_den, y_num, y_den;
};

// Each file's face matches its name; the scales give size 8 text of a seven-letter word
// about half the screen's width, the small face and the wide one aside.
constexpr Face kFaces[] = {
    {"TRIP", "rowmant", 1, 1, 1, 1},    // triplex serif
    {"LITT", "futural", 3, 5, 3, 5},    // small simple face
    {"SANS", "futuram", 1, 1, 1, 1},    // sans serif, double stroke
    {"GOTH", "gothiceng", 1, 1, 1, 1},  // gothic
    {"SCRI", "scripts", 1, 1, 1, 1},    // simple script
    {"SIMP", "rowmans", 1, 1, 1, 1},    // simplex
    {"TSCR", "scriptc", 1, 1, 1, 1},    // complex (triplex-like) script
    {"LCOM", "timesr", 1, 1, 1, 1},     // complex roman
    {"EURO", "rowmand", 7, 5, 1, 1},    // a wide face
};

struct RawPoint {
  int x, y;
  bool pen_down;
};
struct RawGlyph {
  int left = 0, right = 0;
  std::vector<RawPoint> points;
};

bool parse_glyph(const std::string& line, RawGlyph& glyph) {
  if (line.size() < 8) return false;
  const int pairs = std::stoi(line.substr(5, 3));
  if (pairs < 1 || line.size() < 8 + 2 * static_cast<std::size_t>(pairs)) return false;
  glyph.left = line[8] - 'R';
  glyph.right = line[9] - 'R';
  bool pen_down = false;
  for (int i = 1; i < pairs; ++i) {
    const char cx = line[8 + 2 * static_cast<std::size_t>(i)];
    const char cy = line[9 + 2 * static_cast<std::size_t>(i)];
    if (cx == ' ' && cy == 'R') {
      pen_down = false;
      continue;
    }
    glyph.points.push_back({cx - 'R', cy - 'R', pen_down});
    pen_down = true;
  }
  return true;
}

bool convert(const Face& face, const std::string& in_dir, const std::string& out_dir) {
  const std::string in_path = in_dir + "/" + face.jhf_name + ".jhf";
  std::ifstream in(in_path);
  if (!in) {
    std::cerr << "hershey_to_chr: cannot read " << in_path << "\n";
    return false;
  }
  std::vector<RawGlyph> raw;
  std::string line;
  while (std::getline(in, line) && raw.size() < 96) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    RawGlyph glyph;
    if (!parse_glyph(line, glyph)) {
      std::cerr << "hershey_to_chr: " << in_path << ": bad glyph line " << raw.size() + 1 << "\n";
      return false;
    }
    raw.push_back(std::move(glyph));
  }
  int top = INT_MAX, bottom = INT_MIN;
  for (const RawGlyph& g : raw) {
    for (const RawPoint& p : g.points) {
      top = std::min(top, p.y);
      bottom = std::max(bottom, p.y);
    }
  }
  glk::StrokeFont font;
  font.first = 32;
  font.height = static_cast<std::uint8_t>(bottom - top);
  font.x_num = face.x_num;
  font.x_den = face.x_den;
  font.y_num = face.y_num;
  font.y_den = face.y_den;
  for (const RawGlyph& g : raw) {
    glk::StrokeGlyph glyph;
    glyph.advance = static_cast<std::uint8_t>(g.right - g.left);
    for (const RawPoint& p : g.points) {
      glyph.points.push_back({static_cast<std::int8_t>(p.x - g.left),
                              static_cast<std::int8_t>(p.y - top), p.pen_down});
    }
    font.glyphs.push_back(std::move(glyph));
  }
  const auto bytes = glk::encode_stroke_font(font);
  if (!bytes) {
    std::cerr << "hershey_to_chr: " << face.jhf_name << " does not fit the font format\n";
    return false;
  }
  const std::string out_path = out_dir + "/" + face.chr_name + ".CHR";
  std::ofstream out(out_path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes->data()),
            static_cast<std::streamsize>(bytes->size()));
  if (!out) {
    std::cerr << "hershey_to_chr: cannot write " << out_path << "\n";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: hershey_to_chr HERSHEY_DIR OUT_DIR\n";
    return 2;
  }
  for (const Face& face : kFaces) {
    if (!convert(face, argv[1], argv[2])) return 1;
  }
  return 0;
}
