// A short notice the window draws over its picture (a screenshot saved, a recording
// started or saved) so that it is seen in full screen too. It goes only into the window's
// own pixels, never into what the program shows or what a capture saves.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace glk {

struct NoticeImage {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, `width` a row
};

inline constexpr std::uint32_t kNoticeBackground = 0xFF202040;
inline constexpr std::uint32_t kNoticeInk = 0xFFFFD75F;

// `utf8` as code page 866 bytes of at most `columns` characters: a longer line keeps its
// end, where a path has its file name, behind "...". Guillemets become straight quotes,
// dashes hyphens, an ellipsis three dots and × an x, which the VGA font has.
std::string notice_line(std::string_view utf8, int columns);

// The words of a status (status_text) as the notice's lines: a line for each part between
// "; ", so that what a screen shows and what ends it each keep their words whole.
std::vector<std::string> status_notice_lines(std::string_view status_words);

// The lines, each fitted to `columns`, in the VGA font's 8x16 glyphs on a dark box with a
// margin, every dot `scale` x `scale` pixels. Empty when there are no lines.
NoticeImage render_notice(const std::vector<std::string>& utf8_lines, int columns, int scale);

}  // namespace glk
