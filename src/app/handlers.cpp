// The screens behind the function keys and the settings file are not built yet: these handlers
// are registered so that the keys are in place, and do nothing else. The manual and
// configuration handlers already hold CommandActive as they will while they run.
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

void ReadSettings() {}

}  // namespace app
