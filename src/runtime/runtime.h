// The run-time services every layer above relies on: key polling over the terminal, the chain of
// timer-tick handlers, the country settings read from the environment and the system facts.
// They start on top of the error service and stop with its exit procedures.
//
// Start() starts the error service if it has not started, then the ticker thread, which calls the
// installed tick handler (and so flushes the screen on every tick, also during long work); the
// exit procedure this service installs stops it.
#pragma once

#include <cstdint>
#include <string>

namespace runtime {

// Starts the service: tick chain emptied with the startup handler as entry 1, its exit procedure
// installed, country settings and system facts read. Idempotent.
void Start();
// The module's state back to its start, for tests (platform::ResetAll): the ticker stopped, the
// tick chain, the key polling, the system facts, the interface hooks and the country settings
// (base/country.h, which this service fills) cleared.
void Reset();

// Key polling. KeyReady is true when a key is waiting or the previous WaitKey returned the 0
// that introduces an extended key; while none is, it calls the idle procedure (if one is set),
// keeping the cursor where it was. WaitKey waits for and returns the next key byte.
bool KeyReady();
uint8_t WaitKey();
using IdleProc = void (*)();
void SetIdleProc(IdleProc proc);

// Timer-tick handler chain: 10 entries, entry 1 the startup handler (which does nothing) with
// handle 1. The ticker thread calls the installed handler, the last one added; a handler passes
// the tick on by calling ChainISRAddress(its handle). Failures set kBeyondRange.
using TickHandler = void (*)();
uint8_t AddISRVector(TickHandler handler);
TickHandler ChainISRAddress(uint8_t handle);
void RemoveISRVector(uint8_t handle);

// System facts for the information screen.
struct SystemFacts {
  int printers = 0;
  int serial_ports = 0;
  int floppy_drives = 0;
  long memory_kb = 0;
  std::string os_version;
  long program_bytes = 0;
};
const SystemFacts& Facts();

}  // namespace runtime
