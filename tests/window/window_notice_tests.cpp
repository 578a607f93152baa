#include <gtest/gtest.h>

#include "hosts/window/window_notice.h"
#include "platform/vga_font_data.h"

namespace glk {
namespace {

TEST(WindowNotice, LinesFitTheirColumnsKeepingTheirEnd) {
  struct Case {
    std::string utf8;
    int columns;
    std::string cp866;
  };
  const Case cases[] = {
      {"screenshot saved", 40, "screenshot saved"},
      {"/home/a/Изображения", 40, "/home/a/\x88\xA7\xAE\xA1\xE0\xA0\xA6\xA5\xAD\xA8\xEF"},
      {"/home/someone/Pictures/Glimmerletterkite", 20, "...Glimmerletterkite"},
      {"abcdef", 6, "abcdef"},
      {"abcdef", 5, "...ef"},
      {"abcdef", 3, "def"},
      {"abcdef", 0, ""},
      // What the VGA font lacks, in the forms it has.
      {"«a» — b–c… 80×24", 40, "\"a\" - b-c... 80x24"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(notice_line(c.utf8, c.columns), c.cp866) << c.utf8 << " in " << c.columns;
  }
}

TEST(WindowNotice, AStatusIsALineForEachOfItsParts) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(status_notice_lines("Ещё один пример: первая надпись через 17 с; клавиша — в меню"),
            (Lines{"Ещё один пример: первая надпись через 17 с", "клавиша — в меню"}));
  EXPECT_EQ(status_notice_lines("Пауза"), Lines{"Пауза"});
  EXPECT_EQ(status_notice_lines("a; ; b; "), (Lines{"a", "b"}));
  EXPECT_EQ(status_notice_lines(""), Lines{});
}

TEST(WindowNotice, GlyphsOfTheVgaFontScaledOnADarkBox) {
  const int scale = 3;
  const NoticeImage image = render_notice({"A", "long line cut", "Б"}, 5, scale);
  // Five columns at most, eight dots each, and a margin of 8 dots left and right and 4 at
  // the top and bottom; three lines of 16 dots.
  ASSERT_EQ(image.width, (5 * 8 + 16) * scale);
  ASSERT_EQ(image.height, (3 * 16 + 8) * scale);
  ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(image.width * image.height));
  // The first glyph of lines 1 and 3, dot by dot.
  for (const auto& [line, ch] : {std::pair{0, 0x41}, std::pair{2, 0x81}}) {
    for (int gy = 0; gy < 16; ++gy) {
      for (int gx = 0; gx < 8; ++gx) {
        const bool ink = (fonts::vga_font_8x16[ch * 16 + gy] & (0x80 >> gx)) != 0;
        for (int s = 0; s < scale * scale; ++s) {
          const int x = (8 + gx) * scale + s % scale;
          const int y = (4 + line * 16 + gy) * scale + s / scale;
          ASSERT_EQ(image.pixels[y * image.width + x], ink ? kNoticeInk : kNoticeBackground)
              << "line " << line << " dot " << gx << "," << gy;
        }
      }
    }
  }
  // The margin holds no ink.
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < 8 * scale; ++x) {
      ASSERT_EQ(image.pixels[y * image.width + x], kNoticeBackground);
    }
  }
  EXPECT_TRUE(render_notice({}, 40, 1).pixels.empty());
  EXPECT_TRUE(render_notice({"x"}, 0, 1).pixels.empty());
}

}  // namespace
}  // namespace glk
