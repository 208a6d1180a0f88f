// File services for the forms and the application: existence with wildcards, erasing, and
// the check that a typed file name can be written.
#include "platform/files.h"

#include "base/text.h"
#include "table/names.h"
#include "table/workarea.h"

namespace table {

bool FileExists(std::string_view name) {
  std::string text(name);
  if (text.find_first_of("*?") != std::string::npos) {
    return !platform::FindFiles(text).empty();
  }
  return platform::FileExists(text);
}

void EraseFile(std::string_view name) {
  std::string text(name);
  int rc = platform::EraseFile(text);
  if (rc != 0) Fail(rc, "Error erasing " + DisplayName(text));
}

// The name is tested where it will be written: the directory must exist, and the file is
// created there exclusively (so an existing file is never touched) and erased again.
bool ValidFileName(std::string_view name) {
  std::string text = base::Trim(name);
  if (text.size() > 2 && text[1] == ':') text.erase(0, 2);
  if (text.empty() || text.find(' ') != std::string::npos) return false;
  if (FileExists(text)) return true;
  std::string directory = DirectoryPart(text);
  if (!directory.empty() && directory != "\\" && directory != "/") {
    directory.pop_back();
    if (!platform::DirectoryExists(directory)) return false;
  }
  // DOS cannot create a name with wildcards; this file system could, so refuse them here.
  if (text.find_first_of("*?") != std::string::npos) return false;
  platform::File probe;
  if (probe.CreateExclusive(text) != 0) return false;
  if (probe.Close() != 0) return false;
  EraseFile(text);
  return true;
}

}  // namespace table
