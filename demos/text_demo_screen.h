// What the "Windows" demos share: their screen loop and their colour rule.
#pragma once

#include <functional>

namespace glk {

// The demo colour as the text demos apply it: a colour of 0 is replaced by 10 for later
// frames and leaves this frame's drawing colour as it was.
void apply_demo_colour();

// Opens graphics and runs frames until a key is waiting, then closes. A frame is
// `frame_start` (which picks the text's place, colour and size and pauses, with its tone)
// followed by what every text demo does: clear the screen, silence the tone, draw
// "Windows" at (`text_x`, `text_y`). A failed opening waits for a key and returns.
void run_text_demo_screen(const std::function<void()>& frame_start);

}  // namespace glk
