// The want-list printout and the book report are not built yet: these handlers are registered so
// that the keys are in place, and do nothing else.
#include "app/handlers.h"

namespace app {

void PrintWants() {}

void BookReport() {}

}  // namespace app
