// The text file viewer: a plain text file on the whole screen, 21 lines at a time, paged and
// scrolled with the cursor keys until Esc; in topic mode a typed letter or digit jumps to the
// last topic line (third character "-") that starts with it.
//
// The viewer holds a bounded amount of memory whatever the file's length: the file stays open
// and the lines on the page are read from it as they are needed (see lines.h), so a file of
// millions of lines shows its first page at once. Nothing survives a call; the caller saves and
// restores the screen around it.
#pragma once

#include <string_view>

namespace viewer {

// False when the name is empty (the screen is left alone), when the file cannot be opened (it
// is not a regular file, or not there: the screen then shows "Reading file...") or when Esc was
// pressed while the first page was still being found; true after the user left with Esc, also
// during a later move's scan. The file is found without regard to case; it stays open, read
// only, while it is shown. A long scan looks at the keys as it goes: the keys typed meanwhile
// are kept for the page, a terminating signal ends the program from there.
bool ViewFile(std::string_view file_name, bool topic_mode);

}  // namespace viewer
