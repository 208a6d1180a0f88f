// Screen access: cells and colours, boxes with frames and shadows, the cursor, the keyboard wait,
// the warning beep and the hot-key table through which the application attaches its function keys
// to every data-entry form.
//
// Everything is written straight into the terminal's cell buffer (platform::WriteCells and
// friends); nothing is ever written outside it. Say, ClearEol and Shade take coordinates relative
// to the console's output window (platform::console::WindowRect); Box, ExplodeBox and the window
// stack use absolute screen coordinates. Under coordinate convention 0 (the default) positions are
// (column, row) counted from 1; under convention 1 they are (row, column) counted from 0 and are
// clamped to the screen after conversion.
//
// Display facts on this platform: VideoMode is 7 when platform::MonochromeDisplay(), else 3;
// DisplayType is 0x0501 (VGA, monochrome display) or 0x0500 (VGA, colour display); ScreenRows is
// 25. There is no retrace wait and no multitasker refresh.
//
// Invariants: the colour stack and the hot-key table are module state reset by Reset(); the
// console's text attribute equals the say colour after SetColors and PopColors.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/keys.h"
#include "platform/terminal.h"

namespace screen {

// Cursor shapes (platform/terminal.h).
using platform::kColorInsertCursor;
using platform::kColorNormalCursor;
using platform::kHiddenCursor;
using platform::kMonoInsertCursor;
using platform::kMonoNormalCursor;

// Box style byte: a frame style in the low bits, plus the shadow and explode bits.
constexpr uint8_t kFrameSingle = 1;
constexpr uint8_t kFrameDouble = 2;
constexpr uint8_t kFrameSolid = 3;
constexpr uint8_t kFrameDoubleSides = 4;         // single top and bottom
constexpr uint8_t kFrameDoubleTopAndBottom = 5;  // single sides
constexpr uint8_t kBoxShadow = 0x80;
constexpr uint8_t kBoxExplode = 0x40;

// Starts the module (idempotent): selects the cursor shapes from the video mode, tells the
// renderer about them and remembers the cursor shape found at start.
void Start();
// Puts every setting, the colour stack, the hot-key table, the cursor state, the coordinate
// convention, the message row, the menu state and stack, the window stack and the clock (stopped
// if it runs) back to their start values, for tests (platform::ResetAll).
void Reset();

// ---- Display ----
bool IsColorDisplay();
uint16_t DisplayType();
int VideoMode();
int ScreenRows();

// ---- Coordinate convention and message row ----
// Selects convention 1 for m == 1, else 0, and moves the message row: down by one under 1 (not
// below 0), up by one under 0. Also tells the table engine (its activity mark and message row).
void SetCoordMode(int m);
// Selects the convention without moving the message row (the table browser's switch).
void SetCoordConvention(int m);
int CoordMode();
// The row of the range messages and of the Pack question (1 at start; 2 after SetCoordMode(0)).
int MessageRow();
// Converts a position given under the current convention into (column, row) counted from 1:
// under convention 1 (row, column) from 0 becomes (column + 1, row + 1), clamped to the screen.
void ConvertCoords(int& col, int& row);

// ---- Output ----
// Writes text at (col, row) of the output window in the say colour (a row of 0 is taken as 1);
// text past column 80 continues on the next row. The cursor then stands at (col + length, row).
void Say(int col, int row, std::string_view text);
// Spaces in the say colour from (col, row) to the output window's right edge; cursor at (col, row).
void ClearEol(int col, int row);
// Sets the attribute of count cells from (col, row) to fg + 16 * bg; characters stay.
void Shade(int col, int row, int count, int fg, int bg);
// Writes text at absolute (col, row), 1-based, in the given attribute, without moving the cursor.
void WriteAt(int col, int row, std::string_view text, uint8_t attr);
// Sets the attribute of count cells from absolute (col, row), 1-based; characters stay.
void ShadeAt(int col, int row, int count, uint8_t attr);
// A frame (styles 0-5, others are 1; bit 7 adds a shadow) in the say colour, the inside cleared
// first while the clear-inside flag is on, and a title centred in its top line. Absolute
// coordinates; the output window and the cursor are left alone.
void Box(int x1, int y1, int x2, int y2, uint8_t style, std::string_view title);
// Box, grown from its centre in steps when the explode mode asks for it (bit 6 of the style under
// explode mode 2). Honours the coordinate convention.
void ExplodeBox(int x1, int y1, int x2, int y2, uint8_t style, std::string_view title);

// Box settings.
void SetClearInside(bool on);
bool ClearInside();
void SetShadowAttr(uint8_t attr);
uint8_t ShadowAttr();
// 0: every ExplodeBox explodes; 2: only with bit 6 of the style; other values: never.
void SetExplodeMode(int mode);
int ExplodeMode();
void SetExplodeDelay(int ms);
int ExplodeDelay();

// ---- Colours ----
// The attribute the console composes from a text colour and a background: fg & 0x0F, plus the
// blink bit when fg is above 15, plus 16 * (bg & 7).
uint8_t ComposeAttr(int fg, int bg);
// Composes and sets the get colour, then the say colour; the console's text attribute becomes the
// say colour. A foreground above 15 adds the blink bit. Returns the new say colour.
uint8_t SetColors(int say_fg, int say_bg, int get_fg, int get_bg);
// Splits the say and get colours into low and high nibbles.
void GetColors(int& say_fg, int& say_bg, int& get_fg, int& get_bg);
// Active-get colour fg + 16 * bg without masking; (0, 0) switches it off.
void SetActiveGetColor(int fg, int bg);
uint8_t SayColor();
uint8_t GetColor();
uint8_t ActiveGetColor();  // 0: the get colour is used
void SetSayColor(uint8_t attr);
void SetGetColor(uint8_t attr);
// Pushes say, get, active-get colour and the console text attribute; PopColors puts them back.
// PopColors on an empty stack: kOutOfMemory "Empty Colors Stack [PopColors]".
void PushColors();
void PopColors();
int ColorStackDepth();

// ---- Cursor ----
// The insert flag of the get editor; it chooses the shape ShowCursor sets.
bool InsertMode();
void SetInsertMode(bool on);
void HideCursor();
void ShowCursor();
void SetCursorShape(uint16_t shape);
uint16_t CursorShape();
uint16_t NormalCursorShape();
uint16_t InsertCursorShape();
// The shape the cursor had when the module started.
uint16_t StartupCursorShape();
bool CursorVisible();
// Remembers the current shape (unless the remembered one is the hidden shape) and hides the
// cursor; RestoreCursor sets the remembered shape again (0x0607 becomes 0x0C0D on monochrome).
void SaveAndHideCursor();
void RestoreCursor();
// Cursor position in absolute screen coordinates, 1-based.
void GotoXY(int col, int row);
int WhereX();
int WhereY();

// ---- Keyboard and beep ----
// Writes the message (when not empty) at the cursor, waits for a key and reads it, then reads
// every further waiting key; an extended key is always read whole.
void WaitAnyKey(std::string_view message = {});
void SetBeep(int frequency_hz, int count, int duration_ms);
// The warning beep: count tones (count 0 is silent). It never holds the program: the tones are
// sent at once, and the terminal sounds one bell for tones that come faster than it can sound
// them.
void Beep();

// ---- Hot keys ----
using HotKeyProc = void (*)();
constexpr int kFirstHotKey = platform::scan::kF1;
constexpr int kLastHotKey = platform::scan::kAltF10;
// Stores the handler for a scan code in 59-113 (nullptr empties the slot); others are ignored.
void SetHotKey(int scan_code, HotKeyProc handler);
// The handler of a scan code, nullptr when none or out of range.
HotKeyProc HotKey(int scan_code);

// ---- Files ----
bool FileExists(std::string_view name);

}  // namespace screen
