#include "app/program.h"

#include "app/menu.h"
#include "platform/machine.h"
#include "platform/program_exit.h"
#include "settings/settings.h"

namespace glk {
namespace {

// Silences the speaker on every way out, so no tone outlives the program.
struct SpeakerGuard {
  Console& console;
  ~SpeakerGuard() { console.tone_off(); }
};

}  // namespace

ProgramEnd run_program(Host& host, const RunOptions& options) {
  Machine machine(host);
  machine.graphics.set_data_directory(options.data_directory);
  Machine::Scope scope(machine);
  SpeakerGuard speaker{machine.console};
  reset_settings();
  try {
    main_menu();
  } catch (const ProgramExit& exit) {
    machine.console.flush();
    return {exit.code, exit.message};
  }
}

}  // namespace glk
