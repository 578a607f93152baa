/*
 * Opens graphics on a virtual host, draws through the Graphics calls, and judges the outcome by
 * reading pixels back and by the codes graphresult gives. Most tests use a fixture with its own
 * host and machine, so no screen, font or error code passes from one test to the next. Tests of
 * file loading put good, damaged or absent driver and font files into a scratch directory before
 * opening or choosing a font. The order matters throughout: graphresult clears the code it
 * returns, so a code needed twice is kept in a variable. Later tests compare glyphs, clipping cost
 * and a filled shape with exact geometry.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "hosts/virtual/virtual_host.h"
#include "platform/draw.h"
#include "platform/driver_file.h"
#include "platform/graphics.h"
#include "platform/machine.h"
#include "tests/support/image_compare.h"
#include "tests/support/run_helpers.h"
#include "tests/support/zigzag_font.h"

namespace glk {
namespace {

using testing::ScratchDirectory;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string rather than an error, so a caller that depends on the content has to check it.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The order of the members matters: machine is built on host, and scope on machine, so they must
// be declared in this order to be built in it and destroyed in reverse. The reference g is only a
// shorthand into machine.
struct GraphicsFixture : ::testing::Test {
  VirtualHost host;
  Machine machine{host};
  Machine::Scope scope{machine};
  Graphics& g = machine.graphics;

  // Reading the result here also resets it, so a graphresult after open() speaks only of the calls
  // made since. A test that needs the opening's code must use the value returned.
  int open() {
    int driver = kDetect, mode = 0;
    g.initgraph(driver, mode, "");
    return g.graphresult();
  }
  // Any colour but 0 counts as lit, so stray pixels of a wrong colour are counted too.
  int count_lit() const {
    int n = 0;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) n += g.getpixel(x, y) != 0;
    }
    return n;
  }
  // Left- and rightmost lit columns.
  std::pair<int, int> lit_columns() const {
    // The starting values lie just outside the screen on opposite sides, so the first lit pixel
    // replaces both. A blank screen gives {640, -1}, whose right - left is -641.
    int left = 640, right = -1;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        if (g.getpixel(x, y) != 0) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
      }
    }
    return {left, right};
  }
};

TEST_F(GraphicsFixture, OpeningDetectsVgaAndSetsTheDefaults) {
  int driver = kDetect, mode = 0;
  g.initgraph(driver, mode, "");
  ASSERT_EQ(g.graphresult(), grOk);
  EXPECT_EQ(g.graphresult(), grOk);  // reading resets, and it was 0 anyway
  // The two arguments are passed by reference and written back: kDetect goes in, and the driver
  // and mode found come out.
  EXPECT_EQ(driver, kVga);
  EXPECT_EQ(mode, kVgaHi);
  EXPECT_EQ(g.getmaxx(), 639);
  EXPECT_EQ(g.getmaxy(), 479);
  EXPECT_EQ(g.getcolor(), 15);
  EXPECT_EQ(g.text_font(), 0);
  EXPECT_EQ(g.text_size(), 1);
  EXPECT_EQ(count_lit(), 0);
  // Colour 3 is the border to stop at, and it is nowhere on the blank screen, so the fill must run
  // to the far corner.
  g.floodfill(5, 5, 3);  // default fill: solid 15
  EXPECT_EQ(g.getpixel(639, 479), 15);
}

TEST_F(GraphicsFixture, DefaultsComeBackAtEveryOpening) {
  ASSERT_EQ(open(), grOk);
  // Colour, font and screen are moved away from their defaults before closing, so that the second
  // opening has something to undo.
  g.setcolor(4);
  g.settextstyle(4, 0, 8);
  g.putpixel(1, 1, 3);
  g.closegraph();
  ASSERT_EQ(open(), grOk);
  EXPECT_EQ(g.getcolor(), 15);
  EXPECT_EQ(g.text_font(), 0);
  EXPECT_EQ(g.getpixel(1, 1), 0);
}

TEST(GraphicsDetection, AHostWithoutGraphicsGivesMinus2) {
  // Built without the fixture, because the fixture's host has graphics; false makes one that has
  // none. The code is kept in a variable since its message is looked up after the read that resets
  // it.
  VirtualHost host(false);
  Machine machine(host);
  int driver = kDetect, mode = 0;
  machine.graphics.initgraph(driver, mode, "");
  const int code = machine.graphics.graphresult();
  EXPECT_EQ(code, grNotDetected);
  EXPECT_EQ(machine.graphics.grapherrormsg(code), "Graphics hardware not detected");
  EXPECT_FALSE(machine.graphics.is_open());
}

TEST_F(GraphicsFixture, DriverFileProblemsGiveTheirCodes) {
  const std::string good = read_file(testing::run_directory() + "/EGAVGA.BGI");
  // Guards the cases below: they are made by altering this file, and an unreadable one would come
  // back empty and make them meaningless.
  ASSERT_EQ(good.size(), kDriverFileSize);
  struct Case {
    const char* name;
    // A plain function pointer, which only lambdas without captures convert to. That is why the
    // good file's bytes are passed in instead of captured.
    void (*make)(const ScratchDirectory&, const std::string&);
    int code;
    const char* message;
  };
  // Each damaged file differs from the good one in a single respect, so that respect alone can
  // cause the refusal. For the pipe the point is also that the opening returns at all: a plain
  // blocking open for reading would wait for a writer that never comes.
  const Case cases[] = {
      {"missing", [](const ScratchDirectory&, const std::string&) {}, grFileNotFound,
       "Device driver file not found (EGAVGA.BGI)"},
      {"empty", [](const ScratchDirectory& d, const std::string&) { d.write("EGAVGA.BGI", ""); },
       grInvalidDriver, "Invalid device driver file (EGAVGA.BGI)"},
      {"truncated",
       [](const ScratchDirectory& d, const std::string& good_file) {
         d.write("EGAVGA.BGI", good_file.substr(0, 30));
       },
       grInvalidDriver, "Invalid device driver file (EGAVGA.BGI)"},
      {"wrong magic",
       [](const ScratchDirectory& d, const std::string& good_file) {
         d.write("EGAVGA.BGI", "X" + good_file.substr(1));
       },
       grInvalidDriver, "Invalid device driver file (EGAVGA.BGI)"},
      {"wrong mode",
       [](const ScratchDirectory& d, const std::string& good_file) {
         std::string b = good_file;
         // The width is stored low byte first: 640 is 0x280, and changing its low byte from 0x80
         // to 0x20 gives 0x220, which is 544.
         b[8] = 0x20;  // 544 pixels wide
         d.write("EGAVGA.BGI", b);
       },
       grInvalidDriver, "Invalid device driver file (EGAVGA.BGI)"},
      {"trailing bytes",
       [](const ScratchDirectory& d, const std::string& good_file) {
         d.write("EGAVGA.BGI", good_file + "x");
       },
       grInvalidDriver, "Invalid device driver file (EGAVGA.BGI)"},
      {"oversized",
       [](const ScratchDirectory& d, const std::string& good_file) {
         // The good file stays in front, so the content is not what is wrong. The total exceeds
         // kMaxDriverFileSize, and size has its own code, grNoLoadMem instead of grInvalidDriver.
         d.write("EGAVGA.BGI", good_file + std::string(kMaxDriverFileSize, '\0'));
       },
       grNoLoadMem, "Not enough memory to load driver"},
      {"a directory",
       [](const ScratchDirectory& d, const std::string&) {
         std::filesystem::create_directory(d.path() + "/EGAVGA.BGI");
       },
       grInvalidDriver, "Invalid device driver file (EGAVGA.BGI)"},
      {"a pipe with no writer",
       [](const ScratchDirectory& d, const std::string&) {
         ::mkfifo((d.path() + "/EGAVGA.BGI").c_str(), 0600);
       },
       grInvalidDriver, "Invalid device driver file (EGAVGA.BGI)"},
  };
  for (const Case& c : cases) {
    // Lives for one pass of the loop, so each case starts from a folder without the previous
    // case's file.
    ScratchDirectory dir(std::string("driver-") + c.name);
    c.make(dir, good);
    const int code = open();
    EXPECT_EQ(code, c.code) << c.name;
    EXPECT_EQ(g.grapherrormsg(code), c.message) << c.name;
    EXPECT_FALSE(g.is_open()) << c.name;
    // A failed opening must leave the host as it was, not switched to a graphics screen with no
    // driver behind it.
    EXPECT_FALSE(host.showing_graphics()) << c.name;
  }
}

// The program's own data directory serves when the current directory lacks a file; a file
// in the current directory is used whatever it holds, and a file in neither place fails
// as it always did.
TEST_F(GraphicsFixture, DataDirectoryServesWhatTheCurrentDirectoryLacks) {
  struct Case {
    const char* name;
    bool data_directory;
    std::string own_driver;  // written to the current directory when not empty
    std::string own_font;
    int open_code;
    int font_code;  // of settextstyle(4, 0, 8) after a successful opening
  };
  const std::string valid_driver = read_file(testing::run_directory() + "/EGAVGA.BGI");
  // In the rows with an invalid file of their own, the data directory holds a good one, yet the
  // error is still expected: the search ends at the first file found, not at the first valid one.
  // Where open_code is not grOk, font_code is never compared.
  const Case cases[] = {
      {"neither place", false, "", "", grFileNotFound, grOk},
      {"data directory only", true, "", "", grOk, grOk},
      {"own invalid driver wins", true, "not a driver", "", grInvalidDriver, grOk},
      {"own valid driver, font from the data directory", true, valid_driver, "", grOk, grOk},
      {"own broken font wins", true, "", "broken", grOk, grInvalidFont},
      {"driver only in the current directory, no font anywhere", false, valid_driver, "", grOk,
       grFontNotFound},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir("data-directory");
    if (!c.own_driver.empty()) dir.write("EGAVGA.BGI", c.own_driver);
    if (!c.own_font.empty()) dir.write("GOTH.CHR", c.own_font);
    // Set in each pass, also when empty, because g outlives the passes and would otherwise keep
    // the directory of the case before.
    g.set_data_directory(c.data_directory ? testing::run_directory() : "");
    EXPECT_EQ(open(), c.open_code) << c.name;
    if (c.open_code != grOk) continue;
    g.settextstyle(4, 0, 8);
    EXPECT_EQ(g.graphresult(), c.font_code) << c.name;
    EXPECT_EQ(g.text_font(), c.font_code == grOk ? 4 : 0) << c.name;
    g.closegraph();
  }
}

TEST(GraphErrorMsg, EveryCodeHasItsText) {
  // Codes without a text of their own get the general form with their number. These lie between
  // named codes (-15 to -17), beyond them (-19, -32768) and above zero (1, 250).
  const std::pair<int, const char*> cases[] = {
      {0, "No error"},
      {-1, "(BGI) graphics not installed"},
      {-2, "Graphics hardware not detected"},
      {-3, "Device driver file not found (EGAVGA.BGI)"},
      {-4, "Invalid device driver file (EGAVGA.BGI)"},
      {-5, "Not enough memory to load driver"},
      {-6, "Out of memory in scan fill"},
      {-7, "Out of memory in flood fill"},
      {-8, "Font file not found (GOTH.CHR)"},
      {-9, "Not enough memory to load font"},
      {-10, "Invalid graphics mode for selected driver"},
      {-11, "Graphics error"},
      {-12, "Graphics I/O error"},
      {-13, "Invalid font file (GOTH.CHR)"},
      {-14, "Invalid font number"},
      {-15, "Graphics error (-15)"},
      {-16, "Graphics error (-16)"},
      {-17, "Graphics error (-17)"},
      {-18, "Invalid version"},
      {-19, "Graphics error (-19)"},
      {-32768, "Graphics error (-32768)"},
      {1, "Graphics error (1)"},
      {250, "Graphics error (250)"},
  };
  for (const auto& [code, text] : cases) {
    EXPECT_EQ(grapherrormsg_text(code, "EGAVGA.BGI", "GOTH.CHR"), text) << code;
  }
  // The file names are put in as given, so an empty name leaves the empty brackets standing.
  EXPECT_EQ(grapherrormsg_text(-3, "", ""), "Device driver file not found ()");
}

TEST_F(GraphicsFixture, ClosegraphWithoutGraphicsChangesNothing) {
  // A copy, not a reference, so the comparison after closegraph is with the cells as they were
  // before it.
  const TextScreen before = machine.console.screen();
  g.closegraph();
  EXPECT_FALSE(g.is_open());
  EXPECT_EQ(g.graphresult(), grOk);
  EXPECT_EQ(machine.console.screen().cells, before.cells);
}

TEST_F(GraphicsFixture, FontFileProblemsFallBackToTheBuiltInFontAtSize1) {
  const std::string good = read_file(testing::run_directory() + "/GOTH.CHR");
  const std::string driver = read_file(testing::run_directory() + "/EGAVGA.BGI");
  struct Case {
    const char* name;
    // An optional tells two cases apart that an empty string alone could not: no file at all
    // (grFontNotFound) and a file of no bytes (grInvalidFont).
    std::optional<std::string> file;  // none: missing
    int code;
    bool directory = false;  // GOTH.CHR is a directory
  };
  std::string corrupt_offset = good;
  // Index 18 is the first byte after the 18 that the "header only" case keeps. Read low byte
  // first, FF 7F is the offset 32767.
  corrupt_offset[18] = static_cast<char>(0xFF);  // first glyph's strokes beyond the data
  corrupt_offset[19] = static_cast<char>(0x7F);
  std::string bad_marker = good;
  // Overwrites the last two bytes without changing the length, so the file can be refused only for
  // what it contains.
  bad_marker[bad_marker.size() - 2] = static_cast<char>(0x80);
  bad_marker[bad_marker.size() - 1] = 7;
  // The oversized file is a good font followed by zeros, so its length alone decides the code. A
  // directory gives grIOerror here, whereas a directory in the driver's place gives
  // grInvalidDriver.
  const Case cases[] = {
      {"missing", std::nullopt, grFontNotFound},
      {"empty", "", grInvalidFont},
      {"truncated", good.substr(0, good.size() / 2), grInvalidFont},
      {"header only", good.substr(0, 18), grInvalidFont},
      {"not a font", std::string(300, 'x'), grInvalidFont},
      {"stroke offset out of range", corrupt_offset, grInvalidFont},
      {"bad marker", bad_marker, grInvalidFont},
      {"oversized", good + std::string(kMaxFontFileSize, '\0'), grNoFontMem},
      {"a directory", std::nullopt, grIOerror, true},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir(std::string("font-") + c.name);
    // A good driver is written for each case, so the opening succeeds and only the font can fail.
    dir.write("EGAVGA.BGI", driver);
    if (c.file) dir.write("GOTH.CHR", *c.file);
    if (c.directory) std::filesystem::create_directory(dir.path() + "/GOTH.CHR");
    ASSERT_EQ(open(), grOk);
    g.settextstyle(4, 0, 8);
    const int code = g.graphresult();
    EXPECT_EQ(code, c.code) << c.name;
    EXPECT_EQ(g.text_font(), 0) << c.name;
    EXPECT_EQ(g.text_size(), 1) << c.name;
    g.outtextxy(0, 0, "W");  // drawn as the 8x8 built-in glyph
    const auto [left, right] = lit_columns();
    // A built-in glyph at size 1 starting at x = 0 covers at most columns 0 to 7, a difference of
    // 7. Text still drawn at the requested size 8 would be wider.
    EXPECT_LE(right - left, 7) << c.name;
    // Only the messages for these two codes carry the file's name; those for grNoFontMem and
    // grIOerror do not.
    if (c.code == grFontNotFound || c.code == grInvalidFont) {
      EXPECT_NE(g.grapherrormsg(code).find("(GOTH.CHR)"), std::string::npos) << c.name;
    }
    g.closegraph();
  }
}

TEST_F(GraphicsFixture, FontNumbersThatNameNoFontFallBack) {
  ASSERT_EQ(open(), grOk);
  // The stroked fonts are numbered 1 to 9 and the built-in one is 0, so 10 is the first number
  // past the end. Negative numbers must be refused as well, not used as an index.
  for (int font : {10, 11, 20, 207, -1, -16, -48}) {
    g.settextstyle(font, 0, 8);
    EXPECT_EQ(g.graphresult(), grInvalidFontNum) << font;
    EXPECT_EQ(g.text_font(), 0) << font;
    EXPECT_EQ(g.text_size(), 1) << font;
  }
}

TEST_F(GraphicsFixture, AFontIsReadOncePerOpening) {
  ScratchDirectory dir("font-once");
  dir.copy_run_files();
  ASSERT_EQ(open(), grOk);
  g.settextstyle(4, 0, 8);
  ASSERT_EQ(g.graphresult(), grOk);
  std::filesystem::remove(dir.path() + "/GOTH.CHR");
  g.settextstyle(4, 0, 2);  // still held: not read again
  EXPECT_EQ(g.graphresult(), grOk);
  EXPECT_EQ(g.text_font(), 4);
  g.settextstyle(5, 0, 2);  // another font replaces it
  EXPECT_EQ(g.graphresult(), grOk);
  g.settextstyle(4, 0, 2);  // so gothic must be read again, and is gone
  EXPECT_EQ(g.graphresult(), grFontNotFound);
  g.closegraph();
  ASSERT_EQ(open(), grOk);
  g.settextstyle(5, 0, 2);  // a new opening holds no font
  // The file goes while font 5 is in use. If closegraph left the font held, the last settextstyle
  // would still succeed; grFontNotFound shows that it has to be read again.
  std::filesystem::remove(dir.path() + "/SCRI.CHR");
  g.closegraph();
  ASSERT_EQ(open(), grOk);
  g.settextstyle(5, 0, 2);
  EXPECT_EQ(g.graphresult(), grFontNotFound);
}

TEST_F(GraphicsFixture, EveryStrokedFontLoadsAndDrawsPrintableAscii) {
  ASSERT_EQ(open(), grOk);
  std::string ascii;
  // The codes 33 to 126. The space, 32, is left out because it lights no pixel and would fail the
  // check below.
  for (int c = 33; c < 127; ++c) ascii += static_cast<char>(c);
  for (int font = 1; font <= 9; ++font) {
    g.cleardevice();
    g.settextstyle(font, 0, 1);
    ASSERT_EQ(g.graphresult(), grOk) << font;
    EXPECT_EQ(g.text_font(), font);
    for (char c : ascii) {
      // Cleared before each character, or the pixels of the one before would satisfy the count.
      g.cleardevice();
      g.outtextxy(100, 100, std::string(1, c));
      EXPECT_GT(count_lit(), 0) << "font " << font << " char " << c;
    }
  }
}

TEST_F(GraphicsFixture, SizeScalesTheTextAndSizesAbove10DrawAs10) {
  ASSERT_EQ(open(), grOk);
  const auto width_at = [&](int size) {
    g.cleardevice();
    g.settextstyle(5, 0, size);
    g.outtextxy(0, 0, "Windows");
    const auto [left, right] = lit_columns();
    return right - left + 1;
  };
  const int w4 = width_at(4);
  // Relative to size 4, size 8 is 5/2 as wide, size 1 is 3/5 and size 10 is 4 times. If w4 were
  // 100, the widths expected would be 250, 60 and 400, with a few pixels allowed for rounding.
  EXPECT_NEAR(width_at(8), w4 * 5 / 2, 4);
  EXPECT_NEAR(width_at(1), w4 * 3 / 5, 4);
  EXPECT_NEAR(width_at(10), w4 * 4, 6);
  g.cleardevice();
  g.settextstyle(5, 0, 10);
  g.outtextxy(88, 106, "Windows");
  // Has to be a copy: the loop clears and redraws the screen it is compared with.
  const Framebuffer at10 = g.screen();
  for (int size : {11, 12, 100}) {
    g.cleardevice();
    g.settextstyle(5, 0, size);
    g.outtextxy(88, 106, "Windows");
    EXPECT_TRUE(std::equal(at10.data(), at10.data() + 640 * 480, g.screen().data())) << size;
  }
}

TEST_F(GraphicsFixture, ASevenLetterWordAtSize8FillsAboutHalfTheScreen) {
  ASSERT_EQ(open(), grOk);
  for (int font : {1, 3, 4, 5, 6, 7, 8}) {
    g.cleardevice();
    g.settextstyle(font, 0, 8);
    g.outtextxy(0, 0, "Welcome");
    const auto [left, right] = lit_columns();
    // Half of the 640 columns is 320, and the bounds leave room on both sides for the different
    // widths of the fonts.
    EXPECT_GT(right - left, 230) << font;
    EXPECT_LT(right - left, 420) << font;
  }
}

TEST_F(GraphicsFixture, BuiltInFontDrawsDotsOfSizeBySize) {
  ASSERT_EQ(open(), grOk);
  g.setcolor(13);
  g.settextstyle(0, 0, 3);
  g.outtextxy(10, 20, "\xdb");  // the full block: 8x8 dots
  // Each of the 8x8 dots becomes a 3x3 square, so the block is 24 pixels a side and covers x 10 to
  // 33 and y 20 to 43. The points below are its first corner, its last corner and the pixel just
  // right of that.
  EXPECT_EQ(count_lit(), 24 * 24);
  EXPECT_EQ(g.getpixel(10, 20), 13);
  EXPECT_EQ(g.getpixel(33, 43), 13);
  EXPECT_EQ(g.getpixel(34, 43), 0);
  g.cleardevice();
  g.settextstyle(0, 0, 1);
  g.outtextxy(0, 0, "\x80\xef");  // Cyrillic А and я have glyphs
  EXPECT_GT(count_lit(), 20);
}

// Glyphs that are not alike left and right, dot for dot, at size 1 and at size 3: a glyph
// drawn mirrored, shifted or upside down shows here (the full block above cannot tell).
TEST_F(GraphicsFixture, BuiltInFontDrawsEachGlyphsOwnDots) {
  struct Glyph {
    const char* text;  // code page 866
    const char* rows[8];
  };
  const Glyph glyphs[] = {
      {"F",
       {"#######.", ".##...#.", ".##.#...", ".####...", ".##.#...", ".##.....", "####....",
        "........"}},
      {"L",
       {"####....", ".##.....", ".##.....", ".##.....", ".##...#.", ".##..##.", "#######.",
        "........"}},
      {"\x83",  // Г
       {"#######.", "##......", "##......", "##......", "##......", "##......", "##......",
        "........"}},
      {"7",
       {"#######.", "##...##.", "....##..", "...##...", "..##....", "..##....", "..##....",
        "........"}},
  };
  ASSERT_EQ(open(), grOk);
  g.setcolor(14);
  // Each tuple is the size, then the x and y where the text starts.
  for (const auto& [size, x0, y0] : {std::tuple{1, 3, 5}, {3, 101, 37}}) {
    g.cleardevice();
    g.settextstyle(0, 0, size);
    std::string text;
    for (const Glyph& glyph : glyphs) text += glyph.text;
    g.outtextxy(x0, y0, text);
    int dots = 0;  // pixels lit by the glyphs' dots
    for (std::size_t n = 0; n < std::size(glyphs); ++n) {
      // Glyphs stand side by side, 8 * size apart: at size 3 the third one (n = 2) starts at 101 +
      // 48 = 149.
      const int left = x0 + static_cast<int>(n) * 8 * size;
      for (int y = 0; y < 8 * size; ++y) {
        std::string row;
        // Reads each pixel row but only the first column of each dot. The other columns are
        // covered by the total compared at the end.
        for (int x = 0; x < 8 * size; x += size) {
          row += g.getpixel(left + x, y0 + y) == 14 ? '#' : '.';
        }
        EXPECT_EQ(row, glyphs[n].rows[y / size]) << "glyph " << n << " at size " << size << ", row "
                                                 << y / size << " (pixel row " << y << ")";
        const std::string_view pattern = glyphs[n].rows[y / size];
        // Runs once per pixel row, so multiplying by size counts the columns and the loop supplies
        // the rows. At size 3 the row "#######." adds 7 * 3 = 21 in each of its 3 pixel rows, 63
        // in all.
        dots += static_cast<int>(std::count(pattern.begin(), pattern.end(), '#')) * size;
      }
    }
    // Nothing beside them.
    EXPECT_EQ(count_lit(), dots) << "size " << size;
  }
}

TEST_F(GraphicsFixture, TextFarOffTheScreenIsClipped) {
  ASSERT_EQ(open(), grOk);
  // At size 10 the built-in font takes 80 pixels a character, so this text is 20400 wide. Started
  // at x = -500 it runs across the whole screen and out at the right, while other starts leave it
  // wholly outside.
  const std::string long_text(255, 'W');
  for (int font : {0, 4}) {
    g.settextstyle(font, 0, 10);
    for (const auto& [x, y] :
         {std::pair{-32768, -32768}, {32767, 32767}, {600, 470}, {-2000000000, 200}, {-500, 300}}) {
      g.outtextxy(x, y, long_text);
    }
  }
  SUCCEED();  // the sanitizers watch every write
}

// Every stroke of the hostile font crosses the screen corner to corner from some 80,000
// pixels beyond its edges; drawing must cost only the pixels that land on the screen.
TEST_F(GraphicsFixture, AHostileFontCostsOnlyWhatLandsOnTheScreen) {
  ScratchDirectory dir("font-zigzag");
  dir.write("EGAVGA.BGI", read_file(testing::run_directory() + "/EGAVGA.BGI"));
  dir.write("GOTH.CHR", testing::zigzag_font_file());
  ASSERT_EQ(testing::zigzag_font_file().size(), 1812u);
  ASSERT_EQ(open(), grOk);
  g.settextstyle(4, 0, 8);
  ASSERT_EQ(g.graphresult(), grOk);
  ASSERT_EQ(g.text_font(), 4);
  const std::string word(255, 'W');
  struct Case {
    int x, y, size;
    std::uint64_t lit;  // pixels of the diagonal the strokes leave on the screen
  };
  const Case cases[] = {
      {2, 2, 8, 480},            // the word animation's first place
      {300, 0, 10, 480},         // the largest size
      {0, -2000000000, 8, 480},  // far above, clamped to 16 bits
      {-32768, 32767, 1, 0},     // at the smallest size the strokes stay left of the screen
  };
  for (const Case& c : cases) {
    g.cleardevice();
    g.settextstyle(4, 0, c.size);
    // Reset after clearing and choosing the font, so that the counters hold the work of outtextxy
    // alone.
    draw::reset_work();
    g.outtextxy(c.x, c.y, word);
    const draw::Work work = draw::work();
    // Steps taken may not exceed the pixels that land on the screen, so the part of a stroke
    // outside must be skipped by calculation, not walked pixel by pixel. Where lit is 0, this
    // allows no step at all.
    EXPECT_LE(work.stepped, work.on_screen) << c.x << "," << c.y;
    // 255 letters of 511 strokes, each crossing the visible diagonal: 130305 * 480 = 62546400 in
    // the first case. This counts pixels again when they are drawn over, whereas count_lit sees
    // just the 480 different ones.
    EXPECT_EQ(work.on_screen, 255u * 511u * c.lit) << c.x << "," << c.y;
    EXPECT_EQ(count_lit(), static_cast<int>(c.lit)) << c.x << "," << c.y;
    if (c.lit != 0) {
      for (int i : {0, 240, 479}) EXPECT_EQ(g.getpixel(i, i), 15) << i;
    }
  }
}

TEST_F(GraphicsFixture, DrawingWithoutGraphicsModeDoesNothing) {
  // No open() comes first: the calls must return without drawing, and reading the pixels must give
  // 0.
  g.line(0, 0, 100, 100);
  g.putpixel(1, 1, 5);
  g.outtextxy(0, 0, "x");
  EXPECT_EQ(count_lit(), 0);
}

// The flying saucer, drawn by the calls of the saucer screen.
TEST_F(GraphicsFixture, SaucerFillsOnlyItsLowerBand) {
  ASSERT_EQ(open(), grOk);
  g.setcolor(2);
  g.ellipse(100, 40, 0, 360, 20, 8);
  // The hull is centred on y = 40 and reaches down to 48; this arc bulges down to 36 + 6 = 42. Its
  // ends meet the hull's outline, which closes off the band between them. With a gap there, the
  // fill would leak into the upper part.
  g.ellipse(100, 36, 190, 357, 20, 6);
  g.line(107, 34, 110, 28);
  g.line(93, 34, 90, 28);
  g.circle(110, 28, 2);
  g.circle(90, 28, 2);
  g.setfillstyle(1, 10);
  // Starts at y = 44, between the arc's lowest point and the hull's, and stops at colour 2, in
  // which the outlines were drawn.
  g.floodfill(101, 44, 2);
  const Framebuffer& fb = g.screen();
  int filled = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const int c = fb.get(x, y);
      if (c == 10) {
        ++filled;
        // Inside the hull, below the inner arc.
        const double outer = std::pow((x - 100) / 20.0, 2) + std::pow((y - 40) / 8.0, 2);
        // Below 1 means strictly inside the hull's ellipse. The starting point (101, 44) gives
        // 0.0025 + 0.25 = 0.2525.
        EXPECT_LT(outer, 1.0) << x << "," << y;
        EXPECT_GT(y, 36) << x << "," << y;
      }
      if (c != 0) {
        // The hull spans x 80 to 120 and y down to 48, with one pixel allowed around it. The top,
        // 26, comes from the small circles: centre 28 less radius 2.
        EXPECT_TRUE(x >= 79 && x <= 121 && y >= 26 && y <= 49) << x << "," << y;
      }
    }
  }
  // Without a minimum, a fill that did nothing would pass the checks in the loop, since they look
  // only at filled pixels.
  EXPECT_GT(filled, 100);
  // The upper part of the hull stays black inside its outline.
  for (const auto& [x, y] : {std::pair{100, 34}, {95, 35}, {110, 36}, {100, 36}}) {
    EXPECT_EQ(fb.get(x, y), 0) << x << "," << y;
  }
  EXPECT_EQ(fb.get(101, 44), 10);
  // The checks above do not stop the test, so a failure still reaches this point and shows the
  // area around the saucer along with the saved screen.
  if (HasFailure()) {
    ADD_FAILURE() << testing::ascii_picture(fb, 76, 24, 124, 50)
                  << testing::save_actual(fb, "saucer");
  }
}

}  // namespace
}  // namespace glk
