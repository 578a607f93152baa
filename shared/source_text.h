// The program's own texts: the sources hold them as UTF-8, and the screens show their
// code page 866 bytes.
#pragma once

#include <string>
#include <string_view>

#include "platform/cp866.h"

namespace glk {

// `cp866_bytes("Выход")`: the bytes a screen writes for that text.
inline std::string cp866_bytes(std::string_view utf8) { return cp866::from_utf8(utf8); }

}  // namespace glk
