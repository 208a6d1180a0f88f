// The record chooser: the records of the current work area as a scrolling list in a framed box,
// one line per record in the order of the controlling index, with a highlight bar to move, a
// search box that jumps to the nearest key, and Enter to pick a record.
//
// Keys are read one byte at a time, so an extended key's leading 0 does nothing and its scan code
// acts as the character of the same code: the capital letters H, K, M, P, I, Q, G and O work as
// Up, Left, Right, Down, PgUp, PgDn, Home and End, and a scan code that is a lower-case letter
// (Ctrl+Left is "s") opens the search box like that letter.
//
// The list reads only the records it shows: every movement steps through the index from the
// current record, so the chooser stays as quick on a large table as on a small one.
//
// Invariants: nothing survives a call; the screen region from column 5, row 5 to column 80,
// row 25 and the colours are restored on return; the caller positions the table before the call
// (the record shown first is the current one) and finds the table on the chosen record after
// Enter, wherever the list left it after Esc.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dialogs {

// The display line of the current record of the current work area.
using LineMaker = std::string (*)();

// The list inside columns x1 to x2 - 1 of rows y1 to y2 (the frame two columns and one row
// outside it, the hint as its title). Returns the whole record number of the chosen record, or
// 0 when the user left with Esc. The table must hold records.
int32_t ChooseRecord(int x1, int y1, int x2, int y2, std::string_view hint, LineMaker line_maker);

// A list over the first records of the controlling order only, lines in colours of their own,
// a search of its own and keys of its own that end it. Every part but the line maker may be left
// out, which gives ChooseRecord's list.
struct ChooserList {
  LineMaker line_maker = nullptr;
  // True for the records the list holds. They come first in the order; the first record for
  // which it is false stands for the end of the list, as the end of file does.
  bool (*in_list)() = nullptr;
  // Stands on the list's last record (used with in_list, for End and PgDn).
  void (*last)() = nullptr;
  // The attribute of the current record's line, or 0 for the list's own colours; the highlight
  // bar keeps its colours.
  uint8_t (*line_attr)() = nullptr;
  // The search box's jump for its text (upper-cased); the default is the nearest key.
  void (*seek)(const std::string& text) = nullptr;
  // Characters besides Enter and Esc that end the list (an extended key by its scan code).
  std::string_view end_keys;
};
struct ChooserResult {
  int32_t record = 0;  // the record the list stood on; 0 after Esc
  uint8_t key = 0;     // 13 Enter, 27 Esc, or one of end_keys
};
// The list must hold a record; the table stands on the first record shown.
ChooserResult ChooseFrom(int x1, int y1, int x2, int y2, std::string_view hint,
                         const ChooserList& list);

}  // namespace dialogs
