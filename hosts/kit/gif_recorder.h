// Recording what a host shows as an animated GIF (giflib): each picture stays on for as long
// as it was shown, to the centisecond, and only what changed is stored.
//
//   GifRecorder rec("out.gif");
//   rec.frame(t0, pixels, 640, 480);   // shown from t0 on
//   rec.frame(t1, pixels, 640, 480);   // from t1 on
//   rec.finish(t2);                    // the last picture stays until t2; false on failure
//
// Times are milliseconds on any clock of the caller's (a virtual one, or a real one); the
// first frame's time is the recording's start. GIF delays are centiseconds: each picture's
// delay is counted from the recording's start and rounded there, so the rounding never
// adds up and the delays sum to the recording's length. A picture that equals the one
// before it only makes that one last longer. A picture shown for less than two
// centiseconds is left out and the next picture starts in its place: viewers show such
// short GIF delays as a tenth of a second, which would put the animation out of step. (The
// last picture is kept however short, so the delays still add up.)
//
// The text screen's 720x400 dots come in at 640x480, 4:3 as a monitor shows them and the
// size of the graphics: each cell's ninth column, which repeats the eighth or is blank,
// is left out, and rows are repeated by nearest neighbour. So a recording is 640x480
// whether it starts at the text screen or in graphics.
//
// The canvas is the size of the first picture kept (one that is replaced at once, being
// too short to show, does not count); a frame of another size is scaled to it by
// nearest neighbour. The pictures are meant to hold the 16 colours of a VGA: those go to the
// file's colour table, a frame with other colours brings a table of its own (at most 256
// colours; further ones become the nearest of those). Each frame stores only the
// rectangle that changed. The animation loops.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "hosts/kit/capture_file.h"
#include "hosts/kit/messages.h"

struct GifFileType;

namespace glk {

class GifRecorder {
 public:
  // Starts the file for `path` under a temporary name beside it (see capture_file.h), which
  // becomes `path` once the recording is complete; `ok` tells whether that worked.
  explicit GifRecorder(const std::string& path);
  // Unfinished, the file is closed with the frames written so far: a GIF without the
  // last picture (the one whose end was not known yet). A recording that failed leaves
  // no file.
  ~GifRecorder();
  GifRecorder(const GifRecorder&) = delete;
  GifRecorder& operator=(const GifRecorder&) = delete;

  // The picture shown from `at_ms` on: `width` x `height` pixels 0xAARRGGBB, row by row.
  // An earlier time than a frame before counts as that frame's time. False once the
  // recording has failed (see `error`) or is finished.
  bool frame(std::uint64_t at_ms, std::span<const std::uint32_t> pixels, int width, int height);
  // Ends the recording at `end_ms` and closes the file. True when the whole animation is in
  // the file; false when anything could not be written, or no frame came.
  bool finish(std::uint64_t end_ms);

  bool ok() const { return error_.empty(); }
  // What went wrong, as "cannot write PATH: reason"; empty while all is well.
  const std::string& error() const { return error_; }
  // The same in `language`, the system's reason in it where the C library translates it.
  std::string error(Language language) const;
  // The canvas size (0 before the first frame).
  int width() const { return width_; }
  int height() const { return height_; }

  // The longest picture one frame holds; longer ones are written as several frames.
  static constexpr int kMaxDelayCs = 65535;
  // Pictures shorter than this are left out (see above).
  static constexpr int kMinDelayCs = 2;

 private:
  static int write_bytes(GifFileType* gif, const unsigned char* bytes, int length);
  void fail(const std::string& reason, int error_number = 0);
  void fail_gif(int code);
  std::uint64_t centiseconds(std::uint64_t ms) const;
  void scale_in(std::span<const std::uint32_t> pixels, int width, int height);
  bool write_header();
  bool write_picture(const std::vector<std::uint32_t>& picture, std::uint64_t delay_cs);
  bool write_image(const std::vector<std::uint32_t>& picture, int delay_cs);
  bool close_file();

  std::string path_;
  std::string error_;
  std::string reason_;    // what follows the path in `error_`
  int error_number_ = 0;  // the errno `reason_` comes from; 0 when none
  std::unique_ptr<CaptureFile> file_;
  GifFileType* gif_ = nullptr;
  int write_errno_ = 0;  // the first failed write's errno
  bool finished_ = false;
  int width_ = 0;
  int height_ = 0;
  std::uint64_t start_ms_ = 0;
  std::uint64_t last_ms_ = 0;
  std::vector<std::uint32_t> written_;  // the canvas as the file leaves it so far
  std::vector<std::uint32_t> pending_;  // the picture whose length is not known yet
  std::uint64_t pending_cs_ = 0;        // when it began, in centiseconds from the start
  bool has_pending_ = false;
  int images_ = 0;                       // images written
  std::vector<std::uint32_t> incoming_;  // a new frame, scaled to the canvas
  std::vector<std::uint32_t> text_;      // a text screen's frame at 640x480
  std::vector<unsigned char> line_;      // one row of colour indices
};

}  // namespace glk
