// Key polling over the terminal's key bytes, with the extended-key rule and the idle procedure.
#include <chrono>
#include <thread>

#include "platform/terminal.h"
#include "runtime/runtime.h"
#include "runtime/state.h"

namespace runtime {

using internal::S;

namespace {

constexpr auto kIdlePollInterval = std::chrono::milliseconds(10);

void RunIdleKeepingCursor(IdleProc idle) {
  int col = platform::CursorCol();
  int row = platform::CursorRow();
  idle();
  platform::SetCursorPos(col, row);
}

}  // namespace

bool KeyReady() {
  if (S().keys.extended_pending) return true;
  if (platform::KeyWaiting()) return true;
  if (S().keys.idle != nullptr) RunIdleKeepingCursor(S().keys.idle);
  return false;
}

uint8_t WaitKey() {
  // Without an idle procedure the terminal's own wait is the same as polling KeyReady.
  if (S().keys.idle != nullptr) {
    platform::Flush();
    while (!KeyReady()) std::this_thread::sleep_for(kIdlePollInterval);
  }
  uint8_t key = platform::ReadKeyByte();
  S().keys.extended_pending = key == 0 && !S().keys.extended_pending;
  return key;
}

void SetIdleProc(IdleProc proc) {
  S().keys.idle = proc;
}

}  // namespace runtime
