// The run-time services' state, one instance, shared by the files of the module (not a public
// header).
//
// Invariants: the tick table's entries 2..10 in use form one run from entry 2; entry 1 holds the
// startup handler with handle 1 once the service has started. The installed tick handler is the
// handler of the last entry in use (or the startup handler), read by the ticker thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "runtime/runtime.h"

namespace runtime::internal {

constexpr int kTickEntries = 10;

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
  KeyFields keys;
  TickEntry ticks[kTickEntries + 1];  // entries 1..10; [0] unused
  std::mutex tick_mutex;              // guards ticks against the ticker thread
  std::atomic<TickHandler> installed{nullptr};
  SystemFacts facts;
};

State& S();

// Fills the tick table with the startup handler and installs it; stops and restores at exit.
void StartTickChain();
void StopTickChain();
// Reads the country settings from COUNTRY and the system facts.
void ReadCountry();
void ReadFacts();

}  // namespace runtime::internal
