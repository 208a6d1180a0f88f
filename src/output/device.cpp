// The printer device: the 128-character buffer passed on to the printer and the alternate file,
// the service start and the exit procedure.
#include <algorithm>

#include "errors/codes.h"
#include "errors/errors.h"
#include "output/output.h"
#include "output/state.h"
#include "platform/printer.h"
#include "platform/reset.h"

namespace output {

using internal::S;

namespace {

constexpr size_t kDeviceBuffer = 128;

void PassOn(std::string_view piece) {
  if (S().printing && errors::ErrorCode() != errors::code::kDeviceWriteFault)
    internal::SendToPrinter(piece);
  if (S().alternate_on) internal::AppendToAlternate(piece);
}

// At exit: printing ends (command jobs run) and the alternate file is closed whole.
void CloseOutput() {
  platform::printer::CloseAll();
  CloseAlternate();
}

}  // namespace

namespace internal {

State& S() {
  static State state;
  return state;
}

}  // namespace internal

namespace {
[[maybe_unused]] const bool kResetRegistered =
    platform::RegisterReset(FOLIANTA_MODULE_LAYER, &Reset);
}  // namespace

void Start() {
  errors::AddExitProc(CloseOutput);
}

void Reset() {
  S().alternate.Close();
  S() = internal::State();
}

void Write(std::string_view text) {
  while (!text.empty()) {
    size_t n = std::min(text.size(), kDeviceBuffer);
    PassOn(text.substr(0, n));
    text.remove_prefix(n);
  }
}

void WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

}  // namespace output
