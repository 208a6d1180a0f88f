// The message box: the one dialog for notices and questions, a framed, shadowed box centred
// across the screen with lines of text and, optionally, a row of buttons.
//
// Keywords drive it. In the text: lines separated by ";", "CENTERTEXT", "TIMEOUT=<seconds> ". In
// the options: "BUTTONS=<labels>" (character 255 joins words into one label), a kind "0".."4"
// (0 and 1 return at once and leave the box on screen, 2-4 wait for any key with " Press any
// key... " on the bottom line, 3 scrolling it, 4 blinking it), a list of accepted keys, or empty
// (any key). Keywords are recognised in any letter case.
//
// Invariants: boxes drawn by the no-wait kinds form a stack on top of the window stack; every
// MessageBox call and every CloseMessage removes the most recent one. Every box restores the
// screen, colours, cursor and output window it found.
#pragma once

#include <cstdint>
#include <string_view>

namespace dialogs {

// Returns the chosen button's hot letter, 27 for Esc, the upper-cased key of a key wait (an
// extended key as its scan code + 128), or 0 (no-wait kinds, an expired timeout, an empty text).
uint8_t MessageBox(std::string_view text, std::string_view options);
// Removes the most recent no-wait box, if any, and restores the saved cursor shape.
void CloseMessage();
// Top row of the frame (255 centres vertically), box style byte for ExplodeBox, title. Under
// coordinate convention 1 a top row other than 255 is taken one lower.
void SetMessageBox(int top_row, uint8_t frame, std::string_view title);
void SetMessageColors(int frame_fg, int frame_bg, int text_fg, int text_bg);
void SetButtonColors(int selected_fg, int selected_bg, int other_fg, int other_bg);
// Number of no-wait boxes on screen.
int OpenMessageCount();

// Starts the dialogs (idempotent): remembers the cursor shape and the button look.
void StartMessages();
// Every dialog back to its start, for tests (platform::ResetAll): the message box settings to
// their defaults with no box open (the window stack is not touched), the progress scale's
// settings to theirs with no scale running.
void Reset();

}  // namespace dialogs
