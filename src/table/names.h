// File-name and text helpers of the table engine: base names for aliases, ASCII upper-casing
// and blank trimming as the engine's texts need them.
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

std::string UpperAscii(std::string_view s);
std::string RTrimBlanks(std::string_view s);
std::string TrimBlanks(std::string_view s);

}  // namespace table
