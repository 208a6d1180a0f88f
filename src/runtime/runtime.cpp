// The start of the run-time services, their state and its reset.
#include "runtime/runtime.h"

#include "base/country.h"
#include "errors/errors.h"
#include "platform/reset.h"
#include "platform/ticker.h"
#include "runtime/interface.h"
#include "runtime/state.h"

namespace runtime {
namespace internal {

// Keeps the module's single state, built on first use; Start fills it once, and Reset returns it
// to its initial values so that Start can run again.
State& S() {
  static State state;
  return state;
}

}  // namespace internal

using internal::S;

namespace {
[[maybe_unused]] const bool kResetRegistered =
    platform::RegisterReset(FOLIANTA_MODULE_LAYER, &Reset);
}  // namespace

void Start() {
  errors::Start();
  if (S().started) return;
  S().started = true;
  internal::StartTickChain();
  internal::ReadCountry();
  internal::ReadFacts();
}

void Reset() {
  // Comes first so that, unless Reset is called from a tick handler, none still runs while the
  // entries below are cleared.
  platform::StopTicker();
  internal::State& s = S();
  s.started = false;
  s.keys = internal::KeyFields{};
  {
    std::lock_guard lock(s.tick_mutex);
    for (internal::TickEntry& entry : s.ticks) entry = internal::TickEntry{};
  }
  s.installed.store(nullptr);
  s.facts = SystemFacts{};
  base::Reset();
  // Assigned in place: references from Interface() stay valid, and calls through the wrappers turn
  // silent.
  Interface() = InterfaceHooks{};
}

const SystemFacts& Facts() {
  return S().facts;
}

}  // namespace runtime
