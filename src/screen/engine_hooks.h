// The engines' view of the screen: fills the user-interface procedure table (runtime/interface.h)
// with the terminal's own procedures, the activity mark drawn into its cell, key polling, and the
// question that long work asks on the message row. The application calls it when the screens
// start; the engines' tests that look at the screen call it too.
#pragma once

namespace screen {

void InstallEngineHooks();

}  // namespace screen
