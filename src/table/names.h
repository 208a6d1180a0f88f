// File-name helpers of the table engine: the path shown in messages, extensions (the platform's),
// base names for aliases and the directory part.
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"

namespace table {

// The full path shown in messages (platform::DisplayPath).
std::string DisplayName(const std::string& name);
// Extensions: the platform's helpers, under the names the engine uses.
using platform::ReplaceExtension;
using platform::WithDefaultExtension;
// The last component without its extension.
std::string BaseName(const std::string& name);
// The directory part up to and including the last separator; empty when there is none.
std::string DirectoryPart(const std::string& name);

}  // namespace table
