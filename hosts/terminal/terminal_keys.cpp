#include "hosts/terminal/terminal_keys.h"

#include <termkey.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>
#include <utility>

#include "hosts/kit/pc_keys.h"

namespace glk {
namespace {

// A lone Esc is told from the start of a sequence after this long; sequences from a
// terminal arrive in one piece, so it only needs to cover a slow connection.
constexpr int kSequenceTimeoutMs = 60;

std::optional<PcKey> pc_key_for(TermKeySym sym) {
  static constexpr std::array<std::pair<TermKeySym, PcKey>, 17> kKeys = {{
      {TERMKEY_SYM_ENTER, PcKey::enter},
      {TERMKEY_SYM_KPENTER, PcKey::enter},
      {TERMKEY_SYM_ESCAPE, PcKey::escape},
      {TERMKEY_SYM_BACKSPACE, PcKey::backspace},
      {TERMKEY_SYM_TAB, PcKey::tab},
      {TERMKEY_SYM_UP, PcKey::up},
      {TERMKEY_SYM_DOWN, PcKey::down},
      {TERMKEY_SYM_LEFT, PcKey::left},
      {TERMKEY_SYM_RIGHT, PcKey::right},
      {TERMKEY_SYM_HOME, PcKey::home},
      {TERMKEY_SYM_END, PcKey::end},
      // "ESC [ 1 ~" and "ESC [ 4 ~", which libtermkey names as a VT220 does, are Home and
      // End on the Linux console, in tmux and in screen.
      {TERMKEY_SYM_FIND, PcKey::home},
      {TERMKEY_SYM_SELECT, PcKey::end},
      {TERMKEY_SYM_PAGEUP, PcKey::page_up},
      {TERMKEY_SYM_PAGEDOWN, PcKey::page_down},
      {TERMKEY_SYM_INSERT, PcKey::insert},
      {TERMKEY_SYM_DELETE, PcKey::del},
  }};
  for (const auto& [s, key] : kKeys) {
    if (s == sym) return key;
  }
  return std::nullopt;
}

// The key's type and symbol as libtermkey stored them, read as plain integers: should it
// ever fill them from outside its tables, what it stored is no value of either enum, and
// the key is not taken.
// The byte after an Esc that starts a control string: DCS, SOS, OSC, PM or APC.
bool starts_string(unsigned char b) {
  return b == 'P' || b == 'X' || b == ']' || b == '^' || b == '_';
}

bool well_formed(const TermKeyKey& key) {
  std::underlying_type_t<TermKeyType> type = 0;
  std::memcpy(&type, &key.type, sizeof type);
  if (type < TERMKEY_TYPE_UNKNOWN_CSI || type > TERMKEY_TYPE_OSC) return false;
  if (type != TERMKEY_TYPE_KEYSYM) return true;
  std::underlying_type_t<TermKeySym> sym = 0;
  std::memcpy(&sym, &key.code.sym, sizeof sym);
  return sym >= TERMKEY_SYM_UNKNOWN && sym < TERMKEY_N_SYMS;
}

std::optional<TerminalEvent> event_for(TermKey* keys, const TermKeyKey& key) {
  if (!well_formed(key)) return std::nullopt;
  const KeyModifiers mods{(key.modifiers & TERMKEY_KEYMOD_SHIFT) != 0,
                          (key.modifiers & TERMKEY_KEYMOD_CTRL) != 0,
                          (key.modifiers & TERMKEY_KEYMOD_ALT) != 0};
  const auto bytes = [](std::string b) -> std::optional<TerminalEvent> {
    if (b.empty()) return std::nullopt;
    return TerminalEvent{TerminalEvent::Kind::key, std::move(b), {}};
  };
  switch (key.type) {
    case TERMKEY_TYPE_UNICODE: {
      const long ch = key.code.codepoint;
      if (mods.ctrl && (ch == 'c' || ch == 'C')) {
        return TerminalEvent{TerminalEvent::Kind::ctrl_break, {}, {}};
      }
      if (mods.ctrl && (ch == 's' || ch == 'S')) {
        return TerminalEvent{TerminalEvent::Kind::pause, {}, {}};
      }
      if (mods.ctrl && ch < 0x80) {
        const std::string ctrl = ctrl_letter_bytes(static_cast<char>(ch));
        if (!ctrl.empty()) return bytes(ctrl);
      }
      // Alt with a character gives the character: the terminal's Alt is seldom the PC's.
      return bytes(text_bytes(key.utf8));
    }
    case TERMKEY_TYPE_FUNCTION:
      if (key.code.number < 1 || key.code.number > 12) return std::nullopt;
      return bytes(pc_key_bytes(
          static_cast<PcKey>(static_cast<int>(PcKey::f1) + key.code.number - 1), mods));
    case TERMKEY_TYPE_KEYSYM: {
      if (key.code.sym == TERMKEY_SYM_SPACE) return bytes(" ");
      if (const auto pc = pc_key_for(key.code.sym)) return bytes(pc_key_bytes(*pc, mods));
      return std::nullopt;
    }
    case TERMKEY_TYPE_UNKNOWN_CSI: {
      // libtermkey writes one number past the room it is given and then reports more
      // numbers than it had room for: it gets room for 16 in an array of 18, and what it
      // reports is cut to the 16.
      constexpr std::size_t kRoom = 16;
      std::array<long, kRoom + 2> args{};
      std::size_t count = kRoom;
      unsigned long command = 0;
      if (termkey_interpret_csi(keys, &key, args.data(), &count, &command) != TERMKEY_RES_KEY) {
        return std::nullopt;
      }
      count = std::min(count, kRoom);
      std::vector<long> numbers(args.begin(), args.begin() + static_cast<long>(count));
      if (command == (static_cast<unsigned long>('?') << 8 | 'c')) {
        return TerminalEvent{TerminalEvent::Kind::device_attributes, {}, std::move(numbers)};
      }
      if (command == 't' && numbers.size() == 3 && numbers[0] == 6) {
        return TerminalEvent{TerminalEvent::Kind::cell_size, {}, {numbers[1], numbers[2]}};
      }
      return std::nullopt;
    }
    default: return std::nullopt;  // mouse, cursor reports, strings: not asked for
  }
}

}  // namespace

KeyDecoder::KeyDecoder(const std::string& term)
    : keys_(termkey_new_abstract(
          term.c_str(), TERMKEY_FLAG_UTF8 | TERMKEY_FLAG_CONVERTKP | TERMKEY_FLAG_NOSTART)) {
  if (keys_ == nullptr) {
    // No terminfo entry for this terminal: the common sequences are still known.
    keys_ = termkey_new_abstract("xterm",
                                 TERMKEY_FLAG_UTF8 | TERMKEY_FLAG_CONVERTKP | TERMKEY_FLAG_NOSTART);
  }
  if (keys_ != nullptr) {
    termkey_set_canonflags(keys_, termkey_get_canonflags(keys_) | TERMKEY_CANON_DELBS);
    termkey_set_waittime(keys_, kSequenceTimeoutMs);
    termkey_start(keys_);
  }
}

KeyDecoder::~KeyDecoder() {
  if (keys_ != nullptr) termkey_destroy(keys_);
}

void KeyDecoder::push(std::string_view bytes) {
  for (char c : bytes) filter(static_cast<unsigned char>(c));
  feed();
}

void KeyDecoder::filter(unsigned char b) {
  if (raw_left_ > 0) {
    --raw_left_;
    return;
  }
  if (in_string_) {
    // A control string, to its end (BEL, or Esc and a backslash); an Esc followed by
    // anything else is a key after a string cut short.
    if (string_esc_) {
      string_esc_ = false;
      in_string_ = false;
      if (b == '\\') return;
      sequence_.assign(1, '\x1b');
    } else if (b == 0x07 || ++string_bytes_ > kMaxString) {
      in_string_ = false;
      return;
    } else {
      string_esc_ = b == 0x1B;
      return;
    }
  }
  if (skipping_) {
    // The rest of an overlong sequence, up to and with its final byte.
    if (b >= 0x20 && b <= 0x7E) {
      skipping_ = b <= 0x3F;
      return;
    }
    skipping_ = false;
  }
  if (!sequence_.empty()) {
    if (sequence_.size() == 1 && sequence_[0] == '\x1b') {
      if (b == '[') {
        sequence_ += '[';
        return;
      }
      // A control string (DCS, SOS, OSC, PM, APC): the host asks for none, and libtermkey
      // read outside its buffer for one cut short.
      if (starts_string(b)) {
        sequence_.clear();
        begin_string();
        return;
      }
      // A byte dropped between Esc and '[' must not make a control sequence of them.
      if (b >= 0x80 && (b < 0xC2 || b > 0xF4)) return;
      pass("\x1b");  // not a control sequence: the Esc goes on as it came
      sequence_.clear();
    } else if (b >= 0x20 && b <= 0x3F && sequence_.size() < kMaxSequence) {
      if (b <= 0x2F) unusable_ = true;
      // libtermkey adds the digits up in a long that overflows, and takes a negative
      // number for a character to look up. Only ';' starts a new number there: it reads
      // past any other byte ("1:2" is twelve), so the digits on both sides count as one.
      if (b >= '0' && b <= '9') {
        ++digits_;
      } else if (b == ';') {
        digits_ = 0;
      }
      if (digits_ > kMaxDigits) unusable_ = true;
      sequence_ += static_cast<char>(b);
      return;
    } else if (b >= 0x40 && b <= 0x7E && !unusable_) {
      // libtermkey looks a key's final up in its tables with the private marker
      // ("ESC [ > A") still in the index, reading far outside them; the only marked
      // sequence the host asks for is the device-attributes answer ("ESC [ ? ... c").
      const bool marked = sequence_.size() > 2 && sequence_[2] >= '<' && sequence_[2] <= '?';
      // A mouse report (not asked for) is dropped here: in its old form ("ESC [ M" and
      // three bytes, which libtermkey takes raw, whatever they are) the three bytes with
      // it, so that nothing they begin reaches libtermkey unchecked.
      const bool mouse = b == 'M';
      if (mouse && std::count(sequence_.begin(), sequence_.end(), ';') < 2) raw_left_ = 3;
      if ((!marked || b == 'c') && !mouse) {
        sequence_ += static_cast<char>(b);
        pass_sequence();
      }
      sequence_.clear();
      esc_passed_ = false;
      return;
    } else {
      // A sequence with intermediate bytes (which libtermkey misreads, reading outside
      // its tables) or a number longer than any terminal sends, an overlong one, or one
      // cut short: nothing a key sends; dropped.
      const bool final = b >= 0x40 && b <= 0x7E;
      const bool overlong = b >= 0x20 && b <= 0x3F;
      sequence_.clear();
      esc_passed_ = false;
      unusable_ = false;
      skipping_ = overlong;
      if (final || overlong) return;
    }
  }
  if (utf8_left_ > 0) {
    if (b >= 0x80 && b <= 0xBF) {
      --utf8_left_;
      pass(std::string(1, static_cast<char>(b)));
      return;
    }
    utf8_left_ = 0;  // a broken character: what came of it is libtermkey's to reject
  }
  digits_ = 0;
  if (b == 0x1B) {
    sequence_.assign(1, '\x1b');
  } else if (b == '[' && after_esc_) {
    // An Esc already passed on (the first of "Esc Esc", or one whose sequence was
    // dropped) would make a control sequence of this with libtermkey: it is held and
    // checked as one.
    sequence_ = "\x1b[";
    esc_passed_ = true;
  } else if (starts_string(b) && after_esc_) {
    // Likewise a control string's start: dropped with the string.
    begin_string();
  } else if (b < 0x80) {
    pass(std::string(1, static_cast<char>(b)));
  } else if (b >= 0xC2 && b <= 0xF4) {
    utf8_left_ = b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    pass(std::string(1, static_cast<char>(b)));
  }
  // Other bytes cannot start a UTF-8 character: among them the 8-bit controls such as
  // 0x9B (CSI), which no UTF-8 terminal sends. Dropped.
}

void KeyDecoder::begin_string() {
  in_string_ = true;
  string_esc_ = false;
  string_bytes_ = 0;
}

void KeyDecoder::pass(std::string_view bytes) {
  if (bytes.empty()) return;
  if (bytes == "\x1b") {
    if (lone_escs_ >= kMaxLoneEscs) return;
    ++lone_escs_;
  } else {
    lone_escs_ = 0;
  }
  backlog_ += bytes;
  after_esc_ = bytes.back() == '\x1b';
}

void KeyDecoder::pass_sequence() { pass(std::string_view(sequence_).substr(esc_passed_ ? 1 : 0)); }

void KeyDecoder::flush_sequence() {
  // What is held is given on as it stands, unless it is unusable.
  if (!unusable_) pass_sequence();
  sequence_.clear();
  esc_passed_ = false;
  unusable_ = false;
  skipping_ = false;
  in_string_ = false;  // a string arrives whole: what comes after the wait is keys
  string_esc_ = false;
  // libtermkey takes a character cut short as it stands when forced: what comes next
  // starts anew (a late continuation byte alone would read as the 8-bit CSI 0x9B).
  utf8_left_ = 0;
}

void KeyDecoder::feed() {
  // libtermkey takes what fits in its buffer, and reports a full one as an error.
  if (keys_ == nullptr || backlog_.empty() || termkey_get_buffer_remaining(keys_) == 0) return;
  const std::size_t taken = termkey_push_bytes(keys_, backlog_.data(), backlog_.size());
  if (taken != static_cast<std::size_t>(-1)) backlog_.erase(0, taken);
}

std::optional<TerminalEvent> KeyDecoder::next(bool force) {
  if (keys_ == nullptr) return std::nullopt;
  if (force) flush_sequence();
  for (;;) {
    feed();
    TermKeyKey key{};
    const TermKeyResult result =
        force ? termkey_getkey_force(keys_, &key) : termkey_getkey(keys_, &key);
    if (result != TERMKEY_RES_KEY) {
      if (!backlog_.empty() && termkey_get_buffer_remaining(keys_) > 0) continue;
      return std::nullopt;
    }
    // The Escs before this key are taken (a lone Esc pressed again and again is a key each
    // time); so are those of the run it began, whose rest was never passed on.
    if (backlog_.empty()) lone_escs_ = 0;
    if (auto event = event_for(keys_, key)) return event;
  }
}

bool KeyDecoder::holding() const {
  return !sequence_.empty() || in_string_ ||
         (keys_ != nullptr && termkey_get_buffer_remaining(keys_) < termkey_get_buffer_size(keys_));
}

int KeyDecoder::sequence_timeout_ms() const { return kSequenceTimeoutMs; }

}  // namespace glk
