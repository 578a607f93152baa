// The program's screens. Each takes no arguments, works on the shared settings and
// returns when the menu is to be drawn again (unless the program ends).
#pragma once

namespace glk {

// Menu shell.
[[noreturn]] void main_menu();
void menu_dispatch();
enum class SoundFieldForm { redraw, key };
void sound_indicator(SoundFieldForm form);
void clock_line();
void exit_confirmation();
void error_input_screen();
void help_screen();

// Word display.
bool open_graphics_screen();
void close_graphics_screen();
void font_entry();
void word_entry();
void word_animation();

// Demonstrations.
void ufo_saver();
void random_text_demo();
void zoom_demo();
void hidden_zoom_demo();

}  // namespace glk
