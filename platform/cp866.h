// Code page 866 (DOS Cyrillic): the byte encoding of every text the program shows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace glk::cp866 {

// The character a PC shows for `byte`; bytes 1-31 and 127 are the pictures of its
// character generator (smileys, arrows, the house), byte 0 a blank.
char32_t to_unicode(std::uint8_t byte);

// The byte that shows `ch`, if the code page has one.
std::optional<std::uint8_t> from_unicode(char32_t ch);

// Appends the UTF-8 encoding of `ch`.
void append_utf8(std::string& out, char32_t ch);

// Converts code page 866 bytes to UTF-8 text, one character per byte.
std::string to_utf8(std::string_view bytes);

// Converts UTF-8 text to code page 866 bytes; a character the code page lacks becomes '?'.
std::string from_utf8(std::string_view utf8);

// Decodes one UTF-8 character at `pos`, advancing it; malformed input gives U+FFFD.
char32_t next_utf8(std::string_view utf8, std::size_t& pos);

}  // namespace glk::cp866

namespace glk {

// The program's own texts: the sources hold them as UTF-8, the screens write their code
// page 866 bytes. `cp866_bytes("Выход")`: the bytes a screen writes for that text.
inline std::string cp866_bytes(std::string_view utf8) { return cp866::from_utf8(utf8); }

}  // namespace glk
