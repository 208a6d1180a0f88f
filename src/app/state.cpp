// The catalogue's application-wide state.
#include "app/state.h"

namespace app {

State& AppState() {
  static State state;
  return state;
}

}  // namespace app
