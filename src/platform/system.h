// Facts about the running system, for the machine information screen, and the environment.
#pragma once

#include <string>

namespace platform {

struct SystemInfo {
  int printers = 0;       // printer devices this machine has
  int serial_ports = 0;   // serial ports this machine has
  int floppy_drives = 0;  // floppy drives this machine has
  long memory_kb = 0;     // total memory from /proc/meminfo
  std::string os_version; // kernel release, at most 7 characters
  long program_bytes = 0; // resident size of this process
};

SystemInfo ReadSystemInfo();

// The environment variable's value, empty when unset.
std::string GetEnv(const char* name);

}  // namespace platform
