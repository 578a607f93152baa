// The word display: the entry of the font number and of the word, and the animation that
// shows the word. Control is handed on, never returned to an entry screen.
#pragma once

namespace glk {

void font_entry();
void word_entry();
void word_animation();

}  // namespace glk
