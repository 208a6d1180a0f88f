/*
 * Splits file names by their text alone, without looking at the disk, and leaves display paths and
 * extensions to the platform helpers.
 */
#include "table/names.h"

#include "platform/files.h"

namespace table {

namespace {

// A separator counts before a drive colon: "C:\DATA\X.DBF" gives 8, "C:X.DBF" gives 2.
size_t LastComponentStart(const std::string& name) {
  size_t sep = name.find_last_of("\\/");
  if (sep != std::string::npos) return sep + 1;
  if (name.size() >= 2 && name[1] == ':') return 2;
  return 0;
}

}  // namespace

std::string DisplayName(const std::string& name) {
  return platform::DisplayPath(name);
}

std::string BaseName(const std::string& name) {
  size_t start = LastComponentStart(name);
  size_t dot = platform::ExtensionDot(name);
  size_t end = dot == std::string::npos ? name.size() : dot;
  return name.substr(start, end - start);
}

std::string DirectoryPart(const std::string& name) {
  size_t sep = name.find_last_of("\\/");
  return sep == std::string::npos ? std::string() : name.substr(0, sep + 1);
}

}  // namespace table
