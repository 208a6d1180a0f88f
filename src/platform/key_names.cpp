// The names of the extended keys, by scan code, and the Alt+letter codes.
#include <array>

#include "platform/keys.h"

namespace platform {
namespace {

using NameTable = std::array<std::string_view, 256>;

// Builds the lookup table with the scan code itself as the index, so a lookup needs no search. The
// names are views of string literals, which live as long as the program does.
constexpr NameTable MakeNames() {
  // The braces make every slot an empty view first. Codes that no entry fills therefore read back
  // as an empty name rather than an unset one.
  NameTable names{};
  struct Entry {
    uint8_t code;
    std::string_view name;
  };
  // The order of the entries is free, since each one is placed by its code. A code listed twice
  // would compile, and the later entry would replace the earlier one.
  constexpr Entry kEntries[] = {
      {scan::kCtrlAt, "Ctrl+@"},
      {scan::kShiftTab, "Shift+Tab"},
      {scan::kAltQ, "Alt+Q"},
      {scan::kAltW, "Alt+W"},
      {scan::kAltE, "Alt+E"},
      {scan::kAltR, "Alt+R"},
      {scan::kAltT, "Alt+T"},
      {scan::kAltY, "Alt+Y"},
      {scan::kAltU, "Alt+U"},
      {scan::kAltI, "Alt+I"},
      {scan::kAltO, "Alt+O"},
      {scan::kAltP, "Alt+P"},
      {scan::kAltA, "Alt+A"},
      {scan::kAltS, "Alt+S"},
      {scan::kAltD, "Alt+D"},
      {scan::kAltF, "Alt+F"},
      {scan::kAltG, "Alt+G"},
      {scan::kAltH, "Alt+H"},
      {scan::kAltJ, "Alt+J"},
      {scan::kAltK, "Alt+K"},
      {scan::kAltL, "Alt+L"},
      {scan::kAltZ, "Alt+Z"},
      {scan::kAltX, "Alt+X"},
      {scan::kAltC, "Alt+C"},
      {scan::kAltV, "Alt+V"},
      {scan::kAltB, "Alt+B"},
      {scan::kAltN, "Alt+N"},
      {scan::kAltM, "Alt+M"},
      {scan::kF1, "F1"},
      {scan::kF2, "F2"},
      {scan::kF3, "F3"},
      {scan::kF4, "F4"},
      {scan::kF5, "F5"},
      {scan::kF6, "F6"},
      {scan::kF7, "F7"},
      {scan::kF8, "F8"},
      {scan::kF9, "F9"},
      {scan::kF10, "F10"},
      {scan::kHome, "Home"},
      {scan::kUp, "Up"},
      {scan::kPgUp, "PgUp"},
      {scan::kLeft, "Left"},
      {scan::kRight, "Right"},
      {scan::kEnd, "End"},
      {scan::kDown, "Down"},
      {scan::kPgDn, "PgDn"},
      {scan::kIns, "Ins"},
      {scan::kDel, "Del"},
      {scan::kShiftF1, "Shift+F1"},
      {scan::kShiftF2, "Shift+F2"},
      {scan::kShiftF3, "Shift+F3"},
      {scan::kShiftF4, "Shift+F4"},
      {scan::kShiftF5, "Shift+F5"},
      {scan::kShiftF6, "Shift+F6"},
      {scan::kShiftF7, "Shift+F7"},
      {scan::kShiftF8, "Shift+F8"},
      {scan::kShiftF9, "Shift+F9"},
      {scan::kShiftF10, "Shift+F10"},
      {scan::kCtrlF1, "Ctrl+F1"},
      {scan::kCtrlF2, "Ctrl+F2"},
      {scan::kCtrlF3, "Ctrl+F3"},
      {scan::kCtrlF4, "Ctrl+F4"},
      {scan::kCtrlF5, "Ctrl+F5"},
      {scan::kCtrlF6, "Ctrl+F6"},
      {scan::kCtrlF7, "Ctrl+F7"},
      {scan::kCtrlF8, "Ctrl+F8"},
      {scan::kCtrlF9, "Ctrl+F9"},
      {scan::kCtrlF10, "Ctrl+F10"},
      {scan::kAltF1, "Alt+F1"},
      {scan::kAltF2, "Alt+F2"},
      {scan::kAltF3, "Alt+F3"},
      {scan::kAltF4, "Alt+F4"},
      {scan::kAltF5, "Alt+F5"},
      {scan::kAltF6, "Alt+F6"},
      {scan::kAltF7, "Alt+F7"},
      {scan::kAltF8, "Alt+F8"},
      {scan::kAltF9, "Alt+F9"},
      {scan::kAltF10, "Alt+F10"},
      {scan::kCtrlLeft, "Ctrl+Left"},
      {scan::kCtrlRight, "Ctrl+Right"},
      {scan::kCtrlEnd, "Ctrl+End"},
      {scan::kCtrlPgDn, "Ctrl+PgDn"},
      {scan::kCtrlHome, "Ctrl+Home"},
      {scan::kCtrlPgUp, "Ctrl+PgUp"},
      {scan::kF11, "F11"},
      {scan::kF12, "F12"},
      {scan::kShiftF11, "Shift+F11"},
      {scan::kShiftF12, "Shift+F12"},
      {scan::kCtrlF11, "Ctrl+F11"},
      {scan::kCtrlF12, "Ctrl+F12"},
      {scan::kAltF11, "Alt+F11"},
      {scan::kAltF12, "Alt+F12"},
      {scan::kCtrlUp, "Ctrl+Up"},
      {scan::kCtrlDown, "Ctrl+Down"},
      {scan::kCtrlIns, "Ctrl+Ins"},
      {scan::kCtrlDel, "Ctrl+Del"},
      {scan::kAltHome, "Alt+Home"},
      {scan::kAltUp, "Alt+Up"},
      {scan::kAltPgUp, "Alt+PgUp"},
      {scan::kAltLeft, "Alt+Left"},
      {scan::kAltRight, "Alt+Right"},
      {scan::kAltEnd, "Alt+End"},
      {scan::kAltDown, "Alt+Down"},
      {scan::kAltPgDn, "Alt+PgDn"},
      {scan::kAltIns, "Alt+Ins"},
      {scan::kAltDel, "Alt+Del"},
  };
  // For example, kF1 is 59, so "F1" lands in names[59].
  for (const Entry& entry : kEntries) names[entry.code] = entry.name;
  return names;
}

// Being constexpr, the table is computed at compile time and is ready before any code runs.
constexpr NameTable kNames = MakeNames();

// The letters of the PC keyboard's three letter rows, each row's first scan code.
struct LetterRow {
  // The position of a letter counts keys from the left end of its row, so the order here must
  // follow consecutive scan codes. Upper case only.
  std::string_view letters;
  uint8_t first_scan;
};
// The rows cover codes 16-25, 30-38 and 44-50. The gaps between them are why one base code for all
// letters would not do.
constexpr LetterRow kLetterRows[] = {
    {"QWERTYUIOP", scan::kAltQ}, {"ASDFGHJKL", scan::kAltA}, {"ZXCVBNM", scan::kAltZ}};

}  // namespace

// Adds the letter's position in its row to the row's first code: 'd' becomes 'D', found at
// position 2 of the second row, giving 30 + 2 = 32, which is kAltD.
uint8_t scan::AltLetter(uint8_t letter) {
  // Only ASCII a-z is folded. Digits, punctuation and bytes above 0x7F go through unchanged and
  // match no row.
  if (letter >= 'a' && letter <= 'z') letter = static_cast<uint8_t>(letter - 'a' + 'A');
  for (const LetterRow& row : kLetterRows) {
    size_t at = row.letters.find(static_cast<char>(letter));
    if (at != std::string_view::npos) return static_cast<uint8_t>(row.first_scan + at);
  }
  // Zero can stand for "no letter" because the lowest code a row yields is 16. EscKey relies on
  // this to tell Alt+letter from a lone Esc.
  return 0;
}

// A uint8_t cannot exceed 255 and the table has 256 slots, so no range check is needed. Shrinking
// the table or widening the parameter would call for one.
std::string_view KeyName(uint8_t scan_code) {
  return kNames[scan_code];
}

}  // namespace platform
