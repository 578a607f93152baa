#include "hosts/terminal/terminal_key_table.h"

extern "C" {  // the header declares no C linkage of its own
#include <unibilium.h>
}

#include <algorithm>
#include <memory>

namespace glk {
namespace {

struct Capability {
  unibi_string name;
  std::optional<PcKey> key;
  KeyModifiers modifiers;
};

constexpr KeyModifiers kShift{true, false, false};

// The terminfo keys that are PC keys. "Find" and "select" are the keys that send
// "ESC [ 1 ~" and "ESC [ 4 ~", Home and End on the Linux console, in tmux and in screen;
// the keypad's corners are Home, PgUp, End and PgDn as on a PC's keypad.
const Capability kCapabilities[] = {
    {unibi_key_up, PcKey::up, {}},
    {unibi_key_down, PcKey::down, {}},
    {unibi_key_left, PcKey::left, {}},
    {unibi_key_right, PcKey::right, {}},
    {unibi_key_home, PcKey::home, {}},
    {unibi_key_end, PcKey::end, {}},
    {unibi_key_find, PcKey::home, {}},
    {unibi_key_select, PcKey::end, {}},
    {unibi_key_ppage, PcKey::page_up, {}},
    {unibi_key_npage, PcKey::page_down, {}},
    {unibi_key_previous, PcKey::page_up, {}},
    {unibi_key_next, PcKey::page_down, {}},
    {unibi_key_ic, PcKey::insert, {}},
    {unibi_key_dc, PcKey::del, {}},
    {unibi_key_a1, PcKey::home, {}},
    {unibi_key_a3, PcKey::page_up, {}},
    {unibi_key_c1, PcKey::end, {}},
    {unibi_key_c3, PcKey::page_down, {}},
    {unibi_key_enter, PcKey::enter, {}},
    {unibi_key_backspace, PcKey::backspace, {}},
    {unibi_key_btab, PcKey::tab, kShift},
    {unibi_key_sleft, PcKey::left, kShift},
    {unibi_key_sright, PcKey::right, kShift},
    {unibi_key_shome, PcKey::home, kShift},
    {unibi_key_send, PcKey::end, kShift},
    {unibi_key_sic, PcKey::insert, kShift},
    {unibi_key_sdc, PcKey::del, kShift},
    {unibi_key_sprevious, PcKey::page_up, kShift},
    {unibi_key_snext, PcKey::page_down, kShift},
    {unibi_key_f1, PcKey::f1, {}},
    {unibi_key_f2, PcKey::f2, {}},
    {unibi_key_f3, PcKey::f3, {}},
    {unibi_key_f4, PcKey::f4, {}},
    {unibi_key_f5, PcKey::f5, {}},
    {unibi_key_f6, PcKey::f6, {}},
    {unibi_key_f7, PcKey::f7, {}},
    {unibi_key_f8, PcKey::f8, {}},
    {unibi_key_f9, PcKey::f9, {}},
    {unibi_key_f10, PcKey::f10, {}},
    {unibi_key_f11, PcKey::f11, {}},
    {unibi_key_f12, PcKey::f12, {}},
};

bool printable(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

}  // namespace

KeyTable::KeyTable(std::vector<TableKey> keys) {
  for (TableKey& key : keys) {
    if (key.sequence.empty() || key.sequence.size() > kMaxSequence || !printable(key.sequence)) {
      continue;
    }
    const auto at =
        std::lower_bound(keys_.begin(), keys_.end(), key.sequence,
                         [](const TableKey& k, const std::string& s) { return k.sequence < s; });
    if (at != keys_.end() && at->sequence == key.sequence) continue;
    keys_.insert(at, std::move(key));
  }
}

KeyTable KeyTable::for_terminal(const std::string& term) {
  const auto close = [](unibi_term* entry) { unibi_destroy(entry); };
  std::unique_ptr<unibi_term, decltype(close)> entry(
      term.empty() ? nullptr : unibi_from_term(term.c_str()), close);
  // No terminfo entry for this terminal: the common sequences are still known.
  if (entry == nullptr) entry.reset(unibi_from_term("xterm"));
  if (entry == nullptr) return KeyTable();
  std::vector<TableKey> keys;
  const auto add = [&](unibi_string name, std::optional<PcKey> key, KeyModifiers modifiers) {
    const char* s = unibi_get_str(entry.get(), name);
    // Only the keys that start with Esc: a single control byte (kbs as ^?) is read as one.
    if (s != nullptr && s[0] == '\x1b') keys.push_back({std::string(s + 1), key, modifiers});
  };
  for (const Capability& cap : kCapabilities) add(cap.name, cap.key, cap.modifiers);
  // The function keys beyond twelve, which xterm sends for F1 to F12 with Shift, Ctrl or
  // Alt: the PC's keys of those have codes this keyboard does not give, so they give nothing.
  // But for xterm's Alt+F12 (F60), the host's own key for fast-forward.
  for (int f = unibi_key_f13; f <= unibi_key_f63; ++f) {
    if (f == unibi_key_f60) {
      add(unibi_key_f60, PcKey::f12, {false, false, true});
    } else {
      add(static_cast<unibi_string>(f), std::nullopt, {});
    }
  }
  return KeyTable(std::move(keys));
}

const TableKey* KeyTable::find(std::string_view sequence) const {
  const auto at = std::lower_bound(
      keys_.begin(), keys_.end(), sequence,
      [](const TableKey& k, std::string_view s) { return std::string_view(k.sequence) < s; });
  return at != keys_.end() && at->sequence == sequence ? &*at : nullptr;
}

bool KeyTable::continues(std::string_view sequence) const {
  const auto at = std::upper_bound(
      keys_.begin(), keys_.end(), sequence,
      [](std::string_view s, const TableKey& k) { return s < std::string_view(k.sequence); });
  return at != keys_.end() && at->sequence.size() > sequence.size() &&
         std::string_view(at->sequence).starts_with(sequence);
}

}  // namespace glk
