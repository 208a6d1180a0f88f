// The screens behind the function keys, the settings file and the book report are not built
// yet: these handlers are registered so that the keys are in place, and do nothing else. The
// manual and configuration handlers already hold CommandActive as they will while they run.
#include "app/handlers.h"

#include "app/state.h"

namespace app {

void HelpScreen() {}

void ShowManual() {
  CommandScope scope;
}

void ConditionScreen() {}

void SettingsDialog() {
  CommandScope scope;
}

void MachineInfo() {}

void PrintWants() {}

void ReadSettings() {}

void BookReport() {}

}  // namespace app
