/*
 * Holds the one settings object that callers share by reference, and passes tones on only while
 * sound_on is 1.
 */
#include "settings/settings.h"

#include "platform/console.h"

namespace glk {
namespace {
Settings g_settings;
}

Settings& settings() { return g_settings; }
void reset_settings() { g_settings = Settings{}; }

void tone_if_sound_on(unsigned hz) {
  if (g_settings.sound_on == 1) tone_on(hz);
}

void tone_off_if_sound_on() {
  if (g_settings.sound_on == 1) tone_off();
}

}  // namespace glk
