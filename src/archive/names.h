// The names an archive of a catalogue may hold. The catalogue is one flat directory, so an entry
// is a plain file name: not empty, not "." or "..", no '/' anywhere (so neither absolute nor
// leaving the directory, nor reaching into one), and each name once.
#pragma once

#include <set>
#include <string>

namespace archives {

// Why name cannot be a file of the archive, as the words after the name in a message
// ("leaves the directory"); empty when it can. *seen holds the names met so far and receives
// this one.
std::string NameFault(const std::string& name, std::set<std::string>* seen);

// "archive: name fault", the text of a refused name.
std::string NameFailure(const std::string& archive_path, const std::string& name,
                        const std::string& fault);

}  // namespace archives
