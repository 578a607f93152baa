// The 640x480 graphics picture in a terminal: as an image in the terminal's own pixels
// (sixel through libchafa, kitty's and iTerm2's as a PNG of its own, see png_picture.h),
// or as coloured block symbols in its character cells, through libchafa.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hosts/terminal/cell_grid.h"
#include "hosts/terminal/terminal_traits.h"
#include "platform/framebuffer.h"
#include "platform/screen.h"

typedef struct ChafaCanvas ChafaCanvas;
typedef struct ChafaCanvasConfig ChafaCanvasConfig;
typedef struct ChafaSymbolMap ChafaSymbolMap;
typedef struct ChafaTermInfo ChafaTermInfo;

namespace glk {

// Cells of the terminal, 0-based.
struct CellArea {
  int left = 0, top = 0, columns = 0, rows = 0;
  bool operator==(const CellArea&) const = default;
};

// The largest 4:3 area of a terminal of `columns` x `rows` cells whose cells are
// `cell_width` x `cell_height` pixels (0 when unknown: cells twice as high as wide),
// centred.
CellArea picture_area(int columns, int rows, int cell_width, int cell_height);

class PictureEncoder {
 public:
  // `sextants`: the symbols may include sextants (see `terminal_draws_sextants`);
  // `console_font`: only the blocks the Linux console's font has (see
  // `terminal_has_console_font`).
  PictureEncoder(PixelProtocol protocol, bool sextants, bool console_font = false);
  ~PictureEncoder();
  PictureEncoder(const PictureEncoder&) = delete;
  PictureEncoder& operator=(const PictureEncoder&) = delete;

  PixelProtocol protocol() const { return protocol_; }

  // The picture in symbols, `area.columns` x `area.rows` cells.
  void symbols(const Framebuffer& picture, const Palette& palette, const CellArea& area,
               CellGrid& out);
  // The sequence that draws the picture as an image over `area`, from the cursor at its
  // top-left cell; its cells are `cell_width` x `cell_height` pixels.
  std::string image(const Framebuffer& picture, const Palette& palette, const CellArea& area,
                    int cell_width, int cell_height);

 private:
  ChafaCanvas* canvas_for(const CellArea& area, int cell_width, int cell_height);
  // The commonest colour other than `bg` in the cell's 8x8 pixels of the loaded image.
  std::optional<std::uint32_t> other_colour(int column, int row, std::uint32_t bg) const;
  // The picture as an RGBA image of `width` x `height` in `rgba_`.
  void load(const Framebuffer& picture, const Palette& palette, int width, int height);
  // Returns the memory freed since the canvas changed size to the system.
  void give_memory_back();

  PixelProtocol protocol_;
  ChafaSymbolMap* symbols_ = nullptr;
  ChafaTermInfo* term_info_ = nullptr;
  ChafaCanvas* canvas_ = nullptr;
  CellArea canvas_area_;
  int canvas_cell_width_ = 0, canvas_cell_height_ = 0;
  bool resized_ = false;  // a canvas of another size was made since memory was given back
  std::vector<unsigned char> rgba_;  // the picture at the size shown, 4 bytes a pixel
  int rgba_width_ = 0, rgba_height_ = 0;
  unsigned kitty_shown_ = 0;  // the number of the kitty image shown last, 0: none
};

}  // namespace glk
