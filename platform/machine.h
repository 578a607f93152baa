// `Machine`: the platform services of one program run, on one host. While a
// `Machine::Scope` lives, the free platform functions act on that machine.
#pragma once

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/presenter.h"

namespace glk {

struct Machine {
  explicit Machine(Host& host) : presenter(host), console(host, presenter), graphics(presenter) {}

  Presenter presenter;  // what the host shows
  Console console;      // text screen, keyboard, speaker, clock, random numbers
  Graphics graphics;    // the graphics library

  class Scope {
   public:
    explicit Scope(Machine& machine);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Machine* previous_;
  };
};

Machine& active_machine();

}  // namespace glk
