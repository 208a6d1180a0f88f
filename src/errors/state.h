// The errors module's state, one instance, shared by the files of the module (not a public
// header). Reset() puts every part back to its initial value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "errors/errors.h"

namespace errors::internal {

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

struct State {
  bool started = false;
  ErrorFields error;
  ExitFields exits;
};

State& S();

// Each part back to its initial value.
void ResetState();

}  // namespace errors::internal
