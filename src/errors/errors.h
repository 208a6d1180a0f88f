// The one error path of the system: an error code with its message, the halt band and the exit
// procedures that run on every way out. This service starts first and stops last; the run-time
// services (runtime/runtime.h) start on top of it.
//
// With report-at-once on (always, in the catalogue) SetError shows the halt band and throws
// Halt; main (RunGuarded, errors/guard.h) catches it, runs the exit procedures and exits with
// ExitStatus(code). With it off, the failing operation returns and the code stays readable until
// ClearError.
//
// Once the band is shown the program is halting: later errors (from the exit procedures) are
// recorded but show nothing and throw nothing, and the first code stays the exit status. An
// error raised by an exit procedure after a normal run shows the band without throwing, so the
// remaining exit procedures still run, and becomes the exit status.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace errors {

// Thrown by ShowError to end the program; caught only by main (and tests).
struct Halt {
  int code;
};

// Starts the service: error state cleared. Idempotent.
void Start();
// Clears all module state, for tests (platform::ResetAll).
void Reset();

int ErrorCode();
const std::string& ErrorMessage();
void SetError(int code, std::string_view message);
void ClearError();
// Shows the halt band for the current error and throws Halt. Does nothing when the code is 0.
void ShowError();
bool ReportAtOnce();
void SetReportAtOnce(bool on);
bool WaitForKey();
void SetWaitForKey(bool on);
// An error handler replaces the halt band (ShowError calls it and returns); none by default.
using ErrorHandler = void (*)();
void SetErrorHandler(ErrorHandler handler);
// The code the halt band showed, 0 while the program is not halting.
int HaltCode();

// The text of an error code ("Undefined error" for a code without one).
std::string_view ErrorText(int code);
// The process exit status for an error code: 1-255 as they are, 0 for 0, every other code 255
// (Unix keeps 8 bits; a negative code must not read as success).
int ExitStatus(int code);

// Exit procedures run newest first, each at most once, on every way out. Adding a procedure that
// is already waiting to run does nothing. An exception out of one procedure does not keep the
// others from running.
using ExitProc = void (*)();
void AddExitProc(ExitProc proc);
void RunExitProcs();

}  // namespace errors
