/*
 * Encodes computed framebuffers as PNG, wraps them in kitty or iTerm2 escape sequences and reads
 * the result back to compare it with the input. For kitty, decode_kitty turns the output into
 * commands whose keys, byte positions and pixels are checked; for iTerm2 the arguments are cut out
 * and the base64 data decoded. The noisy pictures come from fixed seeds, so each run encodes the
 * same pixels.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "hosts/terminal/cell_grid.h"
#include "hosts/terminal/png_picture.h"
#include "hosts/terminal/terminal_picture.h"
#include "tests/terminal/kitty_decode.h"

namespace glk {
namespace {

using testing::decode_kitty;
using testing::KittyCommand;

TEST(PngPicture, Base64AsTheStandardHasIt) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"\xff\xfe\x00", "//4A"},
  };
  for (const auto& [bytes, text] : cases) {
    // The last case ends in a zero byte, where strlen would stop at 2, so its length is given as
    // 3. FF FE 00 splits into the six-bit values 63, 63, 56 and 0, which are "//4A".
    EXPECT_EQ(base64(std::string_view(bytes, bytes[0] == '\xff' ? 3 : std::strlen(bytes))), text);
  }
}

// Every colour in stripes, with single pixels of others between, in a palette that is not
// the VGA's (the picture's own palette is what is sent).
Framebuffer stripes(Palette& palette) {
  palette = kVgaPalette;
  palette[3] = {0x12, 0x34, 0x56};
  Framebuffer picture;
  for (int y = 0; y < Framebuffer::height; ++y) {
    for (int x = 0; x < Framebuffer::width; ++x) {
      picture.put(x, y, (x / 40 + (x * 7 + y * 13) % 29 == 0 ? 5 : 0) % 16);
    }
  }
  picture.put(639, 479, 14);
  // Uses the altered entry 3, so an encoder that sent the VGA colours instead of the given palette
  // would differ at this pixel.
  picture.put(0, 0, 3);
  return picture;
}

TEST(PngPicture, PngHasEveryPixelInThePicturesOwnColours) {
  Palette palette;
  const Framebuffer picture = stripes(palette);
  const std::vector<KittyCommand> commands =
      decode_kitty(kitty_picture(indexed_png(picture, palette), 80, 30, 1, 0));
  ASSERT_EQ(commands.size(), 1u);
  ASSERT_EQ(commands[0].width, 640);
  ASSERT_EQ(commands[0].height, 480);
  // Mismatches are counted and checked once, as an EXPECT for each of the 307,200 pixels could
  // flood the log.
  int wrong = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      wrong += commands[0].pixels[static_cast<std::size_t>(y) * 640 + x] !=
               packed_rgb(palette[picture.get(x, y)]);
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(PngPicture, NewImagePlacedWholeBeforeTheOldOneGoes) {
  // A noisy picture, whose PNG needs many chunks.
  Framebuffer picture;
  unsigned seed = 1;
  for (int y = 0; y < Framebuffer::height; ++y) {
    for (int x = 0; x < Framebuffer::width; ++x) {
      seed = seed * 1103515245u + 12345u;
      // Takes the high bits, since the low bits of such a generator repeat after a few steps.
      picture.put(x, y, static_cast<int>(seed >> 27));
    }
  }
  const std::string png = indexed_png(picture, kVgaPalette);
  // More than 12,288 bytes become more than 16,384 of base64, so at least five chunks of 4096 are
  // needed and the chunk checks below have something to test.
  ASSERT_GT(png.size(), 3u * 4096u);
  const std::string out = kitty_picture(png, 67, 25, 2, 1);
  const std::vector<KittyCommand> commands = decode_kitty(out);
  ASSERT_EQ(commands.size(), 2u);
  const KittyCommand& sent = commands[0];
  const std::map<std::string, std::string> expected = {{"a", "T"}, {"f", "100"}, {"i", "2"},
                                                       {"p", "1"}, {"c", "67"},  {"r", "25"},
                                                       {"C", "1"}, {"q", "2"},   {"m", "1"}};
  EXPECT_EQ(sent.keys, expected);
  EXPECT_TRUE(sent.chunks_within_limit);
  // Equal lengths show that no chunk was lost, sent twice or padded on its own.
  EXPECT_EQ(sent.data_bytes, base64(png).size());
  EXPECT_EQ(sent.width, 640);
  // Then, and only then, the old image and its data deleted; no answers asked for.
  const KittyCommand& deleted = commands[1];
  EXPECT_EQ(deleted.keys,
            (std::map<std::string, std::string>{{"a", "d"}, {"d", "I"}, {"i", "1"}, {"q", "2"}}));
  EXPECT_GE(deleted.begin, sent.end);
  // The command starts with ESC, "_" and "G", so its first key stands 3 bytes in. As this is the
  // first "a=d" in the output, nothing was deleted earlier.
  EXPECT_EQ(out.find("a=d"), deleted.begin + 3);
  // The first picture replaces nothing.
  EXPECT_EQ(decode_kitty(kitty_picture(png, 67, 25, 1, 0)).size(), 1u);
}

TEST(PngPicture, EncoderTakesTurnsAndEachImageReplacesTheOneBefore) {
  PictureEncoder encoder(PixelProtocol::kitty, false);
  Palette palette;
  const Framebuffer picture = stripes(palette);
  // The image's id and the id it replaces: two ids alternate, so the third picture takes 1 again,
  // which the second picture's delete has freed.
  const std::pair<const char*, const char*> turns[] = {{"1", nullptr}, {"2", "1"}, {"1", "2"}};
  for (const auto& [id, replaced] : turns) {
    const auto commands =
        decode_kitty(encoder.image(picture, palette, CellArea{6, 0, 67, 25}, 12, 24));
    ASSERT_EQ(commands.size(), replaced != nullptr ? 2u : 1u) << id;
    EXPECT_EQ(commands[0].keys.at("i"), id);
    EXPECT_EQ(commands[0].keys.at("c"), "67");
    EXPECT_EQ(commands[0].width, 640);
    if (replaced != nullptr) {
      EXPECT_EQ(commands[1].keys.at("i"), replaced);
    }
  }
}

TEST(PngPicture, ITerm2PictureIsThePngStretchedToItsCells) {
  Palette palette;
  const Framebuffer picture = stripes(palette);
  const std::string png = indexed_png(picture, palette);
  const std::string out = iterm2_picture(png, 67, 25);
  const std::string start = "\x1b]1337;File=";
  ASSERT_EQ(out.substr(0, start.size()), start);
  ASSERT_EQ(out.substr(out.size() - 2), "\x1b\\");
  const std::size_t colon = out.find(':');
  ASSERT_NE(colon, std::string::npos);
  const std::string args = out.substr(start.size(), colon - start.size());
  EXPECT_EQ(args, "inline=1;size=" + std::to_string(png.size()) +
                      ";width=67;height=25;preserveAspectRatio=0;doNotMoveCursor=1");
  // The data lies between the colon and the two-byte terminator. With the colon at 10 in 20 bytes,
  // it is the 20 - 10 - 3 = 7 bytes from 11 to 17.
  EXPECT_EQ(testing::from_base64(out.substr(colon + 1, out.size() - colon - 3)), png);
}

TEST(PngPicture, SaucerFrameIsAFewKilobytes) {
  // Black, 400 yellow stars and a green patch of 43x24, as the saucer's frames are.
  Framebuffer picture;
  unsigned seed = 7;
  for (int i = 0; i < 400; ++i) {
    seed = seed * 1103515245u + 12345u;
    // Shifting first leaves at most 24 bits, so the int is not negative and the remainders stay
    // inside the picture.
    picture.put(static_cast<int>(seed >> 8) % 640, static_cast<int>(seed >> 20) % 480, 14);
  }
  for (int y = 200; y < 224; ++y) {
    for (int x = 300; x < 343; ++x) picture.put(x, y, (x + y) % 3 == 0 ? 10 : 2);
  }
  const std::string png = indexed_png(picture, kVgaPalette);
  EXPECT_LT(png.size(), 6000u);
  // An empty result would also pass the size limit.
  EXPECT_FALSE(png.empty());
}

}  // namespace
}  // namespace glk
