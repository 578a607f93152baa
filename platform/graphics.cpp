/*
 * Keeps the drawing state of one run and draws straight into the presenter's picture, then tells
 * the presenter that the picture changed. Drawing calls do nothing until initgraph has read a
 * valid driver file, and that success also resets colours, fill and font, so styles set earlier
 * are lost. Failures of initgraph and settextstyle are stored in one result code, which
 * graphresult hands out and clears. settextstyle loads a stroked font that outtextxy later draws
 * with, falling back to the built-in 8x8 font. The free functions at the end forward to the active
 * machine's library.
 */
#include "platform/graphics.h"

#include <algorithm>
#include <array>

#include "platform/draw.h"
#include "platform/driver_file.h"
#include "platform/machine.h"
#include "platform/vga_font_data.h"

namespace glk {
namespace {

// The library's table of stroked fonts 1 to 9.
constexpr std::array<std::string_view, 10> kFontNames = {"",     "TRIP", "LITT", "SANS", "GOTH",
                                                         "SCRI", "SIMP", "TSCR", "LCOM", "EURO"};

// Scale of a stroked font at sizes 1 to 10, as numerator and denominator.
constexpr std::array<std::pair<int, int>, 10> kSizeScale = {
    {{3, 5}, {2, 3}, {3, 4}, {1, 1}, {4, 3}, {5, 3}, {2, 1}, {5, 2}, {3, 1}, {4, 1}}};

// Draws each set bit of an 8x8 glyph as a block of size by size pixels, the high bit leftmost. At
// size 2 a character is 16 pixels wide and high, and the next one starts 16 pixels further right.
void draw_bitmap_text(Framebuffer& fb, int x, int y, std::string_view text, int size, int colour) {
  for (char c : text) {
    // x only grows, so once it passes the right edge no later character can show.
    if (x >= Framebuffer::width) break;
    // Skips glyphs wholly off the screen while x still advances past them; partly visible ones are
    // clipped pixel by pixel in put.
    if (x + 8 * size > 0 && y < Framebuffer::height && y + 8 * size > 0) {
      // The cast keeps character bytes above 127 from becoming negative indexes where char is
      // signed. 'A' is 65, so its eight rows start at offset 520.
      const std::uint8_t* glyph = &fonts::vga_font_8x8[static_cast<unsigned char>(c) * 8];
      for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
          if ((glyph[row] & (0x80 >> col)) == 0) continue;
          for (int dy = 0; dy < size; ++dy) {
            for (int dx = 0; dx < size; ++dx) {
              fb.put(x + col * size + dx, y + row * size + dy, colour);
            }
          }
        }
      }
    }
    x += 8 * size;
  }
}

}  // namespace

std::string grapherrormsg_text(int code, std::string_view driver_file, std::string_view font_file) {
  const auto with = [](std::string_view text, std::string_view name) {
    return std::string(text) + "(" + std::string(name) + ")";
  };
  switch (code) {
    case grOk: return "No error";
    case grNoInitGraph: return "(BGI) graphics not installed";
    case grNotDetected: return "Graphics hardware not detected";
    case grFileNotFound: return with("Device driver file not found ", driver_file);
    case grInvalidDriver: return with("Invalid device driver file ", driver_file);
    case grNoLoadMem: return "Not enough memory to load driver";
    case grNoScanMem: return "Out of memory in scan fill";
    case grNoFloodMem: return "Out of memory in flood fill";
    case grFontNotFound: return with("Font file not found ", font_file);
    case grNoFontMem: return "Not enough memory to load font";
    case grInvalidMode: return "Invalid graphics mode for selected driver";
    case grError: return "Graphics error";
    case grIOerror: return "Graphics I/O error";
    case grInvalidFont: return with("Invalid font file ", font_file);
    case grInvalidFontNum: return "Invalid font number";
    case grInvalidVersion: return "Invalid version";
    // Codes without a text of their own still show their number: -15 gives "Graphics error (-15)".
    default: return "Graphics error (" + std::to_string(code) + ")";
  }
}

// screen_ refers to the presenter's own picture, so the presenter must outlive this object;
// Machine declares it before graphics for that reason.
Graphics::Graphics(Presenter& presenter) : presenter_(presenter), screen_(presenter.picture()) {}

void Graphics::reset_state() {
  colour_ = 15;
  fill_pattern_ = 1;
  fill_colour_ = 15;
  font_ = 0;
  size_ = 1;
  held_font_.reset();
}

void Graphics::changed() {
  if (open_) presenter_.picture_changed();
}

// Closes an open screen first, so a failed reopening leaves graphics closed. Each failure returns
// before reset_state, with its reason in result_.
void Graphics::initgraph(int& driver, int& mode, std::string_view path) {
  if (open_) closegraph();
  if (driver == kDetect) {
    if (!presenter_.can_show_graphics()) {
      // A failed detection reports through the caller's variable as well as through graphresult.
      driver = -2;
      result_ = grNotDetected;
      return;
    }
    driver = kVga;
    mode = kVgaHi;
  } else if (driver != kVga || !presenter_.can_show_graphics()) {
    result_ = grNotDetected;
    return;
  }
  path_ = std::string(path);
  // read_library_file joins path and name directly, so "fonts" must become "fonts/"; an empty path
  // stays empty and means the current directory.
  if (!path_.empty() && path_.back() != '/') path_ += '/';
  // Set before the read so that grapherrormsg can name the file when the read fails.
  driver_file_ = "EGAVGA.BGI";
  const FileContents file = read_library_file(driver_file_, kMaxDriverFileSize);
  std::optional<DriverInfo> info;
  switch (file.status) {
    case ReadStatus::not_found: result_ = grFileNotFound; return;
    case ReadStatus::too_big: result_ = grNoLoadMem; return;
    case ReadStatus::unreadable: result_ = grInvalidDriver; return;
    case ReadStatus::ok:
      info = parse_driver_file(file.bytes);
      if (!info) {
        result_ = grInvalidDriver;
        return;
      }
  }
  // Reached only with a valid driver file. The screen is cleared before it is shown, so no earlier
  // picture appears.
  reset_state();
  screen_.clear();
  open_ = true;
  result_ = grOk;
  presenter_.show_graphics(info->palette);
}

// Reading the code clears it: a second call in a row gives grOk, so callers must keep the value if
// they need it twice.
int Graphics::graphresult() {
  const int code = result_;
  result_ = grOk;
  return code;
}

std::string Graphics::grapherrormsg(int code) const {
  return grapherrormsg_text(code, driver_file_, font_file_);
}

// Closing twice is harmless: the second call returns before switching to text again. The held font
// goes, so the next opening reads its file afresh.
void Graphics::closegraph() {
  if (!open_) return;
  open_ = false;
  held_font_.reset();
  presenter_.show_text();
}

// Keeps the low four bits, so 17 becomes 1. Works while closed too, but a later initgraph resets
// it.
void Graphics::setcolor(int colour) { colour_ = colour & 15; }

void Graphics::line(int x1, int y1, int x2, int y2) {
  if (!open_) return;
  draw::line(screen_, x1, y1, x2, y2, colour_);
  changed();
}

void Graphics::circle(int x, int y, int radius) {
  if (!open_) return;
  draw::circle(screen_, x, y, radius, colour_);
  changed();
}

void Graphics::ellipse(int x, int y, int start, int end, int rx, int ry) {
  if (!open_) return;
  draw::ellipse(screen_, x, y, start, end, rx, ry, colour_);
  changed();
}

void Graphics::putpixel(int x, int y, int colour) {
  if (!open_) return;
  screen_.put(x, y, colour);
  changed();
}

void Graphics::setfillstyle(int pattern, int colour) {
  fill_pattern_ = pattern;
  fill_colour_ = colour & 15;
}

void Graphics::floodfill(int x, int y, int border) {
  if (!open_) return;
  // Pattern 0 fills with the background; every other pattern is drawn solid.
  draw::flood_fill(screen_, x, y, fill_pattern_ == 0 ? 0 : fill_colour_, border);
  changed();
}

// Sizes above 16 bits are capped instead of wrapping: 70000 gives 65535, where a plain cast would
// give 4464.
std::uint16_t Graphics::imagesize(int x1, int y1, int x2, int y2) const {
  const std::uint32_t size = draw::image_size(x1, y1, x2, y2);
  return size > 0xFFFF ? std::uint16_t{0xFFFF} : static_cast<std::uint16_t>(size);
}

// While graphics is closed the buffer is left as it was.
void Graphics::getimage(int x1, int y1, int x2, int y2, std::span<std::uint8_t> buffer) const {
  if (!open_) return;
  draw::get_image(screen_, x1, y1, x2, y2, buffer);
}

// op is checked before the cast to PutOp; a value outside 0 to 4 draws nothing and sets no error.
void Graphics::putimage(int x, int y, std::span<const std::uint8_t> buffer, int op) {
  if (!open_ || op < 0 || op > 4) return;
  draw::put_image(screen_, x, y, buffer, static_cast<draw::PutOp>(op));
  changed();
}

FileContents Graphics::read_library_file(const std::string& name, std::size_t max_bytes) const {
  FileContents file = read_small_file(path_ + name, max_bytes);
  if (file.status == ReadStatus::not_found && !data_directory_.empty()) {
    file = read_small_file(data_directory_ + "/" + name, max_bytes);
  }
  return file;
}

// font must already be 1 to 9, since it indexes the name table unchecked; 2 gives "LITT.CHR". The
// code is returned, not stored: settextstyle puts it in result_.
int Graphics::load_font(int font) {
  font_file_ = std::string(kFontNames[static_cast<std::size_t>(font)]) + ".CHR";
  const FileContents file = read_library_file(font_file_, kMaxFontFileSize);
  switch (file.status) {
    case ReadStatus::not_found: return grFontNotFound;
    case ReadStatus::too_big: return grNoFontMem;
    case ReadStatus::unreadable: return grIOerror;
    case ReadStatus::ok: break;
  }
  std::optional<StrokeFont> parsed = parse_stroke_font(file.bytes);
  if (!parsed) return grInvalidFont;
  held_font_ = HeldFont{font, std::move(*parsed)};
  return grOk;
}

// The size is clamped first, so 0 becomes 1 and 12 becomes 10. Success leaves result_ alone, so an
// earlier error stays until graphresult reads it.
void Graphics::settextstyle(int font, int /*direction*/, int size) {
  size = std::clamp(size, 1, 10);
  // Every failure selects the built-in font at size 1, not at the size asked for.
  const auto fall_back = [this](int code) {
    result_ = code;
    font_ = 0;
    size_ = 1;
  };
  if (font == 0) {
    font_ = 0;
    size_ = size;
    return;
  }
  if (font < 0 || font > 9) {
    fall_back(grInvalidFontNum);
    return;
  }
  if (!open_) {
    fall_back(grNoInitGraph);
    return;
  }
  // Selecting the held font again, even after using font 0, only changes the size and reads no
  // file.
  if (!held_font_ || held_font_->number != font) {
    // One stroked font is held at a time: selecting another drops the one held.
    held_font_.reset();
    if (const int code = load_font(font); code != grOk) {
      fall_back(code);
      return;
    }
  }
  font_ = font;
  size_ = size;
}

void Graphics::outtextxy(int x, int y, std::string_view text) {
  if (!open_) return;
  // Limits the start to 16-bit range, so that adding character widths such as 8 * 10 cannot
  // overflow int.
  x = std::clamp(x, -32768, 32767);
  y = std::clamp(y, -32768, 32767);
  if (font_ == 0 || !held_font_) {
    draw_bitmap_text(screen_, x, y, text, size_, colour_);
  } else {
    // size_ stays within 1 to 10, so the index is valid: size 5 takes entry 4, a scale of 4/3.
    const auto [num, den] = kSizeScale[static_cast<std::size_t>(size_ - 1)];
    draw_stroke_text(screen_, held_font_->font, x, y, text, num, den, colour_);
  }
  changed();
}

void Graphics::cleardevice() {
  if (!open_) return;
  screen_.clear();
  changed();
}

// Needs a living Machine::Scope, as do the free functions below.
Graphics& active_graphics() { return active_machine().graphics; }

void initgraph(int& driver, int& mode, std::string_view path) {
  active_graphics().initgraph(driver, mode, path);
}
int graphresult() { return active_graphics().graphresult(); }
std::string grapherrormsg(int code) { return active_graphics().grapherrormsg(code); }
void closegraph() { active_graphics().closegraph(); }
int getmaxx() { return active_graphics().getmaxx(); }
int getmaxy() { return active_graphics().getmaxy(); }
void setcolor(int colour) { active_graphics().setcolor(colour); }
void line(int x1, int y1, int x2, int y2) { active_graphics().line(x1, y1, x2, y2); }
void circle(int x, int y, int radius) { active_graphics().circle(x, y, radius); }
void ellipse(int x, int y, int start, int end, int rx, int ry) {
  active_graphics().ellipse(x, y, start, end, rx, ry);
}
void putpixel(int x, int y, int colour) { active_graphics().putpixel(x, y, colour); }
void setfillstyle(int pattern, int colour) { active_graphics().setfillstyle(pattern, colour); }
void floodfill(int x, int y, int border) { active_graphics().floodfill(x, y, border); }
std::uint16_t imagesize(int x1, int y1, int x2, int y2) {
  return active_graphics().imagesize(x1, y1, x2, y2);
}
void getimage(int x1, int y1, int x2, int y2, std::span<std::uint8_t> buffer) {
  active_graphics().getimage(x1, y1, x2, y2, buffer);
}
void putimage(int x, int y, std::span<const std::uint8_t> buffer, int op) {
  active_graphics().putimage(x, y, buffer, op);
}
void settextstyle(int font, int direction, int size) {
  active_graphics().settextstyle(font, direction, size);
}
void outtextxy(int x, int y, std::string_view text) { active_graphics().outtextxy(x, y, text); }
void cleardevice() { active_graphics().cleardevice(); }

}  // namespace glk
