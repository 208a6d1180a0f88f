// Data-entry forms: say/get fields bound to program variables, their pictures, ranges and
// checks, the get levels and the editing loop.
//
// A form is built on the current get level: SayGet declares a field (a say text followed by an
// entry field bound to a variable), PICTURE / SetRange / SetRequired / SetClearOnFirstKey /
// SetValidProc / SetWhenProc refine the field declared last, and ReadGets lets the user edit
// the fields until the form is left, then discards them. The exit code tells how it was left:
//    0  the last field was left forward (Enter, Down, Tab, Right or typing past its end), Ctrl+End
//    1  Ctrl+Q
//    2  Esc (only while the Esc flag is on)
//   -1  PgDn
//   -2  PgUp, or Up, Shift+Tab or Left at the start of the first field
// Hot-key handlers (screen::SetHotKey), WHEN and VALID procedures run inside a nested get level
// with the field published through CurrentGetType / CurrentGetNumber / CurrentGetText, so they
// may run forms of their own.
//
// Field types (the codes are part of the interface, shared with the browser's definitions):
//    1 logical (bool)        2 byte (uint8_t)      3 character (char)     4 date (text)
//    5 time (text)           6 real (Real48/double; option = decimals)   7 string (text)
//    8 word (uint16_t)       9 integer (int16_t)  10 short integer (int8_t)
//   11 long integer (int32_t)   12 memo (not available: kInvalidParameter)   13 read-only text
// Whole-number types take any integer variable, reals a Real48 or a double, text types a
// PString<N> or a std::string. A string field narrower than its variable edits the first
// `width` characters and keeps the rest of the variable as it was; every text stored is cut to
// the variable's capacity. A real whose value does not fit its width with its decimals cannot
// be left (warning beep) instead of storing the asterisks it would show.
//
// Invariants: level 1 exists from Start() on; at most 6 levels of at most 128 fields; the exit
// code, last key and current-get items keep their last values after a form ends (except that a
// form run inside another form's handler gives the outer form's items back when it ends).
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

#include "forms/var.h"

namespace forms {

// Field type codes.
constexpr uint8_t kUndefined = 0;
constexpr uint8_t kLogical = 1;
constexpr uint8_t kByte = 2;
constexpr uint8_t kChar = 3;
constexpr uint8_t kDate = 4;
constexpr uint8_t kTime = 5;
constexpr uint8_t kReal = 6;
constexpr uint8_t kString = 7;
constexpr uint8_t kWord = 8;
constexpr uint8_t kInteger = 9;
constexpr uint8_t kShortInt = 10;
constexpr uint8_t kLongInt = 11;
constexpr uint8_t kMemo = 12;
constexpr uint8_t kReadOnly = 13;

constexpr int kMaxLevels = 6;
constexpr int kMaxGets = 128;

using Proc = void (*)();

// Starts the module (idempotent): level 1, active-get colour off, the country settings applied
// (SetCountry with the country's format code), the table engine told where to leave its last
// key, and the exit procedure that discards every level and gives the cursor back.
void Start();
// Back to the start state (one empty level, flags off, country code 0 letters), for tests
// (platform::ResetAll).
void Reset();

// ---- Declaring ----
// Declares a field on the current level at (col, row) under the coordinate convention. Width 0
// takes the type's default. Writes the say text and the value in the say colour and leaves the
// cursor two columns right of the field. The 129th field only writes "Too many GETs".
void SayGet(int col, int row, std::string_view say, Var var, uint8_t type, int width,
            uint8_t option);
// Each of these applies to the field declared last on the current level; none without one.
void PICTURE(std::string_view picture);
void SetRange(std::string_view low, std::string_view high);
void SetRequired();
void SetClearOnFirstKey();
void SetValidProc(Proc proc);
void SetWhenProc(Proc proc);

// ---- Reading ----
// Runs the editing loop over the fields of the current level, then discards them.
void ReadGets();
// Discards the fields of the current level without reading them; the screen stays.
void ClearGets();
// Opens a level above the current one (kInvalidParameter beyond 6 levels) and closes it again.
void BeginNestedGets();
void EndNestedGets();
int CurrentLevel();  // 1 to 6
int GetCount();      // fields declared on the current level

// ---- Form state ----
int ExitCode();
// The key last read by the editing loop: a character as read (Tab 9), an extended key as its
// translated code (scan code for 59-113, 0 when it has none). The browser and the table
// engine's interruptible operations store their keys here too.
uint8_t LastKey();
void SetLastKey(uint8_t key);
// The Esc flag: while on, Esc ends a form with exit code 2. EnableEscape switches it on (and
// the table engine's Esc handling); the browser saves, clears and restores it.
void EnableEscape();
void SetEscapeEnabled(bool on);
bool EscapeEnabled();
// Keys that end a form at once with exit code -1, the text stored unchecked (an extended key
// counts as 128 + scan code). Empty unless someone adds to it; the browser saves and empties it.
std::bitset<256>& ExitKeys();
// Left and right delimiters drawn around the fields declared from now on (empty by default).
void SetDelimiters(std::string_view left, std::string_view right);
std::string LeftDelimiter();
std::string RightDelimiter();
// Range messages on the message row (on by default).
void SetRangeMessages(bool on);

// ---- Published field (for hot-key handlers, WHEN and VALID procedures) ----
// True while ReadGets runs (at any level): a handler runs inside a form.
bool InForm();
uint8_t CurrentGetType();
int CurrentGetNumber();
// The text of the field being edited; a handler may replace it (an emptied text becomes spaces
// of the field's width; a longer one is cut to the variable's capacity).
std::string& CurrentGetText();
// The answer of a VALID procedure: set before it runs; clearing it keeps the cursor in the field.
bool ValidFlag();
void SetValidFlag(bool valid);

// ---- Country ----
// Applies a language code 0-6 (others count as 0): date order, decimal and thousands
// separators, the logical letters; code 1 changes only the date order.
void SetCountry(int code);
// 0 false display letter, 1 true display letter, 2 decimal separator, 3 thousands separator.
char CountrySetting(int i);

}  // namespace forms
