// The flying saucer screen saver (menu key 8).
#pragma once

namespace glk {

void ufo_saver();

}  // namespace glk
