// The menu shell: the menu with its clock, the menu's keys, the exit question, the error
// screen and the help page. Each screen takes no arguments, works on the shared settings
// and returns when the menu is to be drawn again (unless the program ends).
#pragma once

namespace glk {

[[noreturn]] void main_menu();
void menu_dispatch();
enum class SoundFieldForm { redraw, key };
void sound_indicator(SoundFieldForm form);
void clock_line();
void exit_confirmation();
void error_input_screen();
void help_screen();

}  // namespace glk
