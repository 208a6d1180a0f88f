// The output module's state, one instance, shared by the files of the module (not a public
// header).
#pragma once

#include <cstdint>
#include <string>

#include "platform/files.h"

namespace output::internal {

struct State {
  int port = 0;
  bool printing = false;
  uint8_t wait_state = 0;  // 0: nothing waits; otherwise a character waits for the printer

  bool alternate_on = false;
  bool alternate_open = false;
  std::string alternate_name;
  platform::File alternate;
  uint64_t alternate_written = 0;
  std::string alternate_pending;
};

State& S();

// Passes text on to the printer (waiting while it is not ready).
void SendToPrinter(std::string_view text);
// Adds text to the alternate file, writing it out in large blocks.
void AppendToAlternate(std::string_view text);
// Writes what the alternate file holds back; reports a failure.
void FlushAlternate();

}  // namespace output::internal
