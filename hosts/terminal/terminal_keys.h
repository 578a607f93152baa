// What the user types into the terminal, as a DOS keyboard would give it: the keys are told
// from the escape sequences by the terminal's terminfo entry (terminal_key_table.h) and by
// the xterm and VT forms (CSI with modifiers, SS3, CSI u), and each key becomes its PC key
// bytes (hosts/kit/pc_keys.h). The terminal's answers to the host's queries come through the
// same stream and are told apart here. What is held between bytes is bounded, whatever comes.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/terminal/terminal_key_table.h"

namespace glk {

struct TerminalEvent {
  enum class Kind {
    key,                // `bytes`: one key press
    ctrl_break,         // Ctrl-C
    pause,              // Ctrl-S: the PC's Pause key, which terminals do not send
    fast_forward,       // Alt+F12: fast-forward on or off (a terminal sends no releases)
    device_attributes,  // `numbers`: the answer to "ESC [ c"
    cell_size,          // `numbers`: height and width in pixels of a cell ("ESC [ 16 t")
  };
  Kind kind = Kind::key;
  std::string bytes;
  std::vector<long> numbers;
  bool operator==(const TerminalEvent&) const = default;
};

class KeyDecoder {
 public:
  // `term`: the terminal's name for its terminfo entry (TERM). Input is taken as UTF-8.
  explicit KeyDecoder(const std::string& term);
  ~KeyDecoder();
  KeyDecoder(const KeyDecoder&) = delete;
  KeyDecoder& operator=(const KeyDecoder&) = delete;

  // Bytes read from the terminal.
  void push(std::string_view bytes);
  // The next event in what was pushed. An incomplete escape sequence is held back unless
  // `force` is set, when it is taken as it stands (so a lone Esc is Esc).
  std::optional<TerminalEvent> next(bool force = false);
  // Whether bytes of an incomplete sequence are held back.
  bool holding() const;
  // How long to wait for the rest of a sequence before forcing it, in milliseconds.
  int sequence_timeout_ms() const;

 private:
  enum class State {
    text,      // between keys (an Esc or two may be pending: `escs_`)
    sequence,  // in a control sequence or a key's sequence: `sequence_`
    string,    // in a control string (DCS, OSC, SOS, PM, APC), dropped whole
    raw,       // in the three bytes of an old-form mouse report, dropped whatever they are
    utf8,      // in a character of more than one byte
  };
  enum class Introducer { csi, ss3, table };

  // Reads byte `b` in the state it finds.
  void step(unsigned char b);
  void step_text(unsigned char b);
  void step_sequence(unsigned char b);
  void step_string(unsigned char b);
  void step_utf8(unsigned char b);
  void begin_sequence(unsigned char introducer);
  // The sequence held is complete: its key or answer, if it is one; dropped if not.
  void finish_sequence();
  // Nothing more is coming: what is held is taken as it stands (a lone Esc is Esc).
  void flush();
  // A key (its Escs, if any, taken with it), or nothing where `event` is none.
  void emit(std::optional<TerminalEvent> event);
  void drop_sequence();

  // A control sequence longer than this is nothing a key sends.
  static constexpr std::size_t kMaxSequence = 64;
  // A control string longer than this is no answer the host could be waiting for.
  static constexpr std::size_t kMaxString = 4096;

  KeyTable table_;
  std::string input_;  // pushed, not yet read
  std::size_t read_ = 0;
  std::deque<TerminalEvent> events_;  // read, not yet taken
  State state_ = State::text;
  // Escs read before what follows, taken with the next key: one is a key's Alt, and Esc
  // twice is Alt-Esc; the rest of a longer run counts for nothing.
  int escs_ = 0;
  Introducer introducer_ = Introducer::csi;
  std::string sequence_;       // what followed the Esc of the sequence held, up to kMaxSequence
  bool unusable_ = false;      // ...which holds what no key sends, or is too long: dropped
  bool intermediate_ = false;  // ...which holds an intermediate byte (0x20-0x2F)
  std::size_t string_bytes_ = 0;
  bool string_esc_ = false;  // the last byte of the control string was an Esc
  int raw_left_ = 0;
  long utf8_value_ = 0;          // the bits of the character read so far
  std::size_t utf8_length_ = 0;  // its length in bytes
  std::size_t utf8_read_ = 0;    // ...and how many of them were read
};

}  // namespace glk
