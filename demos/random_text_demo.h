// "Windows" at random places every 17 seconds (menu key 7).
#pragma once

namespace glk {

void random_text_demo();

}  // namespace glk
