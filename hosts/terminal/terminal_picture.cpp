#include "hosts/terminal/terminal_picture.h"

#include <chafa.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "hosts/terminal/png_picture.h"

namespace glk {
namespace {

// The colour of `palette` nearest to `rgb`: scaling the picture down to the cells blends
// the colours at the edges of shapes, and a 16-colour picture looks best in its own.
std::uint32_t nearest_in(const Palette& palette, std::uint32_t rgb) {
  return packed_rgb(palette[static_cast<std::size_t>(nearest_colour(palette, rgb))]);
}

// The space and the block elements of the Linux console's font (its 512-glyph fonts
// have these of the block range, and no others).
constexpr char32_t kConsoleBlocks[] = {U' ',      U'\u2580', U'\u2584', U'\u2588', U'\u258C',
                                       U'\u2590', U'\u2591', U'\u2592', U'\u2593'};

}  // namespace

CellArea picture_area(int columns, int rows, int cell_width, int cell_height) {
  if (cell_width <= 0 || cell_height <= 0) {
    cell_width = 1;
    cell_height = 2;
  }
  CellArea area;
  area.rows = rows;
  area.columns = static_cast<int>(
      std::lround(4.0 * rows * cell_height / (3.0 * static_cast<double>(cell_width))));
  if (area.columns > columns) {
    area.columns = columns;
    area.rows = static_cast<int>(
        std::lround(3.0 * columns * cell_width / (4.0 * static_cast<double>(cell_height))));
  }
  area.columns = std::clamp(area.columns, 1, std::max(1, columns));
  area.rows = std::clamp(area.rows, 1, std::max(1, rows));
  area.left = std::max(0, (columns - area.columns) / 2);
  area.top = std::max(0, (rows - area.rows) / 2);
  return area;
}

PictureEncoder::PictureEncoder(PixelProtocol protocol, bool sextants, bool console_font)
    : protocol_(protocol) {
  // chafa would draw each picture with a pool of threads started for it and ended after
  // it, one a core. Each of those threads took a malloc arena of its own from glibc, which
  // kept the pieces of every canvas size it ever worked on, so the memory grew with every
  // storm of resizes, and the threads cost more to start than they saved on pictures of
  // this size. The picture is drawn in the program's own thread.
  chafa_set_n_threads(1);
  symbols_ = chafa_symbol_map_new();
  if (console_font) {
    for (const char32_t ch : kConsoleBlocks) chafa_symbol_map_add_by_range(symbols_, ch, ch);
    term_info_ = chafa_term_db_get_fallback_info(chafa_term_db_get_default());
    return;
  }
  // Blocks for areas and their edges, box-drawing lines for the thin strokes of the
  // fonts that no block can show inside a cell; every terminal font has both.
  int tags = CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_SOLID | CHAFA_SYMBOL_TAG_BLOCK |
             CHAFA_SYMBOL_TAG_BORDER;
  if (sextants) tags |= CHAFA_SYMBOL_TAG_SEXTANT;
  chafa_symbol_map_add_by_tags(symbols_, static_cast<ChafaSymbolTags>(tags));
  // The fallback entry knows the sequences of every image protocol.
  term_info_ = chafa_term_db_get_fallback_info(chafa_term_db_get_default());
}

PictureEncoder::~PictureEncoder() {
  if (canvas_ != nullptr) chafa_canvas_unref(canvas_);
  if (term_info_ != nullptr) chafa_term_info_unref(term_info_);
  chafa_symbol_map_unref(symbols_);
}

ChafaCanvas* PictureEncoder::canvas_for(const CellArea& area, int cell_width, int cell_height) {
  if (canvas_ != nullptr && area == canvas_area_ && cell_width == canvas_cell_width_ &&
      cell_height == canvas_cell_height_) {
    return canvas_;
  }
  if (canvas_ != nullptr) chafa_canvas_unref(canvas_);
  resized_ = true;
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_geometry(config, area.columns, area.rows);
  // Sixel images take chafa's fixed 256 colours, each within a few steps of the VGA's:
  // a palette made for the picture merges colours of small areas (yellow stars and the
  // light green saucer became one).
  chafa_canvas_config_set_canvas_mode(config, protocol_ == PixelProtocol::sixel && cell_width > 0
                                                  ? CHAFA_CANVAS_MODE_INDEXED_256
                                                  : CHAFA_CANVAS_MODE_TRUECOLOR);
  // The picture has few, flat colours: no dithering, and each cell's colours taken from
  // its own pixels as they are.
  chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
  chafa_canvas_config_set_color_extractor(config, CHAFA_COLOR_EXTRACTOR_MEDIAN);
  chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
  // Pixels through chafa are sixel images only (kitty and iTerm2 get a PNG of their own).
  if (protocol_ != PixelProtocol::sixel || cell_width <= 0 || cell_height <= 0) {
    chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SYMBOLS);
    chafa_canvas_config_set_symbol_map(config, symbols_);
  } else {
    chafa_canvas_config_set_cell_geometry(config, cell_width, cell_height);
    chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SIXELS);
  }
  canvas_ = chafa_canvas_new(config);
  chafa_canvas_config_unref(config);
  canvas_area_ = area;
  canvas_cell_width_ = cell_width;
  canvas_cell_height_ = cell_height;
  return canvas_;
}

void PictureEncoder::load(const Framebuffer& picture, const Palette& palette, int width,
                          int height) {
  // Each pixel of the `width` x `height` image takes the colour that stands out in the
  // part of the picture it covers: the commonest colour other than black where there is
  // one, else black. Thin lines and single stars stay, and no colour is blended with
  // another.
  rgba_width_ = width;
  rgba_height_ = height;
  const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
  // The image takes the room of the size shown now, not of the largest ever shown: after a
  // storm of resizes through a huge terminal the memory goes back.
  if (bytes < rgba_.capacity() / 2) std::vector<unsigned char>().swap(rgba_);
  rgba_.resize(bytes);
  for (int ty = 0; ty < height; ++ty) {
    const int y0 = ty * Framebuffer::height / height;
    const int y1 = std::max(y0 + 1, (ty + 1) * Framebuffer::height / height);
    for (int tx = 0; tx < width; ++tx) {
      const int x0 = tx * Framebuffer::width / width;
      const int x1 = std::max(x0 + 1, (tx + 1) * Framebuffer::width / width);
      std::array<int, 16> counts{};
      for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) ++counts[picture.get(x, y)];
      }
      int best = 0;
      for (int c = 1; c < 16; ++c) {
        if (counts[c] > 0 && (best == 0 || counts[c] > counts[best])) {
          best = c;
        }
      }
      const Rgb& rgb = palette[static_cast<std::size_t>(best)];
      unsigned char* out = &rgba_[(static_cast<std::size_t>(ty) * width + tx) * 4];
      out[0] = rgb.r;
      out[1] = rgb.g;
      out[2] = rgb.b;
      out[3] = 0xFF;
    }
  }
}

void PictureEncoder::symbols(const Framebuffer& picture, const Palette& palette,
                             const CellArea& area, CellGrid& out) {
  ChafaCanvas* canvas = canvas_for(area, 0, 0);
  // Symbols are chosen from 8x8 pixels a cell.
  load(picture, palette, area.columns * 8, area.rows * 8);
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba_.data(), rgba_width_,
                               rgba_height_, rgba_width_ * 4);
  out = CellGrid(area.columns, area.rows);
  for (int y = 0; y < area.rows; ++y) {
    for (int x = 0; x < area.columns; ++x) {
      gint fg = 0, bg = 0;
      chafa_canvas_get_colors_at(canvas, x, y, &fg, &bg);
      TermCell& cell = out.at(x, y);
      cell.ch = chafa_canvas_get_char_at(canvas, x, y);
      // A space has no foreground (-1): its background stands for it.
      if (fg < 0) fg = bg;
      cell.fg = nearest_in(palette, static_cast<std::uint32_t>(std::max(fg, 0)) & 0xFFFFFF);
      cell.bg = nearest_in(palette, static_cast<std::uint32_t>(std::max(bg, 0)) & 0xFFFFFF);
      if (cell.ch == U' ' || cell.fg == cell.bg) {
        // Something too small for any symbol (a star, a stroke in the middle of a cell)
        // would vanish: it shows as a dot in its colour.
        if (const auto small = other_colour(x, y, cell.bg)) {
          cell.ch = U'\u00B7';
          cell.fg = *small;
        }
      }
    }
  }
  give_memory_back();
}

std::optional<std::uint32_t> PictureEncoder::other_colour(int column, int row,
                                                          std::uint32_t bg) const {
  std::array<int, 16> counts{};
  std::array<std::uint32_t, 16> colours{};
  int kinds = 0;
  for (int y = row * 8; y < row * 8 + 8; ++y) {
    for (int x = column * 8; x < column * 8 + 8; ++x) {
      const unsigned char* p = &rgba_[(static_cast<std::size_t>(y) * rgba_width_ + x) * 4];
      const std::uint32_t rgb = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
      if (rgb == bg) continue;
      int k = 0;
      while (k < kinds && colours[static_cast<std::size_t>(k)] != rgb) ++k;
      if (k == kinds) {
        if (kinds == 16) continue;
        colours[static_cast<std::size_t>(kinds++)] = rgb;
      }
      ++counts[static_cast<std::size_t>(k)];
    }
  }
  if (kinds == 0) return std::nullopt;
  const auto best = std::max_element(counts.begin(), counts.begin() + kinds) - counts.begin();
  return colours[static_cast<std::size_t>(best)];
}

void PictureEncoder::give_memory_back() {
  if (!resized_) return;
  resized_ = false;
  // A canvas of another size was made: the old one's memory and the work buffers of
  // chafa's threads are free now but would stay with the process; they go back to the
  // system.
  malloc_trim(0);
}

std::string PictureEncoder::image(const Framebuffer& picture, const Palette& palette,
                                  const CellArea& area, int cell_width, int cell_height) {
  if (protocol_ == PixelProtocol::kitty || protocol_ == PixelProtocol::iterm2) {
    // The picture at its own size, which the terminal scales.
    const std::string png = indexed_png(picture, palette);
    if (png.empty()) return {};
    if (protocol_ == PixelProtocol::iterm2) return iterm2_picture(png, area.columns, area.rows);
    // The two image numbers take turns, so that the new one is placed before the old one
    // goes.
    const unsigned id = kitty_shown_ == 1 ? 2 : 1;
    std::string out = kitty_picture(png, area.columns, area.rows, id, kitty_shown_);
    kitty_shown_ = id;
    return out;
  }
  ChafaCanvas* canvas = canvas_for(area, cell_width, cell_height);
  // A sixel image is a whole number of six-pixel bands; at exactly its size the picture
  // is not scaled again on the way.
  int height = area.rows * cell_height;
  if (protocol_ == PixelProtocol::sixel) height -= height % 6;
  load(picture, palette, area.columns * cell_width, height);
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba_.data(), rgba_width_,
                               rgba_height_, rgba_width_ * 4);
  GString* printed = chafa_canvas_print(canvas, term_info_);
  std::string out(printed->str, printed->len);
  g_string_free(printed, TRUE);
  give_memory_back();
  return out;
}

}  // namespace glk
