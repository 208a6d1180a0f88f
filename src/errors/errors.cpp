// The error state, the start of the service and its reset.
#include "errors/errors.h"

#include "base/text.h"
#include "errors/state.h"
#include "platform/reset.h"

namespace errors {
namespace internal {

// The static is built on the first call, so code that runs while other files are still
// initialising their globals finds a complete state.
State& S() {
  static State state;
  return state;
}

void ResetState() {
  State& s = S();
  s.started = false;
  s.error = ErrorFields{};
  s.exits = ExitFields{};
}

}  // namespace internal

using internal::S;

namespace {
[[maybe_unused]] const bool kResetRegistered =
    platform::RegisterReset(FOLIANTA_MODULE_LAYER, &Reset);
}  // namespace

void Start() {
  if (S().started) return;
  S().started = true;
  // The exit procedures are left alone, so one added before Start still runs.
  S().error = internal::ErrorFields{};
}

void Reset() {
  internal::ResetState();
}

int ErrorCode() {
  return S().error.code;
}
const std::string& ErrorMessage() {
  return S().error.message;
}

void SetError(int code, std::string_view message) {
  internal::ErrorFields& e = S().error;
  e.code = code;
  e.message = std::string(message.substr(0, base::kMaxText));
  // While halting, the new code and message replace the old ones but halt_code is untouched, so
  // the exit status stays that of the band.
  if (e.halting || !e.report_at_once) return;
  ShowError();
}

void ClearError() {
  // The halting flag and halt_code survive, so HaltCode still answers after a clear.
  S().error.code = 0;
  S().error.message.clear();
}

bool ReportAtOnce() {
  return S().error.report_at_once;
}
void SetReportAtOnce(bool on) {
  S().error.report_at_once = on;
}
bool WaitForKey() {
  return S().error.wait_for_key;
}
void SetWaitForKey(bool on) {
  S().error.wait_for_key = on;
}
void SetErrorHandler(ErrorHandler handler) {
  S().error.handler = handler;
}
int HaltCode() {
  return S().error.halting ? S().error.halt_code : 0;
}

}  // namespace errors
