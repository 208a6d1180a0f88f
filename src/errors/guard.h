// The program's outermost frame: runs the program body and ends every way out the same way, with
// the exit procedures (newest first), then the terminal restored, then the exit status.
//
//   normal return            exit status 0, or the code of an error an exit procedure showed
//   errors::Halt             ExitStatus(code); the band was drawn and is written again on the
//                            normal screen when the terminal closes
//   platform::Terminated     the signal is raised again after the terminal is restored, so the
//                            shell sees the usual status (128 + signal if it returns)
//   std::bad_alloc           kOutOfMemory through the halt band, its ExitStatus
//   any other exception      its text on stderr after the terminal is restored, exit status 255
#pragma once

namespace errors {

int RunGuarded(void (*body)());

}  // namespace errors
