// The one error path of the system: an error code with its message, the halt band, the exit
// procedures that run on every way out, key polling, the timer-tick handler chain, the country
// settings and the system facts. This service starts first and stops last.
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
//
// Start() starts the ticker thread, which calls the installed tick handler (and so flushes the
// screen on every tick, also during long work); the exit procedure of this service stops it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace errors {

// Thrown by ShowError to end the program; caught only by main (and tests).
struct Halt {
  int code;
};

// Starts the service: error state cleared, tick chain emptied with the startup handler as
// entry 1, its exit procedure installed, country settings and system facts read. Idempotent.
// (The table engine clears its own hook tables when it starts.)
void Start();
// Clears all module state, for tests.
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

// Key polling. KeyReady is true when a key is waiting or the previous WaitKey returned the 0
// that introduces an extended key; while none is, it calls the idle procedure (if one is set),
// keeping the cursor where it was. WaitKey waits for and returns the next key byte.
bool KeyReady();
uint8_t WaitKey();
using IdleProc = void (*)();
void SetIdleProc(IdleProc proc);

// Timer-tick handler chain: 10 entries, entry 1 the startup handler (which does nothing) with
// handle 1. The ticker thread calls the installed handler, the last one added; a handler passes
// the tick on by calling ChainISRAddress(its handle). Failures set error 212.
using TickHandler = void (*)();
uint8_t AddISRVector(TickHandler handler);
TickHandler ChainISRAddress(uint8_t handle);
void RemoveISRVector(uint8_t handle);

// Country settings, filled at start from COUNTRY; the forms' SetCountry may change them.
struct Country {
  int country_code = 0;
  uint8_t date_format = 0;     // current date format code 0-6
  uint8_t country_format = 0;  // the country's own format code
  char decimal_point = '.';
  char thousands_separator = ',';
  uint8_t language = 0;  // language code of the forms (5: German, ß upper-cases to SS)
  bool century = false;  // dates carry four-digit years (set by the date services)
};
Country& CountrySettings();

// System facts for the information screen.
struct SystemFacts {
  int printers = 0;
  int serial_ports = 0;
  int floppy_drives = 0;
  long memory_kb = 0;
  std::string os_version;
  long program_bytes = 0;
};
const SystemFacts& Facts();

}  // namespace errors
