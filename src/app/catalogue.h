// The spine of the catalogue: the service start order, the start-up sequence, the main menu loop
// that shows one book at a time and dispatches the commands, and the orderly shutdown with its
// closing banner.
//
// Screen rows: 1 the header, the clock (from column 2) and the activity mark (column 1); 2-23
// the book screen inside its double frame; 24 the menu bar; 25 the description of the
// highlighted item and "F1 = Help".
//
// Invariants: while the menu waits, CommandActive is clear, the window and colour stacks are as
// the loop found them and area 1 (books) is current. A move that leaves the book table at end of
// file while it holds books (a limit whose books were all edited out of it) lifts the limit with
// the notice "No books match the filter value." before the next book is shown.
#pragma once

#include <cstdint>
#include <string_view>

namespace app {

// The menu bar text. Its hot keys are the function keys of kHotKeys (handlers.h).
inline constexpr std::string_view kMenuText =
    " Next Prev Top Bot Order Search Find Limit Edit Add Del View Report Clean Quit";

// The four lines of the closing banner (code page 437 box characters, 27 characters each).
inline constexpr std::string_view kBannerLines[] = {
    "\xD5\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xB8",
    "\xB3     Normal Shutdown     \xB3",
    "\xB3     Folianta II  2.1    \xB3",
    "\xD4\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xBE",
};

// Starts the services bottom-up, each once: errors, printer output, tables, indexes, forms and
// screen, menus and windows, clock, dialogs.
// Fills the user-interface hook table: the engines' screen procedures and the start-up notices.
void InstallInterface();
void StartServices();
// The start-up sequence: screen settings, hot keys, clock, colours, the tables and indexes.
void Startup();
// Runs the main menu until Quit is confirmed.
void MainLoop();
// Stops the clock, clears the screen and writes the closing banner below the shell prompt.
void Shutdown();
// The whole program inside the terminal: services, Startup, the book frame, the loop, Shutdown.
void RunCatalogue();

// The menu's description procedure and hot-key procedure.
void MenuDescription();
void MenuHotKey();

// The notice "Database is empty.", waiting for any key.
void DatabaseIsEmpty();
// Waits for one key with the cursor at column 80, row 25 and reads it whole.
void PauseKey();

// The Clean and View commands.
void CleanBooks();
void ViewBooks();

// The command letter for a menu result: the chosen letter, or T, P, N, B for the menu's paging
// codes 1 (Home), 5 and 18 (Up, PgUp), 24 and 3 (Down, PgDn), 26 (End).
uint8_t CommandLetter(uint8_t chosen_letter, uint8_t last_key);

}  // namespace app
