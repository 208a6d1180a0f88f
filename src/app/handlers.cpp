// The want-list and contact handlers and the book report are not built yet: these handlers are
// registered so that the keys are in place, and do nothing else.
#include "app/handlers.h"

namespace app {

void AddWant() {}

void EditWant() {}

void DeleteWant() {}

void PrintWants() {}

void Contacts() {}

void BookReport() {}

}  // namespace app
