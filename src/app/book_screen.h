// The book screen: one book in labelled entry fields inside the frame the main loop draws, with
// the header row above it. Display mode shows the current book, edit mode changes it, add mode
// takes a new one. Every mode works on EditCopy, never on the record buffer: edit and add write
// back only when the form was finished without cancelling and the copy differs in some byte.
//
// Layout (columns and rows from 1; each entry field follows its label directly):
//   row 1   header: "DELETED" or 7 blanks at 13, the title at 28, today's date at 65
//   row 2   "[ Item # n of m ]════" at 30, on the frame's top edge
//   rows 3-14  the fields of kBookFields
//   row 15  "╠", 76 "═", "╣" from column 2 (joins the frame into a separator); a book out on a
//           loan with a due date shows it there at the right (app/lending.h)
//   row 16  "NOTES:" at 4;  rows 17-22  NOTE1-NOTE6, 70 wide, at 4
#pragma once

#include <string>

namespace app {

enum class BookMode { kAdd = 0, kEdit = 1, kDisplay = 2 };

inline constexpr int kItemLineCol = 30;
inline constexpr int kHeaderTitleCol = 28;
inline constexpr int kHeaderDateCol = 65;
inline constexpr int kDeletedCol = 13;
inline constexpr const char* kHeaderTitle = "Folianta II - ORVA v2.1";

// The text of the item line for a record number and count.
std::string ItemLine(int record, int count);
// A definable label as the screen shows it: upper-cased, trimmed at both ends, then ": ".
std::string ScreenLabel(const std::string& label);

// The shape of the book form's entry field with that number (1-based, in form order): its width
// on the screen and whether its picture takes digits only. Width 0 for a number outside the form.
struct BookEntry {
  int width = 0;
  bool digits_only = false;
};
BookEntry BookFormEntry(int number);

// True while the add form runs: its book is not in the table yet.
bool AddFormRunning();

// Draws the header row (blanking all of row 1 the first time).
void BookHeader();
void BookScreen(BookMode mode);

}  // namespace app
