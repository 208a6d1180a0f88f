// The chain of timer-tick handlers and the dispatcher the ticker thread calls.
#include "errors/codes.h"
#include "errors/errors.h"
#include "platform/ticker.h"
#include "runtime/state.h"

namespace runtime {
namespace {

// Stands for the handler that was installed before the program started: there is none.
void StartupTick() {}

void Dispatch() {
  if (TickHandler handler = internal::S().installed.load()) handler();
}

}  // namespace

namespace internal {

void StartTickChain() {
  {
    std::lock_guard lock(S().tick_mutex);
    for (TickEntry& entry : S().ticks) entry = TickEntry{};
    S().ticks[1] = TickEntry{StartupTick, 1};
  }
  S().installed.store(StartupTick);
  platform::StartTicker(Dispatch);
  errors::AddExitProc(StopTickChain);
}

void StopTickChain() {
  platform::StopTicker();
  std::lock_guard lock(S().tick_mutex);
  S().installed.store(S().ticks[1].handler);
}

}  // namespace internal

using internal::kTickEntries;
using internal::S;
using internal::TickEntry;

namespace {

// The entry among 2..10 in use with this handle; 0 when there is none.
int FindHandle(uint8_t handle) {
  for (int i = 2; i <= kTickEntries; ++i) {
    if (S().ticks[i].handler != nullptr && S().ticks[i].handle == handle) return i;
  }
  return 0;
}

// The handle of a new entry: the handle of the entry before it plus 1. Handles only grow, so
// after many additions and removals the 8-bit count passes 255; from then on a handle that is 0
// or 1 (0 is the failure answer, 1 the startup entry's) or already held by an entry is replaced
// by the lowest handle from 2 that no entry holds.
uint8_t NextHandle(int entry) {
  auto handle = static_cast<uint8_t>(S().ticks[entry - 1].handle + 1);
  if (handle >= 2 && FindHandle(handle) == 0) return handle;
  handle = 2;
  while (FindHandle(handle) != 0) ++handle;
  return handle;
}

}  // namespace

uint8_t AddISRVector(TickHandler handler) {
  uint8_t handle = 0;
  {
    std::lock_guard lock(S().tick_mutex);
    int entry = 2;
    while (entry <= kTickEntries && S().ticks[entry].handler != nullptr) ++entry;
    if (entry <= kTickEntries) {
      handle = NextHandle(entry);
      S().ticks[entry] = TickEntry{handler, handle};
      S().installed.store(handler);
    }
  }
  if (handle == 0) {
    errors::SetError(errors::code::kBeyondRange, "Vector table full [AddISRVector]");
    return 0;
  }
  return handle;
}

TickHandler ChainISRAddress(uint8_t handle) {
  {
    std::lock_guard lock(S().tick_mutex);
    if (int i = FindHandle(handle)) return S().ticks[i - 1].handler;
  }
  errors::SetError(errors::code::kBeyondRange, "Handle not found [ChainISRAddress]");
  return nullptr;
}

void RemoveISRVector(uint8_t handle) {
  {
    std::lock_guard lock(S().tick_mutex);
    if (int i = FindHandle(handle)) {
      TickEntry* ticks = S().ticks;
      bool later_in_use = i < kTickEntries && ticks[i + 1].handler != nullptr;
      if (later_in_use) {
        for (int j = i; j < kTickEntries; ++j) ticks[j] = ticks[j + 1];
      } else {
        S().installed.store(ticks[i - 1].handler);
      }
      ticks[later_in_use ? kTickEntries : i] = TickEntry{};
      return;
    }
  }
  errors::SetError(errors::code::kBeyondRange, "Handle not found [RemoveISRVector]");
}

}  // namespace runtime
