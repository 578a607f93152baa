#include "hosts/kit/gif_recorder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "hosts/kit/messages.h"
#include "hosts/kit/picture_render.h"
#include "hosts/kit/text_screen_render.h"
#include "platform/screen.h"

namespace glk {
namespace {

// GIF's own limit on a side.
constexpr int kMaxSide = 65535;

// A colour table: its colours as 0xAARRGGBB and the last one looked up, since runs of one
// colour are the rule on these screens.
class ColourTable {
 public:
  void clear() {
    colours_.clear();
    last_ = 0;
  }
  void add(std::uint32_t c) { colours_.push_back(c); }
  std::size_t size() const { return colours_.size(); }
  std::uint32_t at(std::size_t i) const { return colours_[i]; }

  // The index of `c`, or -1.
  int find(std::uint32_t c) {
    if (!colours_.empty() && colours_[last_] == c) return static_cast<int>(last_);
    for (std::size_t i = 0; i < colours_.size(); ++i) {
      if (colours_[i] == c) {
        last_ = i;
        return static_cast<int>(i);
      }
    }
    return -1;
  }

  // The index of `c`, or of the colour nearest to it.
  int nearest(std::uint32_t c) {
    if (const int i = find(c); i >= 0) return i;
    const auto channel = [](std::uint32_t v, int shift) {
      return static_cast<int>((v >> shift) & 255);
    };
    int best = 0;
    long best_distance = -1;
    for (std::size_t i = 0; i < colours_.size(); ++i) {
      long d = 0;
      for (int shift : {16, 8, 0}) {
        const long delta = channel(c, shift) - channel(colours_[i], shift);
        d += delta * delta;
      }
      if (best_distance < 0 || d < best_distance) {
        best_distance = d;
        best = static_cast<int>(i);
      }
    }
    return best;
  }

  // As giflib takes it: a power of two of entries, at least 2, unused ones black.
  void to_gif(std::vector<GifColorType>& entries, ColorMapObject& map) const {
    int bits = 1;
    while ((std::size_t{1} << bits) < colours_.size()) ++bits;
    entries.assign(std::size_t{1} << bits, GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < colours_.size(); ++i) {
      entries[i] = {static_cast<GifByteType>(colours_[i] >> 16),
                    static_cast<GifByteType>(colours_[i] >> 8),
                    static_cast<GifByteType>(colours_[i])};
    }
    map.ColorCount = 1 << bits;
    map.BitsPerPixel = bits;
    map.SortFlag = false;
    map.Colors = entries.data();
  }

 private:
  std::vector<std::uint32_t> colours_;
  std::size_t last_ = 0;
};

ColourTable vga_table() {
  ColourTable t;
  for (const Rgb& c : kVgaPalette) t.add(argb(c));
  return t;
}

}  // namespace

GifRecorder::GifRecorder(const std::string& path) : path_(path) {
  file_ = std::make_unique<CaptureFile>(path);
  if (file_->stream() == nullptr) {
    fail(std::strerror(errno), errno);
    file_.reset();
    return;
  }
  int code = 0;
  gif_ = EGifOpen(this, &GifRecorder::write_bytes, &code);
  if (gif_ == nullptr) {
    fail_gif(code);
    close_file();
  }
}

GifRecorder::~GifRecorder() { close_file(); }

int GifRecorder::write_bytes(GifFileType* gif, const unsigned char* bytes, int length) {
  auto* self = static_cast<GifRecorder*>(gif->UserData);
  const std::size_t n =
      std::fwrite(bytes, 1, static_cast<std::size_t>(length), self->file_->stream());
  if (n != static_cast<std::size_t>(length) && self->write_errno_ == 0) {
    self->write_errno_ = errno != 0 ? errno : EIO;
  }
  return static_cast<int>(n);
}

void GifRecorder::fail(const std::string& reason, int error_number) {
  if (!error_.empty()) return;
  error_ = fill(messages(Language::english).cannot_write, path_, reason);
  reason_ = reason;
  error_number_ = error_number;
}

std::string GifRecorder::error(Language language) const {
  if (ok()) return {};
  const std::string why =
      error_number_ != 0 ? system_reason(error_number_, language) : host_reason(reason_, language);
  return fill(messages(language).cannot_write, path_, why);
}

void GifRecorder::fail_gif(int code) {
  // After a failed write giflib names a write failure or a full disk; the write's own
  // reason says which.
  if (write_errno_ != 0) {
    fail(std::strerror(write_errno_), write_errno_);
  } else {
    const char* text = GifErrorString(code);
    fail(text != nullptr ? text : "GIF error " + std::to_string(code));
  }
}

std::uint64_t GifRecorder::centiseconds(std::uint64_t ms) const {
  return (ms - start_ms_ + 5) / 10;
}

void GifRecorder::scale_in(std::span<const std::uint32_t> pixels, int width, int height) {
  const auto cw = static_cast<std::size_t>(width_);
  const auto ch = static_cast<std::size_t>(height_);
  incoming_.resize(cw * ch);
  if (width == width_ && height == height_) {
    std::copy(pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(cw * ch),
              incoming_.begin());
    return;
  }
  // Each canvas pixel takes the source pixel under its centre.
  const auto sw = static_cast<std::size_t>(width);
  const auto sh = static_cast<std::size_t>(height);
  std::vector<std::size_t> columns(cw);
  for (std::size_t x = 0; x < cw; ++x) columns[x] = (2 * x + 1) * sw / (2 * cw);
  for (std::size_t y = 0; y < ch; ++y) {
    const std::uint32_t* src = pixels.data() + (2 * y + 1) * sh / (2 * ch) * sw;
    std::uint32_t* dst = incoming_.data() + y * cw;
    for (std::size_t x = 0; x < cw; ++x) dst[x] = src[columns[x]];
  }
}

bool GifRecorder::write_header() {
  EGifSetGifVersion(gif_, true);
  std::vector<GifColorType> entries;
  ColorMapObject map{};
  vga_table().to_gif(entries, map);
  if (EGifPutScreenDesc(gif_, width_, height_, 8, 0, &map) == GIF_ERROR) {
    fail_gif(gif_->Error);
    return false;
  }
  // The application block that makes viewers loop the animation (0: for ever).
  static const char kLoop[] = "NETSCAPE2.0";
  static const unsigned char kForever[] = {1, 0, 0};
  if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, 11, kLoop) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, 3, kForever) == GIF_ERROR ||
      EGifPutExtensionTrailer(gif_) == GIF_ERROR) {
    fail_gif(gif_->Error);
    return false;
  }
  written_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
  return true;
}

bool GifRecorder::frame(std::uint64_t at_ms, std::span<const std::uint32_t> pixels, int width,
                        int height) {
  if (!ok() || finished_) return false;
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
      pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    fail("not a picture of " + std::to_string(width) + "x" + std::to_string(height) + " pixels");
    close_file();
    return false;
  }
  if (width == kTextPixelWidth && height == kTextPixelHeight) {
    text_at_four_thirds(pixels, text_);
    pixels = text_;
    width = Framebuffer::width;
    height = Framebuffer::height;
  }
  if (!has_pending_ && images_ == 0) start_ms_ = last_ms_ = at_ms;
  at_ms = std::max(at_ms, last_ms_);
  last_ms_ = at_ms;
  const std::uint64_t now_cs = centiseconds(at_ms);
  // The canvas takes the size of the first picture kept: one replaced at once (a text
  // screen handed over just before the graphics) does not count.
  if (images_ == 0 && (!has_pending_ || now_cs - pending_cs_ < kMinDelayCs)) {
    width_ = width;
    height_ = height;
  }
  scale_in(pixels, width, height);
  if (!has_pending_) {
    pending_.swap(incoming_);
    pending_cs_ = now_cs;
    has_pending_ = true;
    return true;
  }
  if (incoming_ == pending_) return true;
  if (now_cs - pending_cs_ >= kMinDelayCs) {
    if (!write_picture(pending_, now_cs - pending_cs_)) {
      close_file();
      return false;
    }
    pending_cs_ = now_cs;
  }
  // A picture too short to show is replaced, and its successor starts in its place.
  pending_.swap(incoming_);
  return true;
}

bool GifRecorder::write_picture(const std::vector<std::uint32_t>& picture, std::uint64_t delay_cs) {
  do {
    const int part = static_cast<int>(std::min<std::uint64_t>(delay_cs, kMaxDelayCs));
    if (!write_image(picture, part)) return false;
    delay_cs -= static_cast<std::uint64_t>(part);
  } while (delay_cs > 0);
  return true;
}

bool GifRecorder::write_image(const std::vector<std::uint32_t>& picture, int delay_cs) {
  const auto cw = static_cast<std::size_t>(width_);
  // The rectangle that changed; the whole canvas for the first image, and one unchanged
  // pixel when nothing changed (a picture that goes on longer than a frame holds).
  std::size_t left = cw, right = 0, top = static_cast<std::size_t>(height_), bottom = 0;
  if (images_ == 0) {
    if (!write_header()) return false;
    left = 0;
    top = 0;
    right = cw - 1;
    bottom = static_cast<std::size_t>(height_) - 1;
  } else {
    for (std::size_t y = 0; y < static_cast<std::size_t>(height_); ++y) {
      const std::uint32_t* now = picture.data() + y * cw;
      const std::uint32_t* was = written_.data() + y * cw;
      if (std::equal(now, now + cw, was)) continue;
      top = std::min(top, y);
      bottom = y;
      std::size_t x0 = 0;
      while (now[x0] == was[x0]) ++x0;
      std::size_t x1 = cw - 1;
      while (now[x1] == was[x1]) --x1;
      left = std::min(left, x0);
      right = std::max(right, x1);
    }
    if (left > right) left = right = top = bottom = 0;
  }
  const std::size_t w = right - left + 1;
  const std::size_t h = bottom - top + 1;

  // The file's table when it holds every colour of the rectangle, else one of its own.
  ColourTable global = vga_table();
  ColourTable local;
  bool in_global = true;
  bool overflow = false;
  for (std::size_t y = top; y <= bottom; ++y) {
    const std::uint32_t* row = picture.data() + y * cw;
    for (std::size_t x = left; x <= right; ++x) {
      if (local.find(row[x]) >= 0) continue;
      if (local.size() == 256) {
        overflow = true;
        continue;
      }
      local.add(row[x]);
      if (global.find(row[x]) < 0) in_global = false;
    }
  }
  ColourTable& table = in_global ? global : local;
  std::vector<GifColorType> entries;
  ColorMapObject map{};
  if (!in_global) local.to_gif(entries, map);

  if (in_global && gif_->Image.ColorMap != nullptr) {
    // giflib 5.2.1 forgets, rather than frees, the table of the image before when the next
    // has none.
    GifFreeMapObject(gif_->Image.ColorMap);
    gif_->Image.ColorMap = nullptr;
  }
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = delay_cs;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  const auto extension_length = static_cast<int>(EGifGCBToExtension(&control, extension));
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, extension_length, extension) == GIF_ERROR ||
      EGifPutImageDesc(gif_, static_cast<int>(left), static_cast<int>(top), static_cast<int>(w),
                       static_cast<int>(h), false, in_global ? nullptr : &map) == GIF_ERROR) {
    fail_gif(gif_->Error);
    return false;
  }
  line_.resize(w);
  for (std::size_t y = top; y <= bottom; ++y) {
    const std::uint32_t* row = picture.data() + y * cw;
    for (std::size_t x = 0; x < w; ++x) {
      const std::uint32_t c = row[left + x];
      line_[x] = static_cast<unsigned char>(overflow ? table.nearest(c) : table.find(c));
    }
    if (EGifPutLine(gif_, line_.data(), static_cast<int>(w)) == GIF_ERROR) {
      fail_gif(gif_->Error);
      return false;
    }
    std::copy(row + left, row + right + 1, written_.data() + y * cw + left);
  }
  ++images_;
  return true;
}

bool GifRecorder::finish(std::uint64_t end_ms) {
  if (finished_) return false;
  finished_ = true;
  if (ok() && !has_pending_) fail("no picture was recorded");
  if (ok()) {
    const std::uint64_t delay = centiseconds(std::max(end_ms, last_ms_)) - pending_cs_;
    // The last picture is kept however short it is, so the delays add up to the length.
    if (delay > 0 || images_ == 0) write_picture(pending_, delay);
  }
  has_pending_ = false;
  return close_file();
}

bool GifRecorder::close_file() {
  if (gif_ != nullptr) {
    int code = 0;
    // Writes the trailer and frees the encoder, whatever else fails.
    if (EGifCloseFile(gif_, &code) == GIF_ERROR) fail_gif(code);
    gif_ = nullptr;
  }
  if (file_ != nullptr) {
    // Buffered data reaches the disk now: a full one shows here. The file takes its name
    // only when all of it is there; a failed recording leaves none.
    if (!ok()) {
      file_->discard();
    } else if (!file_->commit()) {
      fail(std::strerror(errno), errno);
    }
    file_.reset();
  }
  return ok();
}

}  // namespace glk
