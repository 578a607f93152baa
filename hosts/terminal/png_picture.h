// The graphics picture for terminals that scale images themselves, kitty and iTerm2: sent
// small, as a PNG of its 16 colours at its own 640x480, for the terminal to scale into the
// cells it covers. In kitty each picture is replaced without a gap, the new image placed
// before the one it replaces is deleted, so that the terminal never shows the cells empty
// while a frame comes in; in iTerm2 a picture simply takes the cells of the one before.
#pragma once

#include <string>
#include <string_view>

#include "platform/framebuffer.h"
#include "platform/screen.h"

namespace glk {

// The picture as a PNG with its palette, 4 bits a pixel; empty when libpng fails.
std::string indexed_png(const Framebuffer& picture, const Palette& palette);

// `bytes` in base64 (RFC 4648, with padding).
std::string base64(std::string_view bytes);

// The sequences that show `png` as image `id` over `columns` x `rows` cells from the
// cursor, the cursor left where it is, and then delete image `replaced` (0: none) with
// its data. No answers are asked for. The data goes in chunks of at most 4096 bytes, as
// the protocol wants.
std::string kitty_picture(const std::string& png, int columns, int rows, unsigned id,
                          unsigned replaced);

// The sequence that shows `png` over `columns` x `rows` cells from the cursor in iTerm2's
// protocol (WezTerm's too), stretched to them, the cursor left where it is.
std::string iterm2_picture(const std::string& png, int columns, int rows);

// What deletes every image the program placed, with its data.
inline constexpr char kKittyDeleteAll[] = "\x1b_Ga=d,d=A,q=2\x1b\\";

}  // namespace glk
