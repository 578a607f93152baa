// What loading each stroked-font input kept in seeds/stroke_font gives, asserted in every
// build: the fuzz test runs them only to see nothing crash, which says nothing about a
// file wrongly accepted or wrongly refused. A refused file leaves the text in the built-in
// font (graphresult says why); an accepted one is parsed to the glyphs named here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "hosts/virtual/virtual_host.h"
#include "platform/graphics.h"
#include "platform/machine.h"
#include "platform/stroke_font.h"
#include "tests/support/run_helpers.h"

namespace glk {
namespace {

std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Seed {
  const char* file;
  bool accepted;
  // When accepted: the first glyph's code, how many glyphs, the cell height and the most
  // points of a glyph.
  int first = 0;
  std::size_t glyphs = 0;
  int height = 0;
  std::size_t most_points = 0;
};

const Seed kSeeds[] = {
    // A glyph's strokes go on past the stroke data's end.
    {"glyph_runs_past_the_end.chr", false},
    // A glyph's offset points beyond the stroke data.
    {"glyph_starts_past_the_end.chr", false},
    // The last glyph's strokes stop without their end mark.
    {"last_glyph_cut_short.chr", false},
    // All 256 codes, each with the most points a glyph may have, zigzagging far beyond
    // the screen: valid, and costly only where it lands on the screen.
    {"zigzag.chr", true, 0, 256, 40, kMaxGlyphPoints},
};

std::filesystem::path seed_folder() {
  const char* source = std::getenv("GLK_SOURCE_DIR");
  return std::filesystem::path(source != nullptr ? source : ".") / "tests/fuzz/seeds/stroke_font";
}

// Every input kept has its row, and every row its input.
TEST(StrokeFontSeeds, EachInputKeptHasItsExpectedResult) {
  std::set<std::string> kept, named;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(seed_folder(), error)) {
    kept.insert(entry.path().filename().string());
  }
  ASSERT_FALSE(kept.empty()) << "no inputs in " << seed_folder();
  for (const Seed& seed : kSeeds) named.insert(seed.file);
  EXPECT_EQ(kept, named);
}

TEST(StrokeFontSeeds, ParsingGivesTheGlyphsOrNothing) {
  for (const Seed& seed : kSeeds) {
    SCOPED_TRACE(seed.file);
    const std::string bytes = read_bytes(seed_folder() / seed.file);
    ASSERT_FALSE(bytes.empty());
    const auto font = parse_stroke_font(
        std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
    ASSERT_EQ(font.has_value(), seed.accepted);
    if (!font) continue;
    EXPECT_EQ(font->first, seed.first);
    EXPECT_EQ(font->glyphs.size(), seed.glyphs);
    EXPECT_EQ(font->height, seed.height);
    std::size_t most = 0;
    for (const StrokeGlyph& glyph : font->glyphs) most = std::max(most, glyph.points.size());
    EXPECT_EQ(most, seed.most_points);
  }
}

// As the program loads it: settextstyle with the file as GOTH.CHR.
TEST(StrokeFontSeeds, LoadingARefusedFileLeavesTheBuiltInFont) {
  for (const Seed& seed : kSeeds) {
    SCOPED_TRACE(seed.file);
    testing::ScratchDirectory dir("stroke-font-seed");
    dir.write("EGAVGA.BGI", read_bytes(testing::run_directory() + "/EGAVGA.BGI"));
    dir.write("GOTH.CHR", read_bytes(seed_folder() / seed.file));
    VirtualHost host;
    Machine machine{host};
    Machine::Scope scope{machine};
    Graphics& g = machine.graphics;
    int driver = kDetect, mode = 0;
    g.initgraph(driver, mode, "");
    ASSERT_EQ(g.graphresult(), grOk);
    g.settextstyle(4, 0, 8);
    EXPECT_EQ(g.graphresult(), seed.accepted ? grOk : grInvalidFont);
    EXPECT_EQ(g.text_font(), seed.accepted ? 4 : 0);
    if (seed.accepted) continue;
    // The text comes in the built-in font at size 1, as after a failed settextstyle.
    g.setcolor(15);
    g.outtextxy(0, 0, "\xdb");
    int lit = 0;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) lit += g.getpixel(x, y) != 0;
    }
    EXPECT_EQ(lit, 8 * 8);
    EXPECT_EQ(g.getpixel(7, 7), 15);
  }
}

}  // namespace
}  // namespace glk
