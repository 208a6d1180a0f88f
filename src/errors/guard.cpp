// The program's outermost frame.
#include "errors/guard.h"

#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "errors/codes.h"
#include "errors/errors.h"
#include "errors/state.h"
#include "platform/terminal.h"

namespace errors {
namespace {

// The status for an exception that brings a text but no error code of its own.
constexpr int kFailureStatus = 255;

struct Outcome {
  int status = 0;
  int signal = 0;
  std::string failure;
};

// The halt band for a failed allocation; an installed error handler keeps it from throwing.
int HaltOutOfMemory() {
  try {
    SetError(code::kOutOfMemory, "Out of memory");
    // Reached when SetError returned, as with report-at-once off. If a band was already shown,
    // this throws Halt with that first code.
    ShowError();
  } catch (const Halt& halt) {
    return ExitStatus(halt.code);
  }
  return ExitStatus(code::kOutOfMemory);
}

Outcome RunBody(void (*body)()) {
  Outcome outcome;
  try {
    body();
  } catch (const Halt& halt) {
    outcome.status = ExitStatus(halt.code);
  } catch (const platform::Terminated& terminated) {
    // The signal is kept rather than raised here, so the exit procedures and the closing of the
    // terminal still come first.
    outcome.signal = terminated.signal;
  } catch (const std::bad_alloc&) {
    // std::bad_alloc derives from std::exception, so its clause must stand before the general one
    // or the band would be skipped.
    outcome.status = HaltOutOfMemory();
  } catch (const std::exception& e) {
    outcome.status = kFailureStatus;
    outcome.failure = e.what();
  } catch (...) {
    outcome.status = kFailureStatus;
    outcome.failure = "unknown exception";
  }
  return outcome;
}

}  // namespace

int RunGuarded(void (*body)()) {
  Outcome outcome = RunBody(body);
  // Runs before the terminal closes, because an exit procedure may still draw the halt band.
  RunExitProcs();
  platform::CloseTerminal();

  const internal::ExitFields& exits = internal::S().exits;
  if (outcome.signal == 0) outcome.signal = exits.signal;
  if (outcome.signal != 0) {
    platform::ReraiseTerminatingSignal();
    // Reached if raising the signal returns: signal 15 gives 143.
    return 128 + outcome.signal;
  }
  if (outcome.failure.empty()) outcome.failure = exits.failure;
  if (!outcome.failure.empty()) {
    std::fprintf(stderr, "folianta: %s\n", outcome.failure.c_str());
    // A failure in an exit procedure turns success into 255, but a code from the body's Halt is
    // kept.
    if (outcome.status == 0) outcome.status = kFailureStatus;
  }
  // After a normal body, an exit procedure that showed the band for code 5 makes the status 5.
  if (outcome.status == 0) outcome.status = ExitStatus(HaltCode());
  return outcome.status;
}

}  // namespace errors
