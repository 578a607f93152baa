// The graphics library: 640x480 in 16 colours, with the operations the program's graphics
// screens call. `Graphics` holds the library's state for one program run; the free
// functions below act on the running program's library.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/file_read.h"
#include "platform/framebuffer.h"
#include "platform/presenter.h"
#include "platform/stroke_font.h"

namespace glk {

// Error codes as `graphresult` gives them.
enum GraphError : int {
  grOk = 0,
  grNoInitGraph = -1,
  grNotDetected = -2,
  grFileNotFound = -3,
  grInvalidDriver = -4,
  grNoLoadMem = -5,
  grNoScanMem = -6,
  grNoFloodMem = -7,
  grFontNotFound = -8,
  grNoFontMem = -9,
  grInvalidMode = -10,
  grError = -11,
  grIOerror = -12,
  grInvalidFont = -13,
  grInvalidFontNum = -14,
  grInvalidVersion = -18,
};

inline constexpr int kDetect = 0;
inline constexpr int kVga = 9;
inline constexpr int kVgaHi = 2;
inline constexpr int kXorPut = 1;

// The text of an error code.
std::string grapherrormsg_text(int code, std::string_view driver_file, std::string_view font_file);

class Graphics {
 public:
  // Draws into `presenter`'s picture and asks it whether graphics can be shown.
  explicit Graphics(Presenter& presenter);

  // Where the driver and font files are looked for when `path` (the current directory)
  // has none of that name: the program's own data directory. Empty: nowhere else.
  void set_data_directory(std::string directory) { data_directory_ = std::move(directory); }

  // Opens graphics mode, reading the driver file from `path` (empty: the current
  // directory), or else from the data directory. On success `driver` and `mode` name the
  // driver and mode opened.
  void initgraph(int& driver, int& mode, std::string_view path);
  int graphresult();
  std::string grapherrormsg(int code) const;
  void closegraph();
  bool is_open() const { return open_; }

  int getmaxx() const { return Framebuffer::width - 1; }
  int getmaxy() const { return Framebuffer::height - 1; }

  void setcolor(int colour);
  int getcolor() const { return colour_; }
  void line(int x1, int y1, int x2, int y2);
  void circle(int x, int y, int radius);
  void ellipse(int x, int y, int start, int end, int rx, int ry);
  void putpixel(int x, int y, int colour);
  int getpixel(int x, int y) const { return screen_.get(x, y); }
  void setfillstyle(int pattern, int colour);
  void floodfill(int x, int y, int border);
  // Bytes of a stored image of the rectangle, 16-bit: 0xFFFF when it would not fit.
  std::uint16_t imagesize(int x1, int y1, int x2, int y2) const;
  void getimage(int x1, int y1, int x2, int y2, std::span<std::uint8_t> buffer) const;
  void putimage(int x, int y, std::span<const std::uint8_t> buffer, int op);
  void settextstyle(int font, int direction, int size);
  void outtextxy(int x, int y, std::string_view text);
  void cleardevice();

  const Framebuffer& screen() const { return screen_; }
  // The font and size text is drawn in (after any fallback).
  int text_font() const { return font_; }
  int text_size() const { return size_; }

 private:
  void reset_state();
  void changed();
  // Reads the file of stroked font `font` (1-9) and holds it; the failure code otherwise.
  int load_font(int font);
  // Reads the library file `name` from the path, or when it is not there from the data
  // directory; a file present in the path is used whatever it holds.
  FileContents read_library_file(const std::string& name, std::size_t max_bytes) const;

  Presenter& presenter_;
  Framebuffer& screen_;
  bool open_ = false;
  int result_ = grOk;
  std::string path_;
  std::string data_directory_;
  std::string driver_file_;  // the driver file last looked for
  std::string font_file_;    // the font file last looked for
  int colour_ = 15;
  int fill_pattern_ = 1;
  int fill_colour_ = 15;
  int font_ = 0;
  int size_ = 1;
  struct HeldFont {
    int number;
    StrokeFont font;
  };
  std::optional<HeldFont> held_font_;  // the stroked font read since the opening
};

// The graphics library of the running program (see `Machine`).
Graphics& active_graphics();

void initgraph(int& driver, int& mode, std::string_view path);
int graphresult();
std::string grapherrormsg(int code);
void closegraph();
int getmaxx();
int getmaxy();
void setcolor(int colour);
void line(int x1, int y1, int x2, int y2);
void circle(int x, int y, int radius);
void ellipse(int x, int y, int start, int end, int rx, int ry);
void putpixel(int x, int y, int colour);
void setfillstyle(int pattern, int colour);
void floodfill(int x, int y, int border);
std::uint16_t imagesize(int x1, int y1, int x2, int y2);
void getimage(int x1, int y1, int x2, int y2, std::span<std::uint8_t> buffer);
void putimage(int x, int y, std::span<const std::uint8_t> buffer, int op);
void settextstyle(int font, int direction, int size);
void outtextxy(int x, int y, std::string_view text);
void cleardevice();

}  // namespace glk
