// Putting the terminal back from anywhere: the settings it had and the bytes that give
// its screen back are kept in static storage, so that a handler of a fatal signal
// (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS) or the sanitizers' last words can
// restore the terminal with async-signal-safe calls alone before the program dies as it would have.
#pragma once

#include <termios.h>

#include <cstddef>

namespace glk::terminal_restore {

// The settings to put back and the bytes that give the screen back (at most 512).
void remember(const termios& settings, const char* leave, std::size_t size);
// Whether the program's own modes are in force, so that there is something to put back.
void set_active(bool active);
// Whether the program writes control strings (sixel, kitty or iTerm2 images), which an
// end in the middle of a write leaves open: then `restore(false)` ends such a string
// first, so that the terminal reads the bytes that give the screen back as sequences.
void strings_written(bool written);
// Puts the terminal back once, if the program's modes are in force: safe in a signal
// handler. With `drain`, what was written goes out before the settings change (the
// ordinary way out); without it nothing waits on the terminal (a crash).
void restore(bool drain);
// In the handler of signal `sig`: puts the terminal back without waiting on it, and ends
// the process by `sig`'s default action once the handler returns.
void end_by(int sig);
// Handlers for the fatal signals that restore the terminal and then let the signal take
// its default course (a core dump, an exit status of 128 + the signal); and the same for
// a sanitizer that ends the program.
void catch_fatal_signals();
// The default actions again.
void release_fatal_signals();

}  // namespace glk::terminal_restore
