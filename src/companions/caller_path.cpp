#include "companions/caller_path.h"

#include <utility>

namespace companions {
namespace {

std::string caller_directory;

// A leading drive "X:" names no directory here (the file names ignore it).
std::string_view WithoutDrive(std::string_view name) {
  if (name.size() >= 2 && name[1] == ':') name.remove_prefix(2);
  return name;
}

bool IsAbsolute(std::string_view name) {
  name = WithoutDrive(name);
  return !name.empty() && (name[0] == '/' || name[0] == '\\');
}

}  // namespace

void SetCallerDirectory(std::string dir) {
  caller_directory = std::move(dir);
}

std::string CallerPath(std::string_view name) {
  if (caller_directory.empty() || name.empty() || IsAbsolute(name)) return std::string(name);
  std::string path = caller_directory;
  if (path.back() != '/') path += '/';
  return path + std::string(WithoutDrive(name));
}

}  // namespace companions
