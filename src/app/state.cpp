// The catalogue's application-wide state.
#include "app/state.h"

#include "platform/reset.h"

namespace app {
namespace {
[[maybe_unused]] const bool kResetRegistered =
    platform::RegisterReset(FOLIANTA_MODULE_LAYER, &Reset);
}  // namespace

State& AppState() {
  static State state;
  return state;
}

void Reset() {
  AppState() = State();
}

}  // namespace app
