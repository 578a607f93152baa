/*
 * Keeps one settings object for the program; resetting assigns into it, so references stay valid.
 */
#include "app/settings.h"

namespace glk {
namespace {
Settings g_settings;
}

Settings& settings() { return g_settings; }
void reset_settings() { g_settings = Settings{}; }

}  // namespace glk
