// System facts read from /proc, /sys and /dev, and the environment.
#include "platform/system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string_view>

namespace platform {
namespace {

// The number in kB on the line of a /proc status file that starts with key; 0 when absent.
long ProcValueKb(const char* file, std::string_view key) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, key.size(), key) != 0) continue;
    return std::strtol(line.c_str() + key.size(), nullptr, 10);
  }
  return 0;
}

// Entries of dir whose names start with prefix and for which accept(path) holds.
template <typename Accept>
int CountEntries(const char* dir, std::string_view prefix, Accept accept) {
  DIR* d = opendir(dir);
  if (d == nullptr) return 0;
  int count = 0;
  while (dirent* entry = readdir(d)) {
    std::string_view name = entry->d_name;
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) continue;
    if (accept(std::string(dir) + "/" + std::string(name))) ++count;
  }
  closedir(d);
  return count;
}

bool IsCharDevice(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

// A serial port the kernel found hardware for: its port type is not 0 (unknown).
bool IsRealSerialPort(const std::string& path) {
  std::ifstream in(path + "/type");
  int type = 0;
  return static_cast<bool>(in >> type) && type != 0;
}

bool Always(const std::string&) {
  return true;
}

}  // namespace

SystemInfo ReadSystemInfo() {
  SystemInfo info;
  info.printers =
      CountEntries("/dev/usb", "lp", IsCharDevice) + CountEntries("/dev", "lp", IsCharDevice);
  info.serial_ports = CountEntries("/sys/class/tty", "ttyS", IsRealSerialPort);
  info.floppy_drives = CountEntries("/sys/block", "fd", Always);
  info.memory_kb = ProcValueKb("/proc/meminfo", "MemTotal:");
  info.program_bytes = ProcValueKb("/proc/self/status", "VmRSS:") * 1024;
  struct utsname uts;
  if (uname(&uts) == 0) info.os_version = std::string(uts.release).substr(0, 7);
  return info;
}

long AvailableMemoryBytes() {
  return ProcValueKb("/proc/meminfo", "MemAvailable:") * 1024;
}

std::string CurrentDirectory() {
  char* cwd = getcwd(nullptr, 0);  // allocated as long as the path needs
  if (cwd == nullptr) return {};
  std::string path = cwd;
  std::free(cwd);
  return path;
}

std::string ProgramDirectory() {
  std::string path(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0 || static_cast<size_t>(n) >= path.size()) return {};
  path.resize(n);
  return path.substr(0, path.rfind('/') + 1);
}

std::string GetEnv(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

bool OpenStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number: fd itself, as the ones below it are open by now.
    int opened = open("/dev/null", O_RDONLY);
    if (opened < 0) return false;
    if (opened != fd) {
      int moved = dup2(opened, fd);
      close(opened);
      if (moved != fd) return false;
    }
  }
  return true;
}

}  // namespace platform
