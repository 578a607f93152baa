/*
 * Records pictures to GIF and PNG files in the temporary directory, reads them back and compares
 * pixels, delays and rectangles with what was handed in. Recordings sit in an inner block, so the
 * recorder is gone before its file is decoded. The decoded canvas is the full picture after a
 * frame is laid over the ones before, which lets a test check a small stored rectangle and the
 * whole result together. Other tests hand in unusable paths, sizes and call orders and expect a
 * refusal.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <utility>

#include "hosts/kit/gif_recorder.h"
#include "hosts/kit/picture_render.h"
#include "hosts/kit/png_write.h"
#include "hosts/kit/text_screen_render.h"
#include "tests/support/gif_decode.h"

namespace glk {
namespace {

using testing::decode_gif;
using testing::DecodedGif;

// A file in the temporary directory, removed again at the end of the test.
class TempFile {
 public:
  // Only works out the path; nothing is created here. The process id keeps test processes running
  // side by side apart, while within one process the names must differ wherever two are alive at
  // once.
  explicit TempFile(const std::string& name)
      : path_((std::filesystem::temp_directory_path() /
               ("glk-capture-" + std::to_string(::getpid()) + "-" + name))
                  .string()) {}
  ~TempFile() {
    // With an error code the removal reports failure without throwing, which a destructor must not
    // do. A file that was never made is no error either.
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The small picture size used where only time or order matters.
constexpr int kW = 4, kH = 3;

std::vector<std::uint32_t> solid(std::uint32_t colour, int w = kW, int h = kH) {
  return std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, colour);
}

// Pictures by letter, each one VGA colour.
std::uint32_t colour_of(char picture) {
  // 'A' is palette entry 1 and 'O' is entry 15, the last one; black, entry 0, has no letter.
  return argb(kVgaPalette[static_cast<std::size_t>(picture - 'A' + 1)]);
}

// A picture handed to the recorder at this clock time, which need not start at zero.
struct Shown {
  std::uint64_t at_ms;
  char picture;
};
// A frame expected in the file. GIF counts delays in hundredths of a second, so 700 ms is 70.
struct Stored {
  int delay_cs;
  char picture;
};
struct TimingCase {
  const char* name;
  std::vector<Shown> shown;
  std::uint64_t end_ms;
  std::vector<Stored> stored;
};

TEST(GifRecorder, EachPictureLastsAsLongAsItWasShown) {
  // The expected delays are differences of rounded times since the start, not rounded differences:
  // 115, 230, 345, 460 and 575 ms become 12, 23, 35, 46 and 58, which gives 12, 11, 12, 11 and 12.
  // A picture left out gives its time to the next one, and a clock that goes back counts as
  // standing still. A delay has 16 bits, so 70000 is split into 65535 and 4465.
  const std::vector<TimingCase> cases = {
      {"whole centiseconds",
       {{0, 'A'}, {700, 'B'}, {1400, 'A'}},
       2800,
       {{70, 'A'}, {70, 'B'}, {140, 'A'}}},
      // 115 ms each: rounding each alone would give 12 cs five times, 5 cs too many.
      {"rounding carried",
       {{0, 'A'}, {115, 'B'}, {230, 'A'}, {345, 'B'}, {460, 'A'}},
       575,
       {{12, 'A'}, {11, 'B'}, {12, 'A'}, {11, 'B'}, {12, 'A'}}},
      {"clock starting late", {{100003, 'A'}, {100118, 'B'}}, 100233, {{12, 'A'}, {11, 'B'}}},
      {"equal pictures merged", {{0, 'A'}, {700, 'A'}, {1400, 'B'}}, 2100, {{140, 'A'}, {70, 'B'}}},
      {"same moment: the last counts",
       {{0, 'A'}, {500, 'B'}, {500, 'C'}},
       1000,
       {{50, 'A'}, {50, 'C'}}},
      {"too short to show: left out",
       {{0, 'A'}, {700, 'B'}, {710, 'C'}},
       1400,
       {{70, 'A'}, {70, 'C'}}},
      {"a flash and back", {{0, 'A'}, {700, 'B'}, {705, 'A'}}, 1400, {{70, 'A'}, {70, 'A'}}},
      {"longer than one frame holds", {{0, 'A'}}, 700000, {{65535, 'A'}, {4465, 'A'}}},
      {"clock going back", {{1000, 'A'}, {900, 'B'}}, 2000, {{100, 'B'}}},
      {"a short last picture is kept", {{0, 'A'}, {1000, 'B'}}, 1010, {{100, 'A'}, {1, 'B'}}},
      {"one picture, no time", {{0, 'A'}}, 0, {{0, 'A'}}},
  };
  for (const TimingCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFile file("timing.gif");
    {
      GifRecorder rec(file.path());
      ASSERT_TRUE(rec.ok()) << rec.error();
      for (const Shown& s : c.shown)
        ASSERT_TRUE(rec.frame(s.at_ms, solid(colour_of(s.picture)), kW, kH));
      // Only this call tells how long the last picture lasted.
      ASSERT_TRUE(rec.finish(c.end_ms)) << rec.error();
    }
    const DecodedGif gif = decode_gif(file.path());
    ASSERT_EQ(gif.error, "");
    EXPECT_TRUE(gif.loops);
    // Stops the test on a mismatch, since the loop below indexes both lists by the same number.
    ASSERT_EQ(gif.frames.size(), c.stored.size());
    for (std::size_t i = 0; i < c.stored.size(); ++i) {
      EXPECT_EQ(gif.frames[i].delay_cs, c.stored[i].delay_cs) << "frame " << i;
      EXPECT_EQ(gif.frames[i].canvas, solid(colour_of(c.stored[i].picture))) << "frame " << i;
    }
  }
}

TEST(GifRecorder, StoresOnlyTheRectangleThatChanged) {
  TempFile file("rect.gif");
  std::vector<std::uint32_t> picture = solid(colour_of('A'), 640, 480);
  {
    GifRecorder rec(file.path());
    ASSERT_TRUE(rec.frame(0, picture, 640, 480));
    // The pixel at x = 5, y = 7, the only one to differ from the first frame.
    picture[7 * 640 + 5] = colour_of('B');
    ASSERT_TRUE(rec.frame(100, picture, 640, 480));
    picture[300 * 640 + 20] = colour_of('C');
    // With the pixel above, the changes are at (20, 300) and (600, 200). The rectangle around both
    // starts at (20, 200) and is 600 - 20 + 1 = 581 wide and 300 - 200 + 1 = 101 high.
    picture[200 * 640 + 600] = colour_of('C');
    ASSERT_TRUE(rec.frame(200, picture, 640, 480));
    ASSERT_TRUE(rec.finish(300));
  }
  const DecodedGif gif = decode_gif(file.path());
  ASSERT_EQ(gif.error, "");
  ASSERT_EQ(gif.frames.size(), 3u);
  const auto rect = [&](std::size_t i) {
    const testing::GifFrame& f = gif.frames[i];
    return std::vector<int>{f.left, f.top, f.width, f.height};
  };
  EXPECT_EQ(rect(0), (std::vector<int>{0, 0, 640, 480}));
  EXPECT_EQ(rect(1), (std::vector<int>{5, 7, 1, 1}));
  EXPECT_EQ(rect(2), (std::vector<int>{20, 200, 581, 101}));
  // Although only a part was stored, the canvas still holds the pixel changed in the second frame.
  EXPECT_EQ(gif.frames[2].canvas, picture);
  // One picture of the screen in its 16 colours: far smaller than its pixels.
  EXPECT_LT(std::filesystem::file_size(file.path()), 10000u);
}

TEST(GifRecorder, FramesOfAnotherSizeAreScaledToTheFirst) {
  TempFile file("scale.gif");
  // A 4x4 picture of 16 colours none of which is a VGA colour.
  std::vector<std::uint32_t> big(16);
  // The largest value, at i = 15, is 0xF14D3F, so no sum carries into the alpha byte and the 16
  // colours stay distinct.
  for (std::uint32_t i = 0; i < 16; ++i) big[i] = 0xFF000000u | (i * 0x0F0301u + 0x102030u);
  {
    GifRecorder rec(file.path());
    ASSERT_TRUE(rec.frame(0, solid(colour_of('A'), 2, 2), 2, 2));
    // Halving 4x4 to 2x2 puts the canvas centres at 1 and 3 in the source, so columns 1 and 3 of
    // rows 1 and 3 are kept: pixels 5, 7, 13 and 15.
    ASSERT_TRUE(rec.frame(100, big, 4, 4));
    // A single row stretched to two, so both canvas rows show the same pair.
    ASSERT_TRUE(rec.frame(200, std::vector<std::uint32_t>{colour_of('B'), colour_of('C')}, 2, 1));
    EXPECT_EQ(rec.width(), 2);
    EXPECT_EQ(rec.height(), 2);
    ASSERT_TRUE(rec.finish(300));
  }
  const DecodedGif gif = decode_gif(file.path());
  ASSERT_EQ(gif.error, "");
  EXPECT_EQ(gif.width, 2);
  EXPECT_EQ(gif.height, 2);
  ASSERT_EQ(gif.frames.size(), 3u);
  // Each canvas pixel shows the source pixel under its centre.
  EXPECT_EQ(gif.frames[1].canvas, (std::vector<std::uint32_t>{big[5], big[7], big[13], big[15]}));
  // These colours are not in the shared VGA table, so the frame brings its own; the last frame
  // goes back to VGA colours and needs none.
  EXPECT_TRUE(gif.frames[1].own_colours);
  EXPECT_EQ(gif.frames[2].canvas, (std::vector<std::uint32_t>{colour_of('B'), colour_of('C'),
                                                              colour_of('B'), colour_of('C')}));
  EXPECT_FALSE(gif.frames[2].own_colours);
}

TEST(GifRecorder, APictureReplacedAtOnceDoesNotSetTheCanvas) {
  // A text screen handed over at the moment the graphics come: the canvas is the graphics'.
  TempFile file("replaced.gif");
  {
    GifRecorder rec(file.path());
    ASSERT_TRUE(rec.frame(1000, solid(colour_of('A'), 9, 5), 9, 5));
    // Comes 4 ms after the first picture, which is too short to be stored. The canvas size is
    // therefore taken from this one, 8x6, and the later 9x5 picture is scaled to it.
    ASSERT_TRUE(rec.frame(1004, solid(colour_of('B'), 8, 6), 8, 6));
    ASSERT_TRUE(rec.frame(2000, solid(colour_of('C'), 9, 5), 9, 5));
    ASSERT_TRUE(rec.finish(3000));
  }
  const DecodedGif gif = decode_gif(file.path());
  ASSERT_EQ(gif.error, "");
  EXPECT_EQ(gif.width, 8);
  EXPECT_EQ(gif.height, 6);
  ASSERT_EQ(gif.frames.size(), 2u);
  EXPECT_EQ(gif.frames[0].delay_cs, 100);
  EXPECT_EQ(gif.frames[0].canvas, solid(colour_of('B'), 8, 6));
  EXPECT_EQ(gif.frames[1].canvas, solid(colour_of('C'), 8, 6));
}

TEST(GifRecorder, TextAndGraphicsShareOne4To3Canvas) {
  // A text screen whose every cell has its ninth column in one colour and its eight dots
  // in another, then the graphics: both come out at 640x480, the text without the ninth
  // columns, the graphics as they are.
  std::vector<std::uint32_t> text(static_cast<std::size_t>(kTextPixelWidth) * kTextPixelHeight);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The first remainder is the pixel's x, the second its place within a cell nine pixels wide; 8
    // is the ninth column.
    text[i] = colour_of(i % kTextPixelWidth % 9 == 8 ? 'B' : 'A');
  }
  std::vector<std::uint32_t> graphics(640 * 480);
  // Seven colours in turn. A row of 640 leaves a remainder of 3, so each row is shifted against
  // the one above and any scaling would show.
  for (std::size_t i = 0; i < graphics.size(); ++i) graphics[i] = colour_of('C' + i % 7);
  // The canvas must not depend on which kind of screen comes first.
  for (bool text_first : {true, false}) {
    SCOPED_TRACE(text_first ? "text first" : "graphics first");
    TempFile file("four-thirds.gif");
    {
      GifRecorder rec(file.path());
      ASSERT_TRUE(rec.frame(0, text_first ? text : graphics, text_first ? kTextPixelWidth : 640,
                            text_first ? kTextPixelHeight : 480));
      ASSERT_TRUE(rec.frame(500, text_first ? graphics : text, text_first ? 640 : kTextPixelWidth,
                            text_first ? 480 : kTextPixelHeight));
      ASSERT_TRUE(rec.finish(1000));
    }
    const DecodedGif gif = decode_gif(file.path());
    ASSERT_EQ(gif.error, "");
    EXPECT_EQ(gif.width, 640);
    EXPECT_EQ(gif.height, 480);
    ASSERT_EQ(gif.frames.size(), 2u);
    const auto& text_frame = gif.frames[text_first ? 0 : 1].canvas;
    // Leaving out each cell's ninth column takes the width from 80 * 9 = 720 to 80 * 8 = 640, so
    // no pixel of the second colour may remain.
    EXPECT_EQ(text_frame, solid(colour_of('A'), 640, 480));
    EXPECT_TRUE(gif.frames[text_first ? 1 : 0].canvas == graphics) << "graphics rescaled";
  }
}

TEST(GifRecorder, MoreThan256ColoursBecomeTheNearest) {
  TempFile file("colours.gif");
  std::vector<std::uint32_t> picture(300);
  // 256 greens, then 44 colours each nearest to the brightest green.
  for (std::uint32_t i = 0; i < picture.size(); ++i) {
    // From i = 256 on, green stays at 255 while blue grows from 5 to 220. That makes 300 different
    // colours, more than the 256 a GIF colour table holds.
    picture[i] = 0xFF000000u | std::min(i, 255u) << 8 | (i > 255 ? (i - 255) * 5 : 0);
  }
  {
    GifRecorder rec(file.path());
    ASSERT_TRUE(rec.frame(0, picture, 300, 1));
    ASSERT_TRUE(rec.finish(100));
  }
  const DecodedGif gif = decode_gif(file.path());
  ASSERT_EQ(gif.error, "");
  ASSERT_EQ(gif.frames.size(), 1u);
  const std::vector<std::uint32_t>& shown = gif.frames[0].canvas;
  for (std::size_t i = 0; i < 256; ++i) EXPECT_EQ(shown[i], picture[i]);
  // The rest take the last of the first 256 greens, the nearest one there is.
  for (std::size_t i = 256; i < 300; ++i) EXPECT_EQ(shown[i], picture[255]) << i;
}

TEST(GifRecorder, ReportsAFileThatCannotBeWritten) {
  const TempFile directory("a-directory");
  // Opening a directory as a file to write fails, which makes its path one of the cases.
  std::filesystem::create_directory(directory.path());
  struct Case {
    std::string path;
    bool opens;  // whether the failure shows only once writing starts
  };
  const std::vector<Case> cases = {
      {"/nonexistent-glk-directory/out.gif", false},
      {directory.path(), false},
      {"/proc/version", false},  // refuses writing (at the open, or at the first write)
      {"/dev/full", true},       // no space left
  };
  // Noise packs badly, so its data is too much to wait unseen in a buffer until the file is
  // closed. The fixed seed gives the same picture on each run.
  std::vector<std::uint32_t> noise(640 * 480);
  std::mt19937 random(1);
  for (auto& p : noise) p = colour_of(static_cast<char>('A' + random() % 15));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    GifRecorder rec(c.path);
    // For the other paths nothing is asserted here, since one of them may be refused at the open
    // or only at the first write.
    if (c.opens) {
      EXPECT_TRUE(rec.ok());
    }
    // The results are not checked, because the failure may show at either call. What counts is
    // that finish reports it in the end.
    rec.frame(0, noise, 640, 480);
    rec.frame(1000, solid(colour_of('A'), 640, 480), 640, 480);
    EXPECT_FALSE(rec.finish(2000));
    // Searching backwards from position 0 can match only there, so this tests that the message
    // starts with the text.
    EXPECT_EQ(rec.error().rfind("cannot write " + c.path + ": ", 0), 0u) << rec.error();
    // In Russian: the same path, and the system's reason translated where the C library
    // has it in Russian, else as it comes.
    const std::string russian = rec.error(Language::russian);
    const std::string start = "не удалось записать " + c.path + ": ";
    const std::string reason = rec.error().substr(("cannot write " + c.path + ": ").size());
    EXPECT_EQ(russian.rfind(start, 0), 0u) << russian;
    // The smaller length keeps substr from throwing when the message is shorter than expected, so
    // the test fails with the text shown.
    const std::string russian_reason = russian.substr(std::min(start.size(), russian.size()));
    // 0xD0 is a lead byte of Cyrillic letters in UTF-8, so finding it means the reason was
    // translated.
    EXPECT_TRUE(russian_reason == reason || russian_reason.find('\xD0') != std::string::npos)
        << russian;
    // A failed recording stays failed and takes no more frames.
    EXPECT_FALSE(rec.frame(3000, noise, 640, 480));
  }
  std::filesystem::remove(directory.path());
}

TEST(GifRecorder, RefusesWhatIsNotARecording) {
  TempFile file("refused.gif");
  {
    GifRecorder rec(file.path());
    // Without a single frame there is no picture size and nothing to write.
    EXPECT_FALSE(rec.finish(100));
    EXPECT_NE(rec.error().find("no picture"), std::string::npos);
  }
  {
    GifRecorder rec(file.path());
    // Four pixels cannot fill 3x3. The refused frame leaves nothing behind that finish could save.
    EXPECT_FALSE(rec.frame(0, solid(0, 2, 2), 3, 3));  // fewer pixels than it says
    EXPECT_FALSE(rec.finish(100));
  }
  {
    GifRecorder rec(file.path());
    EXPECT_FALSE(rec.frame(0, {}, 0, 0));
  }
  {
    GifRecorder rec(file.path());
    ASSERT_TRUE(rec.frame(0, solid(1), kW, kH));
    ASSERT_TRUE(rec.finish(100));
    // Once finished, a recording takes neither another frame nor a second finish.
    EXPECT_FALSE(rec.frame(200, solid(2), kW, kH));
    EXPECT_FALSE(rec.finish(300));
  }
}

TEST(GifRecorder, AnUnfinishedRecordingKeepsTheFramesWritten) {
  TempFile file("unfinished.gif");
  {
    GifRecorder rec(file.path());
    ASSERT_TRUE(rec.frame(0, solid(colour_of('A')), kW, kH));
    ASSERT_TRUE(rec.frame(500, solid(colour_of('B')), kW, kH));
    // A frame's delay is known only when the next one comes, so this call completes 'B' at 900 -
    // 500 = 400 ms. 'C' itself has no end when the recorder is destroyed, and the file holds two
    // frames.
    ASSERT_TRUE(rec.frame(900, solid(colour_of('C')), kW, kH));
  }
  const DecodedGif gif = decode_gif(file.path());
  ASSERT_EQ(gif.error, "");
  ASSERT_EQ(gif.frames.size(), 2u);
  EXPECT_EQ(gif.frames[1].delay_cs, 40);
  EXPECT_EQ(gif.frames[1].canvas, solid(colour_of('B')));
}

// Reads a PNG back as 0xAARRGGBB pixels.
bool read_png(const std::string& path, int& width, int& height, std::vector<std::uint32_t>& out) {
  png_image image{};
  // libpng's simplified interface needs the structure zeroed and its version set before the first
  // call.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // Set after the header is read and before the pixels are. Bytes in the order blue, green, red,
  // alpha form 0xAARRGGBB on a little-endian machine.
  image.format = PNG_FORMAT_BGRA;
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  out.resize(static_cast<std::size_t>(width) * height);
  // A row stride of 0 means rows without gaps, which matches the size given to `out`.
  const bool read = png_image_finish_read(&image, nullptr, out.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return read;
}

TEST(PngWrite, WritesThePixelsAsTheyAre) {
  TempFile file("picture.png");
  std::vector<std::uint32_t> pixels(720 * 400);
  // Multiplying scatters the index over the colour bits, so swapped channels or shifted rows would
  // show. The alpha bits are set on top and stay 0xFF whatever the product.
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | (i * 2654435761u >> 8);
  ASSERT_TRUE(write_png(file.path(), 720, 400, pixels));
  int w = 0, h = 0;
  std::vector<std::uint32_t> back;
  ASSERT_TRUE(read_png(file.path(), w, h, back));
  EXPECT_EQ(w, 720);
  EXPECT_EQ(h, 400);
  EXPECT_EQ(back, pixels);
}

TEST(PngWrite, FalseForAFileThatCannotBeWritten) {
  const TempFile directory("a-directory");
  std::filesystem::create_directory(directory.path());
  std::vector<std::uint32_t> noise(640 * 480);
  std::mt19937 random(2);
  // Full 24-bit noise hardly compresses, so data reaches the file long before the close.
  for (auto& p : noise) p = 0xFF000000u | (random() & 0xFFFFFF);
  const std::vector<std::uint32_t> blank(640 * 480, 0xFF000000u);
  // /dev/full: a noisy picture fails while its rows are written (libpng's error path), a
  // blank one only when the file is closed.
  for (const std::string& path :
       {std::string("/nonexistent-glk-directory/out.png"), directory.path(),
        std::string("/proc/version"), std::string("/dev/full")}) {
    // `as_const` gives both pointers the same type, which the braced list needs.
    for (const std::vector<std::uint32_t>* picture : {&std::as_const(noise), &blank}) {
      SCOPED_TRACE(path);
      EXPECT_FALSE(write_png(path, 640, 480, *picture));
    }
  }
  std::filesystem::remove(directory.path());
  TempFile file("too-small.png");
  // One row of pixels too few for the stated height, and then a width of zero: both are refused.
  EXPECT_FALSE(write_png(file.path(), 640, 480, std::vector<std::uint32_t>(640 * 479)));
  EXPECT_FALSE(write_png(file.path(), 0, 480, blank));
}

}  // namespace
}  // namespace glk
