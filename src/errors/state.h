// The errors module's state, one instance, shared by the files of the module (not a public
// header). Reset() puts every part back to its initial value.
//
// Invariants: the tick table's entries 2..10 in use form one run from entry 2; entry 1 holds the
// startup handler with handle 1 once the service has started. The installed tick handler is the
// handler of the last entry in use (or the startup handler), read by the ticker thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "errors/errors.h"

namespace errors::internal {

constexpr int kTickEntries = 10;

struct ErrorFields {
  int code = 0;
  std::string message;
  bool report_at_once = true;
  bool wait_for_key = false;
  ErrorHandler handler = nullptr;
  bool halting = false;  // the halt band was shown; later errors are only recorded
  int halt_code = 0;     // the code of the band, the program's exit status
};

struct ExitFields {
  std::vector<ExitProc> procs;  // oldest first
  bool running = false;         // RunExitProcs is under way
  int signal = 0;               // a terminating signal seen inside an exit procedure
  std::string failure;          // what an exception out of an exit procedure said
};

struct KeyFields {
  bool extended_pending = false;  // the last WaitKey returned the 0 of an extended key
  IdleProc idle = nullptr;
};

struct TickEntry {
  TickHandler handler = nullptr;
  uint8_t handle = 0;
};

struct State {
  bool started = false;
  ErrorFields error;
  ExitFields exits;
  KeyFields keys;
  TickEntry ticks[kTickEntries + 1];  // entries 1..10; [0] unused
  std::mutex tick_mutex;              // guards ticks against the ticker thread
  std::atomic<TickHandler> installed{nullptr};
  Country country;
  SystemFacts facts;
};

State& S();

// Each part back to its initial value (the ticker must be stopped).
void ResetState();

// Fills the tick table with the startup handler and installs it; stops and restores at exit.
void StartTickChain();
void StopTickChain();
// Reads the country settings from COUNTRY and the system facts.
void ReadCountry();
void ReadFacts();

}  // namespace errors::internal
