// The comparison of an open archive with the files it was written from, shared by the writing
// (which compares its temporary file before renaming it) and VerifyArchive.
#pragma once

#include <string>
#include <vector>

#include "archive/archive.h"

namespace archives {

// Compares the archive open at archive_fd, from its first byte, with the files `names` of the
// directory open at dir_fd. Messages name the archive as shown_path and the files under dir.
Result CompareWithFiles(int archive_fd, const std::string& shown_path, int dir_fd,
                        const std::string& dir, const std::vector<std::string>& names);

}  // namespace archives
