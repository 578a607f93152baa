// The key sequences a terminal's terminfo entry names (read through unibilium), as PC keys:
// what KeyDecoder looks up before it reads a sequence by the xterm and VT rules, so that a
// terminal whose keys follow no such rule (the Linux console's F1 "ESC [ [ A", rxvt's
// Shift-Insert "ESC [ 2 $") is understood too.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/kit/pc_keys.h"

namespace glk {

struct TableKey {
  std::string sequence;      // the bytes after the Esc the key starts with
  std::optional<PcKey> key;  // none: a key the PC has not (F13 and above), dropped
  KeyModifiers modifiers;
};

class KeyTable {
 public:
  // The longest sequence taken from an entry; longer ones are left out.
  static constexpr std::size_t kMaxSequence = 32;

  // The keys of `term`'s terminfo entry, or of xterm's where it has none; empty where
  // there is no terminfo database at all (the xterm and VT rules still apply then).
  static KeyTable for_terminal(const std::string& term);
  // Built from `keys` as given (sequences that start with no printable byte, or are longer
  // than kMaxSequence, are left out; of two alike the first is kept).
  explicit KeyTable(std::vector<TableKey> keys = {});

  // The key whose sequence is `sequence`, if any.
  const TableKey* find(std::string_view sequence) const;
  // Whether some key's sequence is longer than `sequence` and starts with it.
  bool continues(std::string_view sequence) const;

 private:
  std::vector<TableKey> keys_;  // sorted by sequence
};

}  // namespace glk
