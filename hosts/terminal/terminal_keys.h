// What the user types into the terminal, as a DOS keyboard would give it: libtermkey
// (with the terminal's terminfo entry through unibilium) tells the keys from the escape
// sequences, and each key becomes its PC key bytes (hosts/kit/pc_keys.h). The terminal's
// answers to the host's queries come through the same stream and are told apart here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

typedef struct TermKey TermKey;

namespace glk {

struct TerminalEvent {
  enum class Kind {
    key,                // `bytes`: one key press
    ctrl_break,         // Ctrl-C
    pause,              // Ctrl-S: the PC's Pause key, which terminals do not send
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
  // Passes byte `b` on to `backlog_` unless it is part of what no terminal's keys send
  // (bytes that are not UTF-8, control sequences with intermediate bytes or overlong numbers),
  // which is dropped; a control sequence is held in `sequence_` until it is complete.
  void filter(unsigned char b);
  // Gives `bytes` on to libtermkey.
  void pass(std::string_view bytes);
  // Gives the held sequence on (without its Esc when that went on before).
  void pass_sequence();
  // Drops what follows, up to the end of a control string.
  void begin_string();
  void flush_sequence();
  void feed();
  static constexpr std::size_t kMaxSequence = 64;
  static constexpr int kMaxDigits = 9;  // more than any number a terminal sends
  // libtermkey reads an Esc before a key as Alt with that key, and so a run of Escs as one
  // key nested a level deeper for each: a long run before an unfinished sequence made it
  // write outside its buffer. This many in a row reach it; the rest of the run is dropped.
  static constexpr int kMaxLoneEscs = 2;
  // A control string longer than this is no answer the host could be waiting for.
  static constexpr std::size_t kMaxString = 4096;
  TermKey* keys_;
  std::string backlog_;      // passed on, but not yet taken by libtermkey's buffer
  std::string sequence_;     // the start of a control sequence, held
  bool unusable_ = false;    // `sequence_` holds an intermediate byte or too long a number
  int digits_ = 0;           // the digits of the number `sequence_` ends with
  int raw_left_ = 0;         // bytes of a mouse report still to come, dropped whatever they are
  int utf8_left_ = 0;        // continuation bytes still to come of a character
  bool skipping_ = false;    // in an overlong sequence, which is dropped whole
  bool after_esc_ = false;   // the last byte passed on was an Esc
  int lone_escs_ = 0;        // Escs passed on one after another since libtermkey's last key
  bool in_string_ = false;   // in a control string (DCS, OSC, SOS, PM, APC), dropped whole
  bool string_esc_ = false;  // ...and its last byte was an Esc
  std::size_t string_bytes_ = 0;
  bool esc_passed_ = false;  // the Esc of `sequence_` was passed on before it
};

}  // namespace glk
