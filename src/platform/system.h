// Facts about the running system, for the machine information screen, where the program and the
// current directory are, the environment, and the standard descriptors the program starts with.
#pragma once

#include <string>

namespace platform {

// Each count is 0 where the system cannot tell.
struct SystemInfo {
  int printers = 0;        // character devices /dev/usb/lp* and /dev/lp*
  int serial_ports = 0;    // /sys/class/tty/ttyS* whose port type is known (not 0)
  int floppy_drives = 0;   // /sys/block/fd*
  long memory_kb = 0;      // MemTotal of /proc/meminfo
  std::string os_version;  // kernel release, at most 7 characters
  long program_bytes = 0;  // resident size of this process (VmRSS)
};

SystemInfo ReadSystemInfo();
// The memory the system could give the program now without swapping (MemAvailable of
// /proc/meminfo), in bytes; 0 when the system cannot tell.
long AvailableMemoryBytes();
// The current directory as a full path, as the file system spells it; empty when unknown.
std::string CurrentDirectory();
// The directory that holds the running program, ending in '/'; empty when unknown.
std::string ProgramDirectory();

// The environment variable's value, empty when unset.
std::string GetEnv(const char* name);

// Makes sure descriptors 0, 1 and 2 are open, before the program opens anything: each one that
// is closed is opened on /dev/null for reading only. No file the program opens can then take a
// standard descriptor's number and receive what is written to standard output or error, while
// a write to a descriptor that was closed still fails, as it would have. False when /dev/null
// cannot be opened (nothing is safe to open then).
bool OpenStandardDescriptors();

}  // namespace platform
