// The reference screens behind F1 (help page), Shift+F1 (the manual FO.DOC in the text viewer),
// F3 (condition grades) and F5 (facts about the machine and the program). The four handlers are
// declared in app/handlers.h with the other hot-key handlers; they work from the main menu and
// from inside any form.
//
// Invariants: each screen gives back the screen cells, colours, output window and cursor it
// found; F1 stops the clock while its page shows and starts it again after the key; Shift+F1
// pressed while the manual is up does nothing.
#pragma once

#include <cstdint>
#include <string>

namespace app {

// The notice when the manual cannot be read.
inline constexpr char kNoManual[] = " Not able to read help file - FO.DOC";

// The display adapter's name for a display type code, "UNKNOWN" for a code without one.
std::string AdapterName(uint16_t display_type);
// The video mode's name, "UNKNOWN" for a mode without one.
std::string ModeName(int video_mode);
// Where the manual is: FO.DOC in the current directory, else beside the program, else in
// ../share/folianta/ from the program's directory (as installed), else the bare name (which the
// viewer then fails to open).
std::string ManualPath();

}  // namespace app
