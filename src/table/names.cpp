#include "table/names.h"

#include "platform/files.h"

namespace table {

namespace {

size_t LastComponentStart(const std::string& name) {
  size_t sep = name.find_last_of("\\/");
  if (sep != std::string::npos) return sep + 1;
  if (name.size() >= 2 && name[1] == ':') return 2;
  return 0;
}

// Position of the extension's dot in the last component, npos when there is none.
size_t ExtensionDot(const std::string& name) {
  size_t start = LastComponentStart(name);
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot < start) return std::string::npos;
  return dot;
}

}  // namespace

std::string DisplayName(const std::string& name) {
  return platform::DisplayPath(name);
}

std::string WithDefaultExtension(const std::string& name, std::string_view ext) {
  if (ExtensionDot(name) != std::string::npos) return name;
  return name + "." + std::string(ext);
}

std::string ReplaceExtension(const std::string& name, std::string_view ext) {
  size_t dot = ExtensionDot(name);
  std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  return stem + "." + std::string(ext);
}

std::string BaseName(const std::string& name) {
  size_t start = LastComponentStart(name);
  size_t dot = ExtensionDot(name);
  size_t end = dot == std::string::npos ? name.size() : dot;
  return name.substr(start, end - start);
}

std::string DirectoryPart(const std::string& name) {
  size_t sep = name.find_last_of("\\/");
  return sep == std::string::npos ? std::string() : name.substr(0, sep + 1);
}

}  // namespace table
