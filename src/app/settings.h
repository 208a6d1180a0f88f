// The settings file FO.CFG and the configuration dialog on F4. ReadSettings (called by Startup)
// and SettingsDialog (the F4 handler) are declared in app/handlers.h with the other handlers.
//
// FO.CFG holds one value per line, each line ended by CR LF, in this order:
//   1 printer port (0-3 for LPT1-LPT4)   5 monetary symbol (1 character)
//   2 top margin (lines)                 6 first definable label (10 characters, blanks kept)
//   3 left margin (characters)           7 second definable label (10 characters)
//   4 lines per page (0: no pagination)  8 background colour (a digit "1" to "7")
// Numbers are decimal, without leading blanks or zeros; texts stand as they are, unquoted.
//
// Reading: a line ended by LF alone reads like one ended by CR LF; a number may be followed by a
// blank and anything else; a text keeps its first characters up to its length. A file shorter
// than eight lines leaves the defaults of the lines it lacks. A number line that does not hold a
// number halts with 106 and a failed read with 100, the message naming the file and the line;
// nothing has been changed by then. A background colour not between "0" and "8" (compared as
// text, both excluded) becomes "1", so an empty, missing or out-of-range value means blue.
//
// Writing: the whole file goes to a temporary file in the same directory, which then replaces
// FO.CFG in one step, so a crash leaves the old file or the new one, never a part of either.
//
// Invariants: F4 pressed while the dialog runs does nothing; the printer output uses the port
// setting from the moment it is read or saved.
#pragma once

#include <string>

#include "app/state.h"

namespace app {

inline constexpr char kSettingsFile[] = "FO.CFG";

// The eight lines of FO.CFG for the settings, each ended by CR LF.
std::string SettingsText(const Settings& settings);
// Writes the settings to FO.CFG; an output error halts with its code.
void WriteSettings();
// The dialog's corrections of the values as typed, the printer port shown as 1 to 4: a top
// margin outside 1-10, a left margin outside 1-15 and lines per page other than 0 outside 30-99
// become 0; a port outside 1-4 becomes 1; then the port goes back to 0-3.
void CorrectSettings(Settings& settings);

}  // namespace app
