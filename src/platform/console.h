// Console output over the cell buffer, in the manner of a text-mode console driver: an output
// window (absolute 1-based columns and rows), a text attribute, a cursor that follows the text
// and scrolls the window at its last row. Used for the few lines the program writes outside its
// screens (start-up notices, the halt band) and by the screen layer for its window-relative
// coordinates. The cursor is the terminal's cursor (SetCursorPos/CursorCol/CursorRow), so the
// console and code that places the cursor directly always agree; writing starts at the cursor,
// moved into the window when it lies outside.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform::console {

struct Rect {
  int x1 = 1, y1 = 1, x2 = 80, y2 = 25;  // absolute, 1-based, inclusive
};

// Sets the output window and puts the cursor at its (1, 1); coordinates outside the screen or
// reversed leave everything unchanged.
void Window(int x1, int y1, int x2, int y2);
Rect WindowRect();

void SetTextAttr(uint8_t attr);
uint8_t TextAttr();

// Cursor relative to the window, 1-based. GotoXY outside the window does nothing.
void GotoXY(int x, int y);
int WhereX();
int WhereY();

// Clears the window with spaces in the text attribute; cursor to (1, 1).
void ClrScr();
// Clears from the cursor to the window's right edge; the cursor stays.
void ClrEol();
// Writes CP437 text at the cursor: 13 returns to column 1, 10 moves down, 7 sounds the bell,
// 8 moves back; a line that reaches the window's right edge wraps; moving below the last row
// scrolls the window up.
void Write(std::string_view text);
void WriteLn(std::string_view text = {});

// Back to the full screen, attribute 0x07, cursor at (1, 1).
void Reset();

}  // namespace platform::console
