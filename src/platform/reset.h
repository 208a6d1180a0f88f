// Putting every module back to its start, for tests and the bench: the one call that resets all
// the state a program holds, whatever modules it links.
//
// Each module that keeps state has one reset, <module>::Reset(), and registers it once when the
// program starts (a registration at namespace scope in the file that holds the module's state),
// with its place in the layer order of src/modules.txt. ResetAll first stops the ticker thread,
// so no tick handler runs while states are cleared, then runs the resets from the top layer down:
// a module is reset before the modules it uses, whose services its reset may still call. A test
// program resets exactly the modules it links, so a table-engine test needs neither the index
// engine nor the screens.
//
// The clock source (SetClockSource) and whether a terminal is open stay as the caller set them:
// they are what a test runs in, not state a run leaves behind.
#pragma once

namespace platform {

using ResetProc = void (*)();

// Registers a module's reset. layer is the module's line in src/modules.txt counted from 0, which
// the build gives every module's files as FOLIANTA_MODULE_LAYER. Returns true, so that a module
// can register in the initialiser of a namespace-scope constant.
bool RegisterReset(int layer, ResetProc reset);

// Stops the ticker, then runs every registered reset, the highest layer first.
void ResetAll();

// The platform's own state back to its start: the console window, the printer ports and their
// injected failures, the headless terminal's screen, keys and counters, the injected file faults.
void Reset();

}  // namespace platform
