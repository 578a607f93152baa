#include "tools/replay_run.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/program.h"
#include "hosts/kit/capture_file.h"
#include "hosts/kit/gif_recorder.h"
#include "hosts/kit/messages.h"
#include "hosts/kit/picture_render.h"
#include "hosts/kit/png_write.h"
#include "hosts/kit/screen_dump.h"
#include "hosts/kit/text_screen_render.h"
#include "hosts/kit/tone_track.h"
#include "hosts/kit/vga_blink.h"
#include "hosts/kit/wav_write.h"
#include "hosts/virtual/virtual_host.h"
#include "tools/replay_recording.h"

namespace glk {
namespace {

// An output of the plan on its way: waiting for its moment, being recorded (a GIF), made
// or failed.
struct Job {
  Job(const ReplayOutput& o, Language l) : out(o), language(l) {}

  const ReplayOutput& out;
  Language language;
  enum State { waiting, recording, made, failed } state = waiting;
  std::unique_ptr<ShownRecording> recorder;

  std::string what() const {
    switch (out.kind) {
      case ReplayOutput::Kind::text:
        return fill(messages(language).text_at, std::to_string(out.at));
      case ReplayOutput::Kind::png: return out.file + " (" + std::to_string(out.at) + " ms)";
      case ReplayOutput::Kind::gif:
      case ReplayOutput::Kind::wav:
      case ReplayOutput::Kind::video: break;
    }
    return out.file + " (" + std::to_string(out.at) + "-" + std::to_string(out.to) + " ms)";
  }
};

// On a terminal, how far a long run is: one line on standard error, written over at most
// four times a second of wall time (the first after half a second, so that a short run
// shows none), erased before anything else is written and at the end. The virtual host
// stops by at moments spaced so that the wall clock is read about every 20 ms, whatever
// the run's pace: a run at the menu passes days of virtual time a second.
class Progress {
 public:
  Progress(VirtualHost& host, std::uint64_t end_ms, Language language)
      : host_(host), end_(end_ms), language_(language) {}
  ~Progress() { erase(); }

  void start() {
    started_ = last_check_ = Clock::now();
    watch_after(0);
  }

  void erase() {
    if (shown_chars_ == 0) return;
    std::cerr << '\r' << std::string(shown_chars_, ' ') << '\r' << std::flush;
    shown_chars_ = 0;
  }

 private:
  using Clock = std::chrono::steady_clock;

  void watch_after(std::uint64_t at) {
    const std::uint64_t next = at + step_;
    if (next >= end_) return;
    host_.watch_at(next, [this, next](const VirtualHost&) { check(next); });
  }

  void check(std::uint64_t at) {
    using std::chrono::milliseconds;
    const Clock::time_point now = Clock::now();
    const Clock::duration since = now - last_check_;
    last_check_ = now;
    if (since < milliseconds(10) && step_ < (1ull << 40)) {
      step_ *= 2;
    } else if (since > milliseconds(40) && step_ > 1) {
      step_ /= 2;
    }
    if (now - started_ >= milliseconds(500) &&
        (shown_chars_ == 0 || now - last_line_ >= milliseconds(250))) {
      write(at);
      last_line_ = now;
    }
    watch_after(at);
  }

  void write(std::uint64_t at) {
    const std::string line = replay_progress(language_, at, end_);
    std::size_t chars = 0;
    for (char c : line) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    std::string out = "\r" + line;
    // What is left of a longer line before.
    if (chars < shown_chars_) out.append(shown_chars_ - chars, ' ');
    std::cerr << out << std::flush;
    shown_chars_ = std::max(chars, shown_chars_);
  }

  VirtualHost& host_;
  std::uint64_t end_;
  Language language_;
  std::uint64_t step_ = 1000;  // virtual ms between two looks at the wall clock
  Clock::time_point started_, last_check_, last_line_;
  std::size_t shown_chars_ = 0;  // on the line now
};

// The progress line of this run, if any: erased before anything else is written.
Progress* g_progress = nullptr;
void before_output() {
  if (g_progress != nullptr) g_progress->erase();
}

void cannot_write(Job& job, const std::string& message) {
  before_output();
  std::cerr << "glimmerletterkite-replay: " << message << "\n";
  job.state = Job::failed;
}

// A file made.
void wrote(Job& job) {
  before_output();
  std::cout << "wrote " << job.out.file << "\n";
  job.state = Job::made;
}

// What is shown now as pixels, as a VGA shows it: the picture, or the text screen in
// blink phase `phase`.
struct ShownPixels {
  std::vector<std::uint32_t> pixels;
  int width = 0, height = 0;
};
void render_shown(const VirtualHost& host, BlinkPhase phase, ShownPixels& shown) {
  if (host.showing_graphics()) {
    render_picture(host.picture(), host.palette(), shown.pixels);
    shown.width = Framebuffer::width;
    shown.height = Framebuffer::height;
  } else {
    render_text_screen(host.text(), phase, shown.pixels);
    shown.width = kTextPixelWidth;
    shown.height = kTextPixelHeight;
  }
}

// --text: the text screen, its colours and what blinks, as text.
void print_text(const VirtualHost& host, Job& job) {
  before_output();
  std::cout << "text at " << host.clock_ms() << " ms"
            << (host.showing_graphics() ? " (graphics shown)" : "") << ":\n"
            << screen_text(host.text()) << "colours:\n"
            << screen_colours(host.text());
  const std::string blink = screen_blink(host.text());
  if (!blink.empty()) std::cout << "blink:\n" << blink;
  job.state = Job::made;
}

// --png: a still of what is shown.
void write_picture(const VirtualHost& host, Job& job) {
  // A still shows blinking text and the cursor as they are half the time: on.
  ShownPixels shown;
  render_shown(host, {}, shown);
  if (!write_png(job.out.file, shown.width, shown.height, shown.pixels)) {
    const int why = errno;
    cannot_write(job, fill(messages(job.language).cannot_write, job.out.file,
                           system_reason(why, job.language)));
    return;
  }
  wrote(job);
}

// --gif: the pictures into a GIF file.
class GifRecording : public ShownRecording {
 public:
  explicit GifRecording(const std::string& file) : gif_(file) {}
  bool ok() const override { return gif_.ok(); }
  bool frame(const VirtualHost& host, std::span<const std::uint32_t> pixels, int width,
             int height) override {
    return gif_.frame(host.clock_ms(), pixels, width, height);
  }
  bool finish(const VirtualHost&, std::uint64_t end_ms) override { return gif_.finish(end_ms); }
  std::string error(Language language) const override { return gif_.error(language); }

 private:
  GifRecorder gif_;
};

std::unique_ptr<ShownRecording> make_recording(const ReplayOutput& out) {
#ifdef GLK_VIDEO
  if (out.kind == ReplayOutput::Kind::video) return make_video_recording(out);
#endif
  return std::make_unique<GifRecording>(out.file);
}

// --gif and --video: a frame at the start, at every picture handed over, and at every change
// of the blink phase while the text screen is shown; the end at the end.
class ShownCapture {
 public:
  explicit ShownCapture(VirtualHost& host) : host_(host) {}

  void start(Job& job) {
    job.recorder = make_recording(job.out);
    if (!job.recorder->ok()) {
      cannot_write(job, job.recorder->error(job.language));
      job.recorder.reset();
      return;
    }
    job.state = Job::recording;
    feed(host_, job);
    watch_blink(job, host_.clock_ms());
  }

  void shown(const VirtualHost& host, Job& job) {
    if (job.state == Job::recording) feed(host, job);
  }

  void finish(Job& job) {
    if (job.state != Job::recording) return;
    if (job.recorder->finish(host_, job.out.to)) {
      wrote(job);
    } else {
      cannot_write(job, job.recorder->error(job.language));
    }
    job.recorder.reset();
  }

 private:
  void feed(const VirtualHost& host, Job& job) {
    render_shown(host, blink_phase(host.clock_ms()), scratch_);
    if (!job.recorder->frame(host, scratch_.pixels, scratch_.width, scratch_.height)) {
      cannot_write(job, job.recorder->error(job.language));
      job.recorder.reset();
    }
  }

  void watch_blink(Job& job, std::uint64_t after) {
    const std::uint64_t next = next_blink_change(after);
    if (next >= job.out.to) return;
    host_.watch_at(next, [this, &job, next](const VirtualHost& host) {
      if (job.state != Job::recording) return;
      if (!host.showing_graphics()) feed(host, job);
      watch_blink(job, next);
    });
  }

  VirtualHost& host_;
  ShownPixels scratch_;
};

// --wav: the speaker's sound from the start to the end of the stretch, made at its end from
// the tone log.
void write_sound(const VirtualHost& host, Job& job) {
  const std::uint64_t count = (job.out.to - job.out.at) * ToneTrack::kSamplesPerMs;
  WavWriter wav(job.out.file, ToneTrack::kSampleRate, count);
  ToneTrack track(job.out.at);
  std::vector<std::int16_t> samples;
  constexpr std::uint64_t kChunk = 1 << 16;
  const std::uint64_t end = job.out.to * ToneTrack::kSamplesPerMs;
  while (wav.ok() && track.position() < end) {
    samples.clear();
    track.render_to(host.tone_changes(), std::min(end, track.position() + kChunk), samples);
    wav.write(samples);
  }
  if (!wav.finish()) {
    cannot_write(job, fill(messages(job.language).cannot_write, job.out.file,
                           system_reason(wav.error_number(), job.language)));
    return;
  }
  wrote(job);
}

void add_key(VirtualHost& host, const ScriptedKey& key) {
  switch (key.kind) {
    case ScriptedKey::Kind::typed: host.add_keys(key.at, key.bytes); break;
    case ScriptedKey::Kind::ctrl_break: host.add_break(key.at); break;
    case ScriptedKey::Kind::pause: host.add_pause(key.at); break;
    case ScriptedKey::Kind::close: host.add_close(key.at); break;
  }
}

void print_tones(const VirtualHost& host) {
  std::cout << "tones:\n";
  for (const auto& e : host.sounds()) {
    std::cout << "  " << e.at_ms << " ms "
              << (e.what == VirtualHost::Sound::tone_on    ? "on " + std::to_string(e.hz) + " Hz"
                  : e.what == VirtualHost::Sound::tone_off ? std::string("off")
                                                           : std::string("bell"))
              << "\n";
  }
}

}  // namespace

int run_replay(const ReplayPlan& plan, Language language, bool show_progress) {
  // What an earlier run killed in the middle left beside the files asked for.
  for (const ReplayOutput& out : plan.outputs) {
    if (out.file.empty()) continue;
    const std::filesystem::path folder = std::filesystem::path(out.file).parent_path();
    remove_abandoned_captures(folder.empty() ? "." : folder.string());
  }
  VirtualHost host(plan.graphics);
  host.set_time_of_day(plan.start_time);
  for (const ScriptedKey& key : plan.keys) add_key(host, key);
  host.set_end(plan.end_ms);

  ShownCapture capture(host);
  // `jobs` keeps its size from here on: the watches hold its elements.
  std::vector<Job> jobs;
  jobs.reserve(plan.outputs.size());
  for (const ReplayOutput& out : plan.outputs) jobs.emplace_back(out, language);
  for (Job& job : jobs) {
    switch (job.out.kind) {
      case ReplayOutput::Kind::text:
        host.watch_at(job.out.at, [&job](const VirtualHost& h) { print_text(h, job); });
        break;
      case ReplayOutput::Kind::png:
        host.watch_at(job.out.at, [&job](const VirtualHost& h) { write_picture(h, job); });
        break;
      case ReplayOutput::Kind::gif:
      case ReplayOutput::Kind::video:
        host.watch_at(job.out.at, [&capture, &job](const VirtualHost&) { capture.start(job); });
        host.watch_at(job.out.to, [&capture, &job](const VirtualHost&) { capture.finish(job); });
        break;
      case ReplayOutput::Kind::wav:
        host.watch_at(job.out.to, [&job](const VirtualHost& h) { write_sound(h, job); });
        break;
    }
  }
  host.on_show([&](const VirtualHost& h) {
    for (Job& job : jobs) capture.shown(h, job);
  });

  std::optional<Progress> progress;
  if (show_progress) {
    progress.emplace(host, plan.end_ms, language);
    progress->start();
    g_progress = &*progress;
  }
  std::optional<int> code;
  try {
    code = run_program(host, RunOptions{plan.data_directory}).exit_code;
  } catch (const ScriptEnded&) {
  }
  g_progress = nullptr;
  progress.reset();
  print_tones(host);
  if (code) {
    std::cout << "exit code " << *code << " at " << host.now_ms() << " ms\n";
  } else {
    std::cout << "no exit: the script ended at " << host.now_ms() << " ms\n";
  }

  int status = 0;
  const Messages& say = messages(language);
  const std::string ended_at = std::to_string(host.now_ms());
  for (Job& job : jobs) {
    if (job.state == Job::failed) status = 1;
    if (job.state != Job::waiting && job.state != Job::recording) continue;
    status = 1;
    const bool text = job.out.kind == ReplayOutput::Kind::text;
    const std::string_view pattern =
        code ? (text ? say.ended_not_printed : say.ended_not_written)
             : (text ? say.run_ended_not_printed : say.run_ended_not_written);
    std::cerr << "glimmerletterkite-replay: " << fill(pattern, ended_at, job.what()) << "\n";
    if (job.state == Job::recording) {
      // The beginning of an animation is no animation: the file goes again.
      job.recorder.reset();
      std::error_code ignored;
      if (std::filesystem::is_regular_file(job.out.file, ignored)) {
        std::filesystem::remove(job.out.file, ignored);
      }
    }
  }
  return status;
}

}  // namespace glk
