#include "hosts/terminal/terminal_keys.h"

#include <algorithm>
#include <array>
#include <utility>

#include "hosts/kit/pc_keys.h"
#include "platform/cp866.h"

namespace glk {
namespace {

using Kind = TerminalEvent::Kind;

// A lone Esc is told from the start of a sequence after this long; sequences from a
// terminal arrive in one piece, so it only needs to cover a slow connection.
constexpr int kSequenceTimeoutMs = 60;
// More digits than any number a terminal sends: a sequence with a longer one is dropped.
constexpr int kMaxDigits = 9;
// How many numbers of an answer are kept.
constexpr std::size_t kMaxNumbers = 16;

// The keys of "ESC [ final" and "ESC O final" (with the modifiers as a number before the
// final: "ESC [ 1 ; 5 A" is Ctrl-Up).
struct FinalKey {
  char final;
  PcKey key;
};
constexpr FinalKey kFinalKeys[] = {
    {'A', PcKey::up},  {'B', PcKey::down}, {'C', PcKey::right}, {'D', PcKey::left},
    {'F', PcKey::end}, {'H', PcKey::home}, {'P', PcKey::f1},    {'Q', PcKey::f2},
    {'R', PcKey::f3},  {'S', PcKey::f4},
};

// The keys of "ESC [ number ~" (the VT220's, with xterm's modifiers as a second number).
// 1 and 4 are the VT220's Find and Select: Home and End on the Linux console, in tmux and
// in screen. 25 and above are F13 and up, which give nothing.
struct NumberKey {
  int number;
  PcKey key;
};
constexpr NumberKey kTildeKeys[] = {
    {1, PcKey::home},    {2, PcKey::insert},    {3, PcKey::del},  {4, PcKey::end},
    {5, PcKey::page_up}, {6, PcKey::page_down}, {7, PcKey::home}, {8, PcKey::end},
    {11, PcKey::f1},     {12, PcKey::f2},       {13, PcKey::f3},  {14, PcKey::f4},
    {15, PcKey::f5},     {17, PcKey::f6},       {18, PcKey::f7},  {19, PcKey::f8},
    {20, PcKey::f9},     {21, PcKey::f10},      {23, PcKey::f11}, {24, PcKey::f12},
};

// The keypad in application mode ("ESC O j" is its '*'): the characters on its keys.
constexpr std::pair<char, char> kKeypadCharacters[] = {
    {'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'}, {'n', '.'}, {'o', '/'},
    {'X', '='}, {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'}, {'t', '4'},
    {'u', '5'}, {'v', '6'}, {'w', '7'}, {'x', '8'}, {'y', '9'},
};

// The byte after an Esc that starts a control string: DCS, SOS, OSC, PM or APC.
bool starts_string(unsigned char b) {
  return b == 'P' || b == 'X' || b == ']' || b == '^' || b == '_';
}

std::optional<TerminalEvent> key_bytes(std::string bytes) {
  if (bytes.empty()) return std::nullopt;
  return TerminalEvent{Kind::key, std::move(bytes), {}};
}

std::optional<TerminalEvent> pc_key(PcKey key, KeyModifiers mods = {}) {
  // Alt+F12 is the host's own, as in the window; its PC bytes would be F12's anyway.
  if (key == PcKey::f12 && mods.alt && !mods.ctrl) return TerminalEvent{Kind::fast_forward, {}, {}};
  return key_bytes(pc_key_bytes(key, mods));
}

// xterm's modifiers number: 1 and the sum of Shift 1, Alt 2, Ctrl 4 (Meta 8 is left out).
KeyModifiers modifiers_of(long number) {
  if (number < 2) return {};
  const long bits = number - 1;
  return {(bits & 1) != 0, (bits & 4) != 0, (bits & 2) != 0};
}

// A character typed (a Unicode code point) with the modifiers it came with.
std::optional<TerminalEvent> character(long ch, KeyModifiers mods) {
  switch (ch) {
    case 0: return key_bytes(" ");  // Ctrl-Space
    case '\t': return pc_key(PcKey::tab, mods);
    case '\r': return pc_key(PcKey::enter, mods);
    case 0x1B: return pc_key(PcKey::escape, mods);
    case 0x7F: return pc_key(PcKey::backspace, mods);
    default: break;
  }
  if (ch < 0) return std::nullopt;
  if (ch < 0x20) {
    // A control character is Ctrl with a letter (in lower case) or with @ [ \ ] ^ _.
    mods.ctrl = true;
    ch += 0x40;
    if (ch >= 'A' && ch <= 'Z') ch += 'a' - 'A';
  }
  if (mods.ctrl && (ch == 'c' || ch == 'C')) return TerminalEvent{Kind::ctrl_break, {}, {}};
  if (mods.ctrl && (ch == 's' || ch == 'S')) return TerminalEvent{Kind::pause, {}, {}};
  if (mods.ctrl && ch < 0x80) {
    if (std::string ctrl = ctrl_letter_bytes(static_cast<char>(ch)); !ctrl.empty()) {
      return key_bytes(std::move(ctrl));
    }
  }
  // C1 controls, surrogates and what lies beyond Unicode are no characters.
  if ((ch >= 0x80 && ch < 0xA0) || (ch >= 0xD800 && ch <= 0xDFFF) || ch > 0x10FFFF) {
    return std::nullopt;
  }
  // Alt with a character gives the character: the terminal's Alt is seldom the PC's.
  std::string utf8;
  cp866::append_utf8(utf8, static_cast<char32_t>(ch));
  return key_bytes(text_bytes(utf8));
}

std::optional<TerminalEvent> table_event(const TableKey& key) {
  if (!key.key) return std::nullopt;
  return pc_key(*key.key, key.modifiers);
}

// The numbers of a sequence's parameter bytes, -1 for each one left out ("1;5" is 1 and 5,
// ";5" is -1 and 5). Where `parts` is set a number may have parts ("97:65", the key and its
// shifted form), of which the first counts. None where there is any other byte, or a number
// longer than any terminal sends.
struct Numbers {
  std::array<long, kMaxNumbers> values{};
  std::size_t count = 0;  // of those kept; those beyond kMaxNumbers are left out
  long at(std::size_t i) const { return i < count ? values[i] : -1; }
};

std::optional<Numbers> numbers_of(std::string_view params, bool parts) {
  Numbers out;
  if (params.empty()) return out;
  long value = -1;
  int digits = 0;
  bool in_part = false;
  std::size_t index = 0;
  const auto end_number = [&] {
    if (index < kMaxNumbers) out.values[index] = value;
    ++index;
    value = -1;
    digits = 0;
    in_part = false;
  };
  for (const char c : params) {
    if (c >= '0' && c <= '9') {
      if (++digits > kMaxDigits) return std::nullopt;
      if (!in_part) value = std::max(value, 0L) * 10 + (c - '0');
    } else if (c == ';') {
      end_number();
    } else if (c == ':' && parts) {
      in_part = true;
      digits = 0;
    } else {
      return std::nullopt;
    }
  }
  end_number();
  out.count = std::min(index, kMaxNumbers);
  return out;
}

// "ESC [ ... final" without a private marker: a key, or the cell size asked for.
std::optional<TerminalEvent> csi_event(char final, const Numbers& n) {
  const KeyModifiers mods = modifiers_of(n.at(1));
  switch (final) {
    case '~': {
      // "ESC [ 27 ; modifiers ; character ~": xterm's form of a character with modifiers.
      if (n.at(0) == 27) return character(n.at(2), mods);
      for (const auto& [number, key] : kTildeKeys) {
        if (number == n.at(0)) return pc_key(key, mods);
      }
      return std::nullopt;
    }
    // "ESC [ character ; modifiers u": a character with modifiers (fixterms, kitty). One
    // without a character is nothing.
    case 'u': return n.at(0) < 0 ? std::nullopt : character(n.at(0), mods);
    case 't':
      if (n.count == 3 && n.at(0) == 6 && n.at(1) >= 0 && n.at(2) >= 0) {
        return TerminalEvent{Kind::cell_size, {}, {n.at(1), n.at(2)}};
      }
      return std::nullopt;
    case 'Z': return pc_key(PcKey::tab, {true, mods.ctrl, mods.alt});  // Shift-Tab
    default: break;
  }
  for (const auto& [f, key] : kFinalKeys) {
    if (f == final) return pc_key(key, mods);
  }
  return std::nullopt;
}

// "ESC O ... final": the cursor keys, F1 to F4 and the keypad in application mode.
std::optional<TerminalEvent> ss3_event(char final, const Numbers& n) {
  const KeyModifiers mods = modifiers_of(n.count == 0 ? -1 : n.at(n.count - 1));
  if (final == 'M') return pc_key(PcKey::enter, mods);  // the keypad's Enter
  for (const auto& [f, key] : kFinalKeys) {
    if (f == final) return pc_key(key, mods);
  }
  for (const auto& [f, ch] : kKeypadCharacters) {
    if (f == final) return character(ch, mods);
  }
  return std::nullopt;
}

}  // namespace

KeyDecoder::KeyDecoder(const std::string& term) : table_(KeyTable::for_terminal(term)) {}

KeyDecoder::~KeyDecoder() = default;

void KeyDecoder::push(std::string_view bytes) {
  // What was read goes, now and then, so that the input held is what is still to read.
  if (read_ == input_.size()) {
    input_.clear();
    read_ = 0;
  } else if (read_ >= 4096 && read_ * 2 >= input_.size()) {
    input_.erase(0, read_);
    read_ = 0;
  }
  input_ += bytes;
}

std::optional<TerminalEvent> KeyDecoder::next(bool force) {
  for (;;) {
    if (!events_.empty()) {
      TerminalEvent event = std::move(events_.front());
      events_.pop_front();
      return event;
    }
    if (read_ < input_.size()) {
      step(static_cast<unsigned char>(input_[read_++]));
      continue;
    }
    if (!force || !holding()) return std::nullopt;
    flush();  // leaves nothing held, so the next round ends
  }
}

bool KeyDecoder::holding() const {
  return read_ < input_.size() || state_ != State::text || escs_ > 0;
}

int KeyDecoder::sequence_timeout_ms() const { return kSequenceTimeoutMs; }

void KeyDecoder::step(unsigned char b) {
  switch (state_) {
    case State::text: step_text(b); return;
    case State::sequence: step_sequence(b); return;
    case State::string: step_string(b); return;
    case State::raw:
      if (--raw_left_ <= 0) state_ = State::text;
      return;
    case State::utf8: step_utf8(b); return;
  }
}

void KeyDecoder::step_text(unsigned char b) {
  if (b == 0x1B) {
    escs_ = std::min(escs_ + 1, 2);
    return;
  }
  if (b >= 0x80) {
    if (b >= 0xC2 && b <= 0xF4) {
      utf8_length_ = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
      utf8_value_ = b & (b < 0xE0 ? 0x1F : b < 0xF0 ? 0x0F : 0x07);
      utf8_read_ = 1;
      state_ = State::utf8;
    }
    // Other bytes cannot start a UTF-8 character: among them the 8-bit controls such as
    // 0x9B (CSI), which no UTF-8 terminal sends. Dropped; an Esc before them still waits.
    return;
  }
  if (escs_ > 0 && b >= 0x20 && b <= 0x7E) {
    const char c = static_cast<char>(b);
    const std::string_view after_esc(&c, 1);
    if (const TableKey* key = table_.find(after_esc)) {
      emit(table_event(*key));
      return;
    }
    if (b == '[' || b == 'O' || table_.continues(after_esc)) {
      --escs_;
      begin_sequence(b);
      return;
    }
    if (starts_string(b)) {
      // A control string: the host asks for none, so it is dropped whole.
      --escs_;
      state_ = State::string;
      string_bytes_ = 0;
      string_esc_ = false;
      return;
    }
  }
  emit(character(b, {false, false, escs_ > 0}));
}

void KeyDecoder::begin_sequence(unsigned char introducer) {
  introducer_ = introducer == '['   ? Introducer::csi
                : introducer == 'O' ? Introducer::ss3
                                    : Introducer::table;
  sequence_.assign(1, static_cast<char>(introducer));
  unusable_ = false;
  intermediate_ = false;
  state_ = State::sequence;
}

void KeyDecoder::step_sequence(unsigned char b) {
  if (b < 0x20 || b > 0x7E) {
    // Cut short by a control, an Esc or a byte of text: what was held is dropped, and the
    // byte counts as it would have alone.
    drop_sequence();
    step_text(b);
    return;
  }
  if (sequence_.size() < kMaxSequence) {
    sequence_ += static_cast<char>(b);
  } else {
    unusable_ = true;  // too long for any key: read to its end and dropped
  }
  // The terminal's own keys come first.
  if (!unusable_) {
    if (const TableKey* key = table_.find(sequence_)) {
      state_ = State::text;
      emit(table_event(*key));
      return;
    }
  }
  if (introducer_ == Introducer::table) {
    // Neither a key of the terminal's nor the start of one: dropped, and the byte counts as
    // it would have alone.
    if (!table_.continues(sequence_)) {
      drop_sequence();
      step_text(b);
    }
    return;
  }
  if (b <= 0x2F) {
    intermediate_ = true;
  } else if (b <= 0x3F) {
    // A parameter byte after an intermediate one breaks the form.
    if (intermediate_) unusable_ = true;
  } else if (!(introducer_ == Introducer::csi && b == '[' && sequence_.size() == 2)) {
    // A final byte ends the sequence; but "ESC [ [" goes on, to the Linux console's F1-F5.
    finish_sequence();
  }
}

void KeyDecoder::finish_sequence() {
  state_ = State::text;
  // What no key sends (intermediate bytes, which also mark answers nobody asked for, too
  // long a sequence or number) is dropped, and an Esc before it still waits.
  if (unusable_ || intermediate_) return;
  const char final = sequence_.back();
  std::string_view params = std::string_view(sequence_).substr(1, sequence_.size() - 2);
  if (introducer_ == Introducer::ss3) {
    if (const auto n = numbers_of(params, false)) emit(ss3_event(final, *n));
    return;
  }
  if (final == 'M') {
    // A mouse report (not asked for), dropped; in its old form ("ESC [ M" and three bytes)
    // with the three bytes, whatever they are.
    if (std::count(params.begin(), params.end(), ';') < 2) {
      state_ = State::raw;
      raw_left_ = 3;
    }
    return;
  }
  if (params.starts_with('[')) {
    // The Linux console's F1 to F5: "ESC [ [ A" to "ESC [ [ E".
    if (params.size() == 1 && final >= 'A' && final <= 'E') {
      emit(pc_key(static_cast<PcKey>(static_cast<int>(PcKey::f1) + (final - 'A'))));
    }
    return;
  }
  if (!params.empty() && params[0] >= '<' && params[0] <= '?') {
    // A private marker: of those, only the device-attributes answer was asked for.
    if (params[0] != '?' || final != 'c') return;
    if (const auto n = numbers_of(params.substr(1), false)) {
      emit(TerminalEvent{Kind::device_attributes,
                         {},
                         std::vector<long>(n->values.begin(), n->values.begin() + n->count)});
    }
    return;
  }
  if (const auto n = numbers_of(params, final == 'u')) emit(csi_event(final, *n));
}

void KeyDecoder::drop_sequence() { state_ = State::text; }

void KeyDecoder::step_string(unsigned char b) {
  if (string_esc_) {
    // The end of the string (Esc and a backslash); an Esc followed by anything else is a
    // key after a string cut short.
    state_ = State::text;
    if (b == '\\') return;
    step_text(0x1B);
    step_text(b);
  } else if (b == 0x07 || ++string_bytes_ > kMaxString) {
    state_ = State::text;
  } else {
    string_esc_ = b == 0x1B;
  }
}

void KeyDecoder::step_utf8(unsigned char b) {
  if (b < 0x80 || b > 0xBF) {
    // A character cut short gives nothing; the byte that cut it counts as it would alone.
    state_ = State::text;
    emit(std::nullopt);
    step_text(b);
    return;
  }
  utf8_value_ = utf8_value_ << 6 | (b & 0x3F);
  if (++utf8_read_ < utf8_length_) return;
  state_ = State::text;
  // A character written longer than it needs is none.
  static constexpr std::array<long, 5> kLeast = {0, 0, 0x80, 0x800, 0x10000};
  emit(utf8_value_ < kLeast[utf8_length_] ? std::nullopt
                                          : character(utf8_value_, {false, false, escs_ > 0}));
}

void KeyDecoder::flush() {
  if (state_ == State::sequence && sequence_.size() == 1) {
    // "Esc [" or "Esc O" and no more: Alt with that character, which gives the character.
    state_ = State::text;
    emit(character(sequence_[0], {false, false, true}));
  } else if (state_ == State::utf8) {
    emit(std::nullopt);  // a character cut short gives nothing
  }
  // A string arrives whole, as does a mouse report: what comes after the wait is keys.
  state_ = State::text;
  if (escs_ > 0) emit(pc_key(PcKey::escape, {false, false, escs_ > 1}));
}

void KeyDecoder::emit(std::optional<TerminalEvent> event) {
  escs_ = 0;
  if (event) events_.push_back(std::move(*event));
}

}  // namespace glk
