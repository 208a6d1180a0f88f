// The registry of the modules' resets, and the platform's own reset.
#include "platform/reset.h"

#include <algorithm>
#include <vector>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "platform/printer.h"
#include "platform/ticker.h"

namespace platform {
namespace {

struct Registered {
  int layer;
  ResetProc reset;
};

// Filled while the program starts; made on first use, so a registration in any file's static
// initialiser finds it.
std::vector<Registered>& Registry() {
  static std::vector<Registered> registry;
  return registry;
}

[[maybe_unused]] const bool kRegistered = RegisterReset(FOLIANTA_MODULE_LAYER, &Reset);

}  // namespace

bool RegisterReset(int layer, ResetProc reset) {
  Registry().push_back({layer, reset});
  return true;
}

void ResetAll() {
  StopTicker();
  std::vector<Registered> order = Registry();
  std::stable_sort(order.begin(), order.end(),
                   [](const Registered& a, const Registered& b) { return a.layer > b.layer; });
  for (const Registered& entry : order) entry.reset();
}

void Reset() {
  console::Reset();
  printer::Reset();
  headless::Reset();
#ifdef FOLIANTA_FAULT_INJECTION
  ClearIoFaults();
#endif
}

}  // namespace platform
