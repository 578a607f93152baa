// What the program and its page say to each other: every call the program makes into the
// page's JavaScript, and the kinds of input the page hands it. The page's side is
// page/contract.js, which names the same properties of `Module` and holds the same table
// of input kinds (make_page.mjs stops the build when the two tables differ).
//
// Each call does nothing when the page lacks what it calls (under node, say), so the
// program runs all the same without a page.
#pragma once

namespace glk::page {

// What `Module.glkInput` holds, each item's `kind`. Keep in step with `Input` in
// page/contract.js.
enum class Input : int {
  none = 0,        // nothing waits
  key = 1,         // a key: its `key` and `code` as a key-down event has them
  text = 2,        // `text` typed into the page's field
  restart = 3,     // "Start again"
  shot = 4,        // "Save picture"
  record_on = 5,   // "Record" pressed to start
  record_off = 6,  // "Record" pressed to stop
  fast_on = 7,     // fast-forward: Alt+F12 down, or its button pressed
  fast_off = 8,    // Alt+F12 released, or the button pressed again
};

// Whether the program runs in a browser (a page with a document), not under node.
bool in_browser();
// Hands control back to the browser for `ms`, or until `wake` (a key, an input).
void sleep(double ms);
void wake();
// The local time of day, in milliseconds since midnight.
int time_of_day_ms();

// Shows the part (x, y, w, h) of the picture `rgba` (width x height, 4 bytes a pixel).
void paint(const void* rgba, int width, int height, int x, int y, int w, int h);
// The text screen as text, for screen readers; null while graphics are shown.
void show_text(const char* utf8);
// Row `row` (from 1) of the text screen shown last, when it alone changed.
void show_text_row(int row, const char* utf8);
// Where the text screen's cursor is and its colour (0xRRGGBB); column 0 while graphics are
// shown. The page blinks it at the VGA's rate as an element over the canvas: a blink of the
// canvas itself would make the browser draw a new frame eight times a second, which costs
// a page at rest more than everything else together.
void cursor(int column, int row, int rgb);
// The cursor's blink: its whole cycle in milliseconds, on first, from the clock's zero.
void cursor_blink(double cycle_ms);

// The speaker's sound, as the host kit shapes it; a tone (0: none); a short beep.
void speaker_shape(double level, double ramp_seconds, double smoothing_hz, int bell_hz);
void tone(int hz);
void bell(int ms);

// What the program is doing, in words of `language` ("ru" or "en"), for the page's status
// line; `paused` while the Pause key holds it.
void status(const char* utf8, const char* language, bool paused);

// The next thing the page sent: a key's `key` and `code`, or a text (into `key`), copied
// out, each cut to its buffer's size.
Input next_input(char* key, int key_size, char* code, int code_size);
// Whether one of the page's own controls has the keyboard (its text field, a button, a
// link): their keys are theirs. Keys are the program's while its picture, or nothing, has
// the focus.
bool control_has_keys();

// A picture to save: `width` x `height`, 4 bytes a pixel (R, G, B, A).
void shot(const void* rgba, int width, int height);
// A finished recording, in the program's file system at `path`: handed to the page, then
// removed.
void recorded(const char* path);

// The keys typed since the program started, as a link's `?keys=` writes them.
void keys_typed(const char* schedule);
// The keys a link asks to type (`?keys=`), into `out`: 1 when there are some, 0 when there
// are none, -1 when they are longer than `size` bytes.
int link_keys(char* out, int size);
// Whether the page speaks Russian (its words, and the program's words for a link refused).
bool page_in_russian();
// Why the link's keys are no schedule.
void link_keys_rejected(const char* why);

void program_started();
// The program ended with `code` (the console gets it too).
void program_ended(int code);

}  // namespace glk::page
