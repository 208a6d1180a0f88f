// The directory the user started the program in, for the file names given on the command line.
//
// The catalogue may live elsewhere (-C DIR, FOLIANTA_DIR): the program then makes that directory
// current before anything is opened, and a relative name the user typed, such as the FILE of an
// export, still means a file beside the user. The entry records the user's directory before it
// changes the current one; the companions pass every name they were given through CallerPath.
//
// Invariant: while no directory is recorded (the catalogue is the current directory), CallerPath
// gives every name back unchanged.
#pragma once

#include <string>
#include <string_view>

namespace companions {

// Records the user's directory (a full path); empty forgets it.
void SetCallerDirectory(std::string dir);

// The name as the user meant it: a relative name joined to the recorded directory, an absolute
// one ("/...", or "\..." and "X:\..." as DOS-style names are written) as it is.
std::string CallerPath(std::string_view name);

}  // namespace companions
