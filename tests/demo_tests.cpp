// The demonstrations and the help screen.
#include <gtest/gtest.h>

#include <set>

#include "platform/cp866.h"
#include "platform/graphics.h"
#include "platform/random.h"
#include "settings/settings.h"
#include "tests/support/image_compare.h"
#include "tests/support/run_helpers.h"

namespace glk {
namespace {

using testing::cells;
using testing::run;
using testing::ScratchDirectory;

// Screens started by a menu key at 500 ms begin at 1000 ms.
constexpr std::uint64_t kStart = 1000;

struct Box {
  int left = 640, top = 480, right = -1, bottom = -1;
  bool empty() const { return right < 0; }
};

Box lit_box(const Framebuffer& fb, const std::set<int>& colours) {
  Box b;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (colours.count(fb.get(x, y)) != 0) {
        b.left = std::min(b.left, x);
        b.top = std::min(b.top, y);
        b.right = std::max(b.right, x);
        b.bottom = std::max(b.bottom, y);
      }
    }
  }
  return b;
}

// ---- Flying saucer ----

// The saucer's pixels: green, light green, and those colours XORed with a yellow star.
const std::set<int> kSaucerColours = {2, 10, 2 ^ 14, 10 ^ 14};
// Offset of the saucer's drawn pixels from its image's top-left corner: the hull's left end
// is one column in, the knobs reach the top row.
constexpr int kSaucerInkX = 1;
constexpr int kSaucerInkY = 0;

// Saucer frame k is shown from kStart + 1400 (k - 1) for 1400 ms.
std::uint64_t saucer_shown(int frame) { return kStart + 1400ull * (frame - 1) + 700; }

struct SaucerRun {
  std::vector<std::pair<int, int>> positions;  // per frame, from the picture
  std::vector<Framebuffer> pictures;
};

SaucerRun fly(int frames) {
  VirtualHost host;
  host.add_key(500, '8');
  SaucerRun out;
  out.positions.resize(static_cast<std::size_t>(frames));
  out.pictures.resize(static_cast<std::size_t>(frames));
  for (int f = 1; f <= frames; ++f) {
    host.watch_at(saucer_shown(f), [&out, f](const VirtualHost& h) {
      const Box b = lit_box(h.picture(), kSaucerColours);
      out.positions[static_cast<std::size_t>(f - 1)] = {b.left - kSaucerInkX, b.top - kSaucerInkY};
      out.pictures[static_cast<std::size_t>(f - 1)] = h.picture();
    });
  }
  host.set_end(saucer_shown(frames) + 1);
  run(host);
  return out;
}

// The stars a fresh run draws, in order: 300, then one every eighth frame up to `frame`
// (while no move has failed, no other random numbers are drawn).
std::set<std::pair<int, int>> expected_stars(int frame) {
  Generator g;
  std::set<std::pair<int, int>> stars;
  const int count = 300 + frame / 8;
  for (int i = 0; i < count; ++i) {
    const int x = g.random_below(638);
    const int y = g.random_below(478);
    stars.insert({x, y});
  }
  return stars;
}

TEST(UfoSaver, FliesTwentyOneMovesThenBouncesInFrame22) {
  const SaucerRun r = fly(23);
  for (int f = 1; f <= 22; ++f) {
    EXPECT_EQ(r.positions[static_cast<std::size_t>(f - 1)],
              (std::pair{319 + 10 * (f - 1), 239 + 10 * (f - 1)}))
        << "frame " << f;
  }
  const auto [x, y] = r.positions[22];
  EXPECT_NE(std::pair(x, y), (std::pair{539, 459}));
  EXPECT_GE(x, 0);
  EXPECT_LE(x, 595);
  EXPECT_GE(y, 0);
  EXPECT_LE(y, 453);
  // The new velocity came from the formulas: |dx| <= 63, |dy| <= 15.
  EXPECT_LE(std::abs(x - 529), 63);
  EXPECT_LE(std::abs(y - 449), 15);
}

TEST(UfoSaver, StarsFromAFreshStartAndOneMoreEveryEighthFrame) {
  const SaucerRun r = fly(17);
  for (int f : {1, 7, 8, 15, 16, 17}) {
    const Framebuffer& fb = r.pictures[static_cast<std::size_t>(f - 1)];
    const auto [sx, sy] = r.positions[static_cast<std::size_t>(f - 1)];
    std::set<std::pair<int, int>> want;
    for (const auto& p : expected_stars(f)) {
      if (p.first < sx || p.first > sx + 42 || p.second < sy || p.second > sy + 23) want.insert(p);
    }
    std::set<std::pair<int, int>> got;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        const bool under_saucer = x >= sx && x <= sx + 42 && y >= sy && y <= sy + 23;
        if (!under_saucer && fb.get(x, y) != 0) {
          EXPECT_EQ(fb.get(x, y), 14) << x << "," << y;
          got.insert({x, y});
        }
      }
    }
    EXPECT_EQ(got, want) << "frame " << f;
  }
  const auto first = expected_stars(0);
  for (const auto& p : {std::pair{0, 14}, {549, 96}, {174, 321}}) {
    EXPECT_TRUE(first.count(p)) << p.first << "," << p.second;
    EXPECT_EQ(r.pictures[0].get(p.first, p.second), 14);
  }
}

TEST(UfoSaver, TheSaucerIsItsCapturedImageAndErasingRestoresTheStars) {
  const SaucerRun r = fly(3);
  // Frame 2's picture with its saucer taken away equals frame 1's with its saucer taken
  // away, wherever neither saucer stands.
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      bool under = false;
      for (int f : {0, 1}) {
        const auto [sx, sy] = r.positions[static_cast<std::size_t>(f)];
        under = under || (x >= sx && x <= sx + 42 && y >= sy && y <= sy + 23);
      }
      if (!under) {
        ASSERT_EQ(r.pictures[0].get(x, y), r.pictures[1].get(x, y)) << x << "," << y;
      }
    }
  }
  // The image shows the saucer as drawn: light green lower band below a black upper part.
  const auto [sx, sy] = r.positions[0];
  EXPECT_EQ(r.pictures[0].get(sx + 22, sy + 18), 10);  // (101, 44) of the drawing
  EXPECT_EQ(r.pictures[0].get(sx + 31, sy + 0), 2);    // top of the right knob
}

TEST(UfoSaver, ToneAndTimingWithSoundOn) {
  VirtualHost host;
  host.add_keys(500, "08");
  host.add_key(kStart + 1500, 'x');  // during frame 2
  host.set_end(kStart + 4000);
  const auto result = run(host);
  EXPECT_FALSE(result.exit_code);
  using S = VirtualHost::Sound;
  EXPECT_EQ(host.tones_since(0),
            (std::vector<VirtualHost::SoundEvent>{{kStart, S::tone_on, 1400},
                                                  {kStart + 1400, S::tone_off, 0},
                                                  {kStart + 1400, S::tone_on, 1400},
                                                  {kStart + 2800, S::tone_off, 0}}));
  EXPECT_FALSE(host.showing_graphics());
}

TEST(UfoSaver, AKeyWaitingAtTheStartLetsOneFrameRun) {
  VirtualHost host;
  host.add_keys(500, "8x");
  bool graphics_at_1399 = false;
  host.watch_at(kStart + 1399,
                [&](const VirtualHost& h) { graphics_at_1399 = h.showing_graphics(); });
  host.set_end(kStart + 1500);
  run(host);
  EXPECT_TRUE(graphics_at_1399);
  EXPECT_FALSE(host.showing_graphics());
}

// ---- Random-position text ----

TEST(RandomTextDemo, FirstTextsFromAFreshStart) {
  struct Expected {
    int x, y, colour;
  };
  // Frame 5 draws colour 0, so its text keeps frame 4's colour.
  const Expected want[] = {{0, 13, 13}, {97, 117, 10}, {152, 69, 5}, {204, 35, 7}, {33, 361, 7}};
  VirtualHost host;
  host.add_key(500, '7');
  std::vector<Framebuffer> shown(5);
  std::vector<std::int16_t> demo_colours(5);
  bool black_at_start = false;
  host.watch_at(kStart + 16999, [&](const VirtualHost& h) {
    black_at_start =
        lit_box(h.picture(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}).empty();
  });
  for (int f = 1; f <= 5; ++f) {
    host.watch_at(kStart + 17000ull * f + 1, [&, f](const VirtualHost& h) {
      shown[static_cast<std::size_t>(f - 1)] = h.picture();
    });
    host.watch_at(kStart + 17000ull * f - 1, [&, f](const VirtualHost&) {
      demo_colours[static_cast<std::size_t>(f - 1)] = settings().demo_colour;
    });
  }
  host.set_end(kStart + 17000 * 5 + 2);
  run(host);
  EXPECT_TRUE(black_at_start);
  for (int f = 0; f < 5; ++f) {
    const Box b = lit_box(shown[static_cast<std::size_t>(f)], {want[f].colour});
    ASSERT_FALSE(b.empty()) << "frame " << f + 1;
    EXPECT_GE(b.left, want[f].x) << "frame " << f + 1;
    EXPECT_LE(b.left, want[f].x + 20) << "frame " << f + 1;
    EXPECT_GE(b.top, want[f].y) << "frame " << f + 1;
    EXPECT_LE(b.top, want[f].y + 40) << "frame " << f + 1;
    // Nothing in any other colour.
    std::set<int> others;
    for (int c = 1; c < 16; ++c) {
      if (c != want[f].colour) others.insert(c);
    }
    EXPECT_TRUE(lit_box(shown[static_cast<std::size_t>(f)], others).empty()) << "frame " << f + 1;
  }
  EXPECT_EQ(demo_colours, (std::vector<std::int16_t>{13, 10, 5, 7, 10}));
}

TEST(RandomTextDemo, TonesAndAKeyDuringAPause) {
  VirtualHost host;
  host.add_keys(500, "07");
  host.add_key(kStart + 5000, 'x');
  host.set_end(kStart + 20000);
  run(host);
  using S = VirtualHost::Sound;
  EXPECT_EQ(host.tones_since(0), (std::vector<VirtualHost::SoundEvent>{
                                     {kStart, S::tone_on, 500}, {kStart + 17000, S::tone_off, 0}}));
  EXPECT_FALSE(host.showing_graphics());
}

// Keys typed while a screen pauses wait in the keyboard's 15 places; each key beyond them
// is dropped with a beep, an extended key (two bytes) taking one place.
TEST(RandomTextDemo, KeysBeyondFifteenDuringThePauseAreDroppedWithABeep) {
  struct Case {
    const char* name;
    std::string middle_key;  // keys 2 to 14
  };
  const Case cases[] = {{"plain keys", "r"}, {"extended keys", std::string("\0\x48", 2)}};
  for (const Case& c : cases) {
    VirtualHost host;
    host.add_key(500, '7');
    // 20 keys, one every 100 ms in the first pause: "x" ends the demo, keys 2 to 14 leave
    // the language alone, key 15 switches to English, and keys 16 to 20 would end the
    // program through the exit question if they were kept.
    std::vector<std::string> keys = {"x"};
    for (int k = 2; k <= 14; ++k) keys.push_back(c.middle_key);
    keys.push_back("e");
    for (const char* k : {"q", "y", "q", "y", "q"}) keys.push_back(k);
    std::uint64_t at = kStart + 5000;
    for (const std::string& k : keys) {
      host.add_keys(at, k);
      at += 100;
    }
    host.set_end(kStart + 90000);
    const auto result = run(host);
    std::vector<std::uint64_t> bells;
    for (const auto& e : host.sounds()) {
      if (e.what == VirtualHost::Sound::bell) bells.push_back(e.at_ms);
    }
    EXPECT_EQ(bells, (std::vector<std::uint64_t>{kStart + 6500, kStart + 6600, kStart + 6700,
                                                 kStart + 6800, kStart + 6900}))
        << c.name;
    EXPECT_FALSE(result.exit_code) << c.name;
    EXPECT_EQ(settings().language, 1) << c.name;  // the 15th key was read
  }
}

// ---- Zoom demos ----

struct ZoomFrame {
  int x, y, size;
  unsigned tone;  // 0: none
  std::uint64_t pause;
  bool new_colour;
};

constexpr ZoomFrame kZoomCycle[] = {
    {270, 214, 2, 408, 2000, false}, {267, 211, 3, 412, 2000, false},
    {252, 203, 4, 416, 2000, false}, {236, 192, 5, 420, 2000, false},
    {218, 182, 6, 424, 2000, false}, {198, 171, 7, 428, 2000, false},
    {171, 155, 8, 432, 2000, false}, {143, 138, 9, 436, 2000, false},
    {88, 106, 10, 440, 2000, false}, {88, 106, 10, 411, 2000, false},
    {88, 106, 10, 410, 2000, false}, {143, 138, 9, 409, 2000, false},
    {171, 155, 8, 408, 2000, false}, {198, 171, 7, 407, 2000, false},
    {218, 182, 6, 406, 2000, false}, {236, 192, 5, 405, 2000, false},
    {252, 203, 4, 404, 2000, false}, {267, 211, 3, 403, 2000, false},
    {270, 214, 2, 402, 2000, false}, {275, 215, 1, 404, 2000, true},
};

constexpr ZoomFrame kHiddenCycle[] = {
    {88, 106, 2, 500, 4500, false},  {88, 106, 3, 500, 4500, false},
    {88, 106, 4, 500, 4500, false},  {88, 106, 5, 500, 4500, false},
    {88, 106, 6, 500, 4500, false},  {88, 106, 7, 500, 4500, false},
    {88, 106, 8, 500, 4500, false},  {88, 106, 9, 500, 4500, false},
    {88, 106, 10, 500, 4500, false}, {88, 106, 10, 500, 2000, false},
    {88, 106, 10, 500, 4500, true},  {143, 138, 9, 500, 4500, false},
    {171, 155, 8, 500, 4500, false}, {198, 171, 7, 500, 4500, false},
    {218, 182, 6, 500, 4500, false}, {236, 192, 5, 500, 4500, false},
    {252, 203, 4, 500, 4500, false}, {267, 211, 3, 500, 4500, false},
    {270, 214, 2, 500, 4500, false}, {275, 215, 1, 500, 4500, true},
};

struct ObservedFrame {
  int x, y, size;
  std::int16_t demo_colour;
};

// Runs a zoom demo for two cycles with sound on and checks each frame against `cycle`.
void check_zoom_cycle(const std::string& keys, std::uint64_t start, const ZoomFrame (&cycle)[20],
                      const std::string& name) {
  VirtualHost host;
  host.add_keys(500, keys);
  std::vector<std::uint64_t> frame_starts;
  std::uint64_t t = start;
  for (int n = 0; n < 40; ++n) {
    frame_starts.push_back(t);
    t += cycle[n % 20].pause;
  }
  std::vector<ObservedFrame> seen(40);
  for (int n = 0; n < 40; ++n) {
    // Just before a frame's text is drawn: its position, style and colour are set.
    host.watch_at(frame_starts[static_cast<std::size_t>(n)] + cycle[n % 20].pause - 1,
                  [&seen, n](const VirtualHost&) {
                    seen[static_cast<std::size_t>(n)] = {settings().text_x, settings().text_y,
                                                         active_graphics().text_size(),
                                                         settings().demo_colour};
                  });
  }
  host.set_end(t + 1);  // frame 41 starts its tone at t
  run(host);
  const auto tones = host.tones_since(start);
  ASSERT_GE(tones.size(), 80u) << name;
  for (int n = 0; n < 40; ++n) {
    const ZoomFrame& want = cycle[n % 20];
    const ObservedFrame& got = seen[static_cast<std::size_t>(n)];
    const std::string where = name + " frame " + std::to_string(n + 1);
    EXPECT_EQ(got.x, want.x) << where;
    EXPECT_EQ(got.y, want.y) << where;
    EXPECT_EQ(got.size, want.size) << where;
    const auto& on = tones[static_cast<std::size_t>(2 * n)];
    const auto& off = tones[static_cast<std::size_t>(2 * n + 1)];
    EXPECT_EQ(on.at_ms, frame_starts[static_cast<std::size_t>(n)]) << where;
    EXPECT_EQ(on.hz, want.tone) << where;
    EXPECT_EQ(off.at_ms - on.at_ms, want.pause) << where;
    if (n > 0 && !want.new_colour) {
      EXPECT_EQ(got.demo_colour, seen[static_cast<std::size_t>(n - 1)].demo_colour) << where;
    }
    EXPECT_NE(got.demo_colour, 0) << where;
  }
  EXPECT_EQ(settings().font_number, 5);
}

TEST(ZoomDemo, CycleFrameByFrame) { check_zoom_cycle("09", kStart, kZoomCycle, "zoom"); }

TEST(HiddenZoomDemo, CycleFrameByFrame) {
  // h at 500 shows the help page at 1000; Space at 1000 starts the demo.
  check_zoom_cycle("0h ", kStart, kHiddenCycle, "hidden");
}

TEST(ZoomDemo, FirstTextIsWhiteThenLightGreenAndItsColourComesFromTheClock) {
  VirtualHost host;
  host.set_time_of_day({8, 15, 30, 0});
  host.add_key(500, '9');
  std::vector<std::set<int>> colours(21);
  for (int n = 1; n <= 21; ++n) {
    host.watch_at(kStart + 2000ull * n + 1, [&colours, n](const VirtualHost& h) {
      for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x)
          colours[static_cast<std::size_t>(n - 1)].insert(h.picture().get(x, y));
      }
    });
  }
  std::int16_t colour_in_frame_20 = 0;
  host.watch_at(kStart + 2000 * 20 - 1,
                [&](const VirtualHost&) { colour_in_frame_20 = settings().demo_colour; });
  host.set_end(kStart + 2000 * 21 + 2);
  run(host);
  EXPECT_EQ(colours[0], (std::set<int>{0, 15}));
  EXPECT_EQ(colours[1], (std::set<int>{0, 10}));
  EXPECT_EQ(colours[18], (std::set<int>{0, 10}));
  // Frame 20 starts at 1000 + 19 * 2000 ms: the clock then reads 8:16:09.00.
  Generator g;
  g.reseed((9u * 256u + 0u) * 65536u + 8u * 256u + 16u);
  const int expected = g.random_below(16);
  EXPECT_EQ(colour_in_frame_20, expected == 0 ? 10 : expected);
}

TEST(HiddenZoomDemo, ColoursContinueTheSharedSequence) {
  // The error screen draws 0, 0 and 13 from a fresh start; the hidden demo then draws the
  // next numbers, 3 in frame 11 and 4 in frame 20, never reseeding.
  VirtualHost host;
  host.add_key(500, 'z');
  host.add_key(1500, 'k');  // ends the error screen: the menu is back at 1500
  host.add_key(2000, 'h');  // read at 2500
  host.add_key(2600, ' ');
  const std::uint64_t start = 2600;
  std::uint64_t t = start;
  std::vector<std::uint64_t> text_drawn;
  for (int n = 0; n < 21; ++n) {
    t += kHiddenCycle[n % 20].pause;
    text_drawn.push_back(t);
  }
  std::vector<std::set<int>> colours(21);
  for (int n = 0; n < 21; ++n) {
    host.watch_at(text_drawn[static_cast<std::size_t>(n)] + 1, [&colours, n](const VirtualHost& h) {
      for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x)
          colours[static_cast<std::size_t>(n)].insert(h.picture().get(x, y));
      }
    });
  }
  host.set_end(text_drawn.back() + 2);
  run(host);
  EXPECT_EQ(colours[0], (std::set<int>{0, 15}));  // frame 1: the default colour
  EXPECT_EQ(colours[9], (std::set<int>{0, 10}));  // frame 10: light green
  EXPECT_EQ(colours[10], (std::set<int>{0, 3}));  // frame 11: the next number, 3
  EXPECT_EQ(colours[18], (std::set<int>{0, 3}));
  EXPECT_EQ(colours[19], (std::set<int>{0, 4}));  // frame 20: then 4
  EXPECT_EQ(colours[20], (std::set<int>{0, 4}));
}

TEST(ZoomDemo, ColourCarriesOverFromTheRandomTextDemo) {
  VirtualHost host;
  host.add_key(500, '7');
  host.add_key(kStart + 100, 'x');  // one frame: colour 13 from a fresh start
  const std::uint64_t zoom_start = kStart + 17000 + 1000;
  host.add_key(zoom_start - 500, '9');
  std::set<int> first_text;
  host.watch_at(zoom_start + 2001, [&](const VirtualHost& h) {
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) first_text.insert(h.picture().get(x, y));
    }
  });
  host.set_end(zoom_start + 2002);
  run(host);
  EXPECT_EQ(first_text, (std::set<int>{0, 13}));
}

TEST(ZoomDemo, AKeyWaitingAtTheStartRunsOneWholeFrame) {
  VirtualHost host;
  host.add_keys(500, "9x");
  TextScreen menu;
  host.watch_at(kStart + 2000, [&](const VirtualHost& h) { menu = h.text(); });
  host.set_end(kStart + 2100);
  run(host);
  EXPECT_EQ(cells(menu, 19, 9, 3), "(0)");
  EXPECT_EQ(host.pictures_shown() > 0, true);
}

// ---- Failure reactions of the demonstrations ----

TEST(DemoFailures, EachScreenReactsToAMissingDriver) {
  struct Case {
    std::string keys;
    bool waits_for_key;
  };
  const Case cases[] = {{"8", false}, {"7", true}, {"9", true}, {"h ", true}};
  for (const Case& c : cases) {
    ScratchDirectory empty("demo-no-driver");
    VirtualHost host;
    host.add_keys(500, c.keys);
    TextScreen at1500;
    host.watch_at(1500, [&](const VirtualHost& h) { at1500 = h.text(); });
    host.add_keys(3000, std::string("\0\x3b", 2));  // F1: both bytes are consumed
    TextScreen at5000;
    host.watch_at(5000, [&](const VirtualHost& h) { at5000 = h.text(); });
    host.set_end(5000);
    const auto result = run(host);
    EXPECT_FALSE(result.exit_code) << c.keys;
    const std::string line = "Device driver file not found (EGAVGA.BGI)";
    bool line_shown = false;
    for (int row = 1; row <= 25; ++row) {
      line_shown = line_shown || row_text(at1500, row).find(line) != std::string::npos;
    }
    EXPECT_EQ(line_shown, c.waits_for_key) << c.keys;
    if (!c.waits_for_key) {
      EXPECT_EQ(cells(at1500, 19, 9, 3), "(0)") << c.keys;
    }
    // After the key the menu is back, with no error screen from a leftover byte.
    EXPECT_EQ(cells(at5000, 19, 9, 3), "(0)") << c.keys;
  }
}

// ---- Help screen ----

TEST(HelpScreen, PageIsByteExactInEitherLanguage) {
  const char* const page[] = {
      "Некоторые особенности программы: ",
      "0 - Здесь можно включать и выключать пищалку.",
      "1 - Возможность вывода на экран большими русскими буквами(при этом не забудьте",
      "    переключиться на русский язык).",
      "2 - Тоже самое , выводиться мелким шрифтом.",
      "3 - Только английская, прописью.",
      "4 - Тоже самое, шрифт - готический.",
      "5 - Здесь можно задать номер шрифта от 0 до 10(любой другой номер или",
      "    клавиша = 10).",
      "6 - Пример программы.",
      "7 - Другой пример.",
      "8 - Заставка летающей тарелки.",
      "9 - Пример с приближеним и удалением.",
      "Q - Выход(работает клавиша Esc).",
      "Примечание:Во время ввода слова для вывода на экран, можно выйти,используя Esc.",
      "Переключение между языками: R-русский,E-английский.",
      "Скрытая опция в Help`e нажатие `Space`.",
  };
  const int lengths[] = {33, 45, 78, 35, 43, 32, 35, 69, 18, 21, 18, 30, 37, 32, 79, 51, 39};
  for (const bool english : {false, true}) {
    VirtualHost host;
    if (english) host.add_key(500, 'e');
    host.add_key(english ? 2000 : 500, 'h');
    host.set_end(4000);
    run(host);
    for (int row = 1; row <= 17; ++row) {
      const std::string bytes = cp866::from_utf8(page[row - 1]);
      ASSERT_EQ(static_cast<int>(bytes.size()), lengths[row - 1]) << row;
      EXPECT_EQ(cells(host.text(), 1, row, 80),
                std::string(page[row - 1]) + std::string(80 - bytes.size(), ' '))
          << row;
      EXPECT_EQ(host.text().at(1, row).attr, 13);
    }
  }
}

TEST(HelpScreen, OtherKeysReturnAndUpOpensTheHelpAgain) {
  struct Case {
    std::string key;
    bool help_again;
  };
  const Case cases[] = {
      {"\r", false}, {"\x1b", false}, {"x", false}, {std::string("\0\x48", 2), true}};
  for (const Case& c : cases) {
    VirtualHost host;
    host.add_key(500, 'h');
    host.add_keys(2000, c.key);
    TextScreen at2500, at3500;
    host.watch_at(2500, [&](const VirtualHost& h) { at2500 = h.text(); });
    host.watch_at(3500, [&](const VirtualHost& h) { at3500 = h.text(); });
    host.set_end(3500);
    run(host);
    EXPECT_EQ(cells(at2500, 19, 9, 3), "(0)") << "menu first";
    EXPECT_EQ(cells(at3500, 1, 2, 3) == "0 -", c.help_again);
  }
}

TEST(HelpScreen, SpaceRunsTheHiddenDemoAndThenTheMenuComesBack) {
  VirtualHost host;
  host.add_key(500, 'h');
  host.add_key(2000, ' ');
  host.add_key(3000, 'x');
  TextScreen after;
  host.watch_at(2000 + 4500 + 10, [&](const VirtualHost& h) { after = h.text(); });
  host.set_end(2000 + 4500 + 10);
  run(host);
  EXPECT_EQ(cells(after, 19, 9, 3), "(0)");
  EXPECT_EQ(settings().font_number, 5);
}

}  // namespace
}  // namespace glk
