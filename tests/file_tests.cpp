// Reading the library's files, and the font and driver formats.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/driver_file.h"
#include "platform/file_read.h"
#include "platform/stroke_font.h"
#include "tests/support/run_helpers.h"

namespace glk {
namespace {

using testing::ScratchDirectory;

// The limit is inclusive: ten bytes pass at limit 10, while limit 9 gives too_big and no bytes at
// all, not the first nine. The names are relative, so the scratch directory has to be the current
// one.
TEST(ReadSmallFile, TellsMissingUnreadableAndTooBigApart) {
  ScratchDirectory dir("read-small-file");
  dir.write("ten", "0123456789");
  dir.write("empty", "");
  std::filesystem::create_directory(dir.path() + "/dir");
  ::mkfifo((dir.path() + "/fifo").c_str(), 0600);
  // A path through a regular file, ten/x, counts as not_found just like a missing name. The FIFO
  // has no writer, so a plain blocking open for reading would hang here instead of giving
  // unreadable.
  const struct {
    const char* name;
    std::size_t limit;
    ReadStatus status;
    std::size_t size;
  } cases[] = {
      {"ten", 10, ReadStatus::ok, 10},           {"ten", 100, ReadStatus::ok, 10},
      {"ten", 9, ReadStatus::too_big, 0},        {"empty", 10, ReadStatus::ok, 0},
      {"missing", 10, ReadStatus::not_found, 0}, {"ten/x", 10, ReadStatus::not_found, 0},
      {"dir", 10, ReadStatus::unreadable, 0},    {"fifo", 10, ReadStatus::unreadable, 0},
  };
  for (const auto& c : cases) {
    const FileContents got = read_small_file(c.name, c.limit);
    EXPECT_EQ(got.status, c.status) << c.name;
    EXPECT_EQ(got.bytes.size(), c.size) << c.name;
  }
}

TEST(StrokeFontFormat, EncodesAndParsesBack) {
  StrokeFont font;
  font.first = 65;
  font.height = 30;
  font.x_num = 7;
  font.x_den = 5;
  // The first glyph is two strokes: the pen-up move to (5, 10) at index 3 breaks the line after
  // (20, 0). The second has an advance but no points.
  font.glyphs = {
      StrokeGlyph{20,
                  {{0, 0, false}, {10, 20, true}, {20, 0, true}, {5, 10, false}, {15, 10, true}}},
      StrokeGlyph{12, {}},
  };
  const auto bytes = encode_stroke_font(font);
  ASSERT_TRUE(bytes);
  const auto back = parse_stroke_font(*bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->first, 65);
  EXPECT_EQ(back->height, 30);
  EXPECT_EQ(back->x_num, 7);
  ASSERT_EQ(back->glyphs.size(), 2u);
  EXPECT_EQ(back->glyphs[0].advance, 20);
  ASSERT_EQ(back->glyphs[0].points.size(), 5u);
  EXPECT_FALSE(back->glyphs[0].points[3].pen_down);
  EXPECT_TRUE(back->glyphs[0].points[4].pen_down);
  EXPECT_EQ(back->glyphs[0].points[1].y, 20);
  EXPECT_TRUE(back->glyphs[1].points.empty());
  // Every shorter prefix is rejected.
  for (std::size_t n = 0; n < bytes->size(); ++n) {
    EXPECT_FALSE(parse_stroke_font(std::span(bytes->data(), n))) << n;
  }
}

TEST(StrokeFontFormat, RejectsImpossibleHeaders) {
  StrokeFont font;
  font.glyphs.resize(3);
  auto bytes = *encode_stroke_font(font);
  ASSERT_TRUE(parse_stroke_font(bytes));
  // Byte offset and the value put there. With three glyphs, a first code of 254 gives 254 + 3 =
  // 257.
  const std::pair<std::size_t, unsigned char> breaks[] = {
      {0, 'X'},  // magic
      {7, 2},    // version
      {8, 254},  // first + count past 256
      {11, 0},   // no height
      {13, 0},   // zero denominator
      {18, 1},   // odd offset
  };
  for (const auto& [at, value] : breaks) {
    // A fresh copy each time keeps the broken bytes from adding up, so each rejection is due to
    // one field.
    auto broken = bytes;
    broken[at] = value;
    EXPECT_FALSE(parse_stroke_font(broken)) << at;
  }
}

TEST(StrokeFontFormat, RejectsGlyphsWithTooManyPoints) {
  // A small file whose glyphs all share one long stroke list would make every character
  // slow to draw; a glyph may hold at most kMaxGlyphPoints points.
  StrokeFont font;
  font.glyphs.resize(1);
  // The inclusive bound builds kMaxGlyphPoints + 1 points, one too many; i % 100 keeps x within a
  // signed byte.
  for (std::size_t i = 0; i <= kMaxGlyphPoints; ++i) {
    font.glyphs[0].points.push_back({static_cast<std::int8_t>(i % 100), 0, i % 2 == 1});
  }
  EXPECT_FALSE(encode_stroke_font(font));
  font.glyphs[0].points.pop_back();
  auto bytes = *encode_stroke_font(font);
  EXPECT_TRUE(parse_stroke_font(bytes));
  // Hand-made: one more point before the end marker.
  bytes.insert(bytes.end() - 2, {5, 5});
  // The stroke length, low byte first, must count the two added bytes, or the file could be
  // refused for its length rather than its points. 21 is the 18-byte header plus one 3-byte glyph
  // table entry.
  bytes[16] = static_cast<unsigned char>((bytes.size() - 21) & 0xFF);
  bytes[17] = static_cast<unsigned char>((bytes.size() - 21) >> 8);
  EXPECT_FALSE(parse_stroke_font(bytes));
}

// Entry 3 is set and entry 15 left at its default white, so both kinds must survive the trip.
TEST(DriverFileFormat, RoundTripsItsPalette) {
  DriverInfo info;
  info.palette[3] = Rgb{1, 2, 3};
  const auto bytes = encode_driver_file(info);
  ASSERT_EQ(bytes.size(), kDriverFileSize);
  const auto back = parse_driver_file(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->palette[3], (Rgb{1, 2, 3}));
  EXPECT_EQ(back->palette[15], (Rgb{255, 255, 255}));
}

}  // namespace
}  // namespace glk
