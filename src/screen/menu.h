// Bar and column menus read back from the screen.
//
// The caller writes the choices with Say and hands MenuSelect a rectangle: one row high runs a bar
// menu (items are words on the row), taller runs a column menu (one item per row, its first word).
// An item's hot letter is the one letter drawn in a colour different from its surroundings, else
// its first character. The result is left in the menu state below, which lives for the whole
// program: the initial item carries the last choice into the next call.
//
// Invariants: the highlight only rewrites attribute bytes and removing it puts back exactly the
// attributes it covered; PushMenu/PopMenu nest strictly. Errors: 254 "ERROR: No menu choices
// found." for a rectangle without items, 218 "Empty Menu Stack [PopMenu]", 217
// "Insufficient Memory [PushMenu]".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace screen {

using MenuProc = void (*)();

// Runs the menu over columns x1..x2, rows y1..y2 (absolute, 1-based); the highlight colour
// becomes fg + 16 * bg (0 inverts the colours under the highlight).
void MenuSelect(int x1, int y1, int x2, int y2, int fg, int bg);

// The description procedure, called whenever the highlighted item changes or a key was handled.
void SetMenuProc(MenuProc proc);
// Scan codes (as characters, at most 40) of the extended keys that run the hot-key procedure.
void SetMenuHotKeys(std::string_view scan_codes, MenuProc proc);

// Saves the menu state, then starts the next menu on item 1 without procedures.
void PushMenu();
// Restores the state of the last PushMenu; the initial item becomes the restored chosen item.
void PopMenu();
int MenuStackDepth();

// Results of the last call (and, inside the procedures, the highlighted item).
int ChosenItem();                 // 1-based; 0 after Esc
uint8_t ChosenLetter();           // hot letter; space after Esc
const std::string& ChosenText();  // upper-cased item text; empty after Esc
// The menu code of the key handled last: 13 Enter, 27 Esc, 24/5/18/3/1/26 for Down, Up, PgUp,
// PgDn, Home, End in a bar, 4/19 for Right/Left in a column; a hot key's scan code while its
// procedure runs.
uint8_t LastKey();
int InitialItem();
void SetInitialItem(int item);
uint8_t MenuHighlight();
// Whether Esc may leave a menu (on at start; saved and restored by PushMenu/PopMenu).
bool MenuEscape();
void SetMenuEscape(bool on);

}  // namespace screen
