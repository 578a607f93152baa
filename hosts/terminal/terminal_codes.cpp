/*
 * Builds the set of control sequences for a named terminal, either from a terminfo entry or from a
 * built-in xterm table. `terminal_codes` copies the plain strings out, destroys the entry, then
 * adjusts the result: cursor steps that are not the expected single characters are dropped, and
 * title and colour support are settled by the terminal's name as well as its entry. Sequences with
 * parameters stay as terminfo formats and are expanded by `run` each time `move`, `foreground` and
 * their like are called.
 */
#include "hosts/terminal/terminal_codes.h"

extern "C" {  // the header declares no C linkage of its own
#include <unibilium.h>
}

#include <algorithm>
#include <array>

namespace glk {
namespace {

// Copies the capability, because the entry and its strings are destroyed before the codes are
// used; an absent one becomes an empty string.
std::string string_of(const unibi_term* entry, unibi_string cap) {
  const char* s = unibi_get_str(entry, cap);
  return s == nullptr ? std::string() : std::string(s);
}

// Extended capabilities have no fixed number in unibilium, so they are found by comparing names
// one after another.
std::string extended_string(const unibi_term* entry, const char* name) {
  for (std::size_t i = 0; i < unibi_count_ext_str(entry); ++i) {
    const char* s = unibi_get_ext_str(entry, i);
    if (s != nullptr && std::string(unibi_get_ext_str_name(entry, i)) == name) return s;
  }
  return {};
}

// A parameterised capability with up to two numbers filled in.
std::string run(const std::string& format, int a, int b = 0) {
  // A missing capability stays empty when expanded, which callers such as `move_cursor` take as
  // not available.
  if (format.empty()) return {};
  unibi_var_t params[9] = {};
  params[0] = unibi_var_from_num(a);
  params[1] = unibi_var_from_num(b);
  std::array<char, 128> buffer{};
  // The length returned can be more than the buffer holds, so it is capped below; a longer
  // expansion is cut at 128 bytes.
  const std::size_t n = unibi_run(format.c_str(), params, buffer.data(), buffer.size());
  return std::string(buffer.data(), std::min(n, buffer.size()));
}

// Terminals that take an xterm's title sequence though their entry names no status line.
bool xterm_family(const std::string& term) {
  static constexpr const char* kFamilies[] = {
      "xterm", "tmux", "screen", "rxvt",    "alacritty", "foot",    "kitty",   "wezterm", "st-",
      "st",    "vte",  "gnome",  "konsole", "iterm",     "contour", "ghostty", "mlterm"};
  for (const char* family : kFamilies) {
    const std::string f = family;
    // The name must be the family's or go on with a hyphen: "xterm-256color" matches, "xterminal"
    // does not. The character after the prefix exists, as an equal name has already matched.
    if (term == f || (term.starts_with(f) && (f.back() == '-' || term[f.size()] == '-'))) {
      return true;
    }
  }
  return false;
}

}  // namespace

// Terminfo's cup takes the row first. With the built-in format, column 9, row 4 gives
// "\x1b[5;10H", as %i adds one to both numbers.
std::string TerminalCodes::move(int column, int row) const { return run(cup_, row, column); }
std::string TerminalCodes::move_to_column(int column) const { return run(hpa_, column); }
std::string TerminalCodes::foreground(int ansi) const { return run(setaf_, ansi); }
std::string TerminalCodes::background(int ansi) const { return run(setab_, ansi); }

TerminalCodes terminal_codes(const std::string& term) {
  unibi_term* entry = term.empty() ? nullptr : unibi_from_term(term.c_str());
  // Remembered before the fallback to xterm's entry, so that a status line described there is not
  // credited to an unknown terminal.
  const bool own = entry != nullptr;
  if (entry == nullptr) entry = unibi_from_term("xterm");
  TerminalCodes c;
  if (entry == nullptr) {
    // Not even xterm's entry: an xterm's sequences as they are known.
    c.enter_screen = "\x1b[?1049h";
    c.leave_screen = "\x1b[?1049l";
    c.wrap_off = "\x1b[?7l";
    c.wrap_on = "\x1b[?7h";
    c.cursor_hidden = "\x1b[?25l";
    c.cursor_shown = "\x1b[?25h";
    c.cursor_underline = "\x1b[3 q";
    c.cursor_default = "\x1b[0 q";
    c.reset = "\x1b[m";
    c.clear = "\x1b[H\x1b[2J";
    c.bold = "\x1b[1m";
    c.carriage_return = "\r";
    c.down = "\n";
    c.cup_ = "\x1b[%i%p1%d;%p2%dH";
    c.hpa_ = "\x1b[%i%p1%dG";
    c.setaf_ = "\x1b[3%p1%dm";
    c.setab_ = "\x1b[4%p1%dm";
    c.colours = 8;
    c.back_colour_erase = true;
  } else {
    c.enter_screen = string_of(entry, unibi_enter_ca_mode);
    c.leave_screen = string_of(entry, unibi_exit_ca_mode);
    c.wrap_off = string_of(entry, unibi_exit_am_mode);
    c.wrap_on = string_of(entry, unibi_enter_am_mode);
    c.cursor_hidden = string_of(entry, unibi_cursor_invisible);
    c.cursor_shown = string_of(entry, unibi_cursor_normal);
    const std::string shape = extended_string(entry, "Ss");
    // Without Ss the format is empty, and so are both shapes.
    c.cursor_underline = run(shape, 3);
    c.cursor_default = run(shape, 0);
    c.reset = string_of(entry, unibi_exit_attribute_mode);
    c.clear = string_of(entry, unibi_clear_screen);
    c.bold = string_of(entry, unibi_enter_bold_mode);
    c.carriage_return = string_of(entry, unibi_carriage_return);
    c.down = string_of(entry, unibi_cursor_down);
    c.cup_ = string_of(entry, unibi_cursor_address);
    c.hpa_ = string_of(entry, unibi_column_address);
    c.setaf_ = string_of(entry, unibi_set_a_foreground);
    c.setab_ = string_of(entry, unibi_set_a_background);
    // unibilium reports an absent number as negative; 0 stands for that here.
    c.colours = std::max(0, unibi_get_num(entry, unibi_max_colors));
    c.back_colour_erase = unibi_get_bool(entry, unibi_back_color_erase);
    if (own && unibi_get_bool(entry, unibi_has_status_line)) {
      c.title_start = string_of(entry, unibi_to_status_line);
      c.title_end = string_of(entry, unibi_from_status_line);
    }
    unibi_destroy(entry);
  }
  // A cursor down that is a line feed scrolls at the bottom row; the host uses it only
  // above that. Anything else is not taken.
  if (c.down != "\n") c.down.clear();
  // `move_cursor` counts on this returning to column 0 and doing nothing else, so only the plain
  // character is accepted.
  if (c.carriage_return != "\r") c.carriage_return.clear();
  if ((c.title_start.empty() || c.title_end.empty()) && xterm_family(term)) {
    c.title_start = "\x1b]2;";
    c.title_end = "\x07";
  }
  // A title begun but never ended would swallow the text after it. With this, a non-empty
  // `title_start` alone tells that titles work.
  if (c.title_end.empty()) c.title_start.clear();
  c.xterm = xterm_family(term);
  // An 8-colour entry outside the family gets false here, and `colour_sequence` then uses bold for
  // bright foregrounds.
  c.bright_codes = c.colours >= 16 || c.xterm;
  if (!c.title_start.empty() && xterm_family(term)) {
    // xterm's own entry pushes and pops the title with the alternate screen.
    if (c.enter_screen.find("\x1b[22;") == std::string::npos) c.push_title = "\x1b[22;0t";
    // Saving and restoring are checked separately, so neither is done twice when the entry's own
    // screen sequences include it.
    if (c.leave_screen.find("\x1b[23;") == std::string::npos) c.pop_title = "\x1b[23;0t";
  }
  return c;
}

}  // namespace glk
