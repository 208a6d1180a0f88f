// The rules for the names of an archive's entries.
#include "archive/names.h"

namespace archives {
namespace {

bool HasDotDotComponent(const std::string& name) {
  size_t start = 0;
  // A start equal to size() is still visited: it is the empty part after a trailing slash. Whole
  // parts are compared, so "a/../b" is caught and "a..b" is not.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

std::string NameFault(const std::string& name, std::set<std::string>* seen) {
  if (name.empty()) return "has no name";
  if (name[0] == '/') return "is an absolute name";
  if (HasDotDotComponent(name)) return "leaves the directory";
  if (name == "." || name.find('/') != std::string::npos) return "is not a plain file name";
  // The insert comes last, so a name refused for its form never enters *seen; only accepted names
  // can make a later one a duplicate.
  if (!seen->insert(name).second) return "appears twice";
  return "";
}

std::string NameFailure(const std::string& archive_path, const std::string& name,
                        const std::string& fault) {
  return archive_path + ": " + (name.empty() ? "an entry" : name) + " " + fault;
}

}  // namespace archives
