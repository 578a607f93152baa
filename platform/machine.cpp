/*
 * Tracks the running machine in one global pointer; each Scope saves the previous value and
 * restores it, so scopes must end in reverse order.
 */
#include "platform/machine.h"

#include <cassert>

namespace glk {
namespace {
Machine* g_active = nullptr;
}

Machine::Scope::Scope(Machine& machine) : previous_(g_active) { g_active = &machine; }
Machine::Scope::~Scope() { g_active = previous_; }

Machine& active_machine() {
  assert(g_active != nullptr && "platform services used outside a program run");
  return *g_active;
}

}  // namespace glk
