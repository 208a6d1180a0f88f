// File-name helpers of the table engine: extensions in the last path component, base names for
// aliases.
#pragma once

#include <string>
#include <string_view>

namespace table {

// The full upper-case path shown in messages.
std::string DisplayName(const std::string& name);
// The name with ".<ext>" added when its last component has no extension.
std::string WithDefaultExtension(const std::string& name, std::string_view ext);
// The name with the extension of its last component replaced by (or set to) ext.
std::string ReplaceExtension(const std::string& name, std::string_view ext);
// The last component without its extension.
std::string BaseName(const std::string& name);
// The directory part up to and including the last separator; empty when there is none.
std::string DirectoryPart(const std::string& name);

}  // namespace table
