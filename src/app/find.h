// The commands that decide which books the user sees and in which sequence: Order (one of the
// five indexes of the book table), Find (the first book whose key starts with a text), Limit
// (only books whose field of the current order contains a text) and Search (a text in any field
// of any book, match by match).
//
//   OrderName   order  field        OrderName   order  field
//   Author      1      AUTHOR       Date        4      BUY_DATE
//   Subject     2      SUBJECT      Loaned To   5      LOANED_TO
//   Title       3      TITLE
//
// Invariants: a limit stays until the next Limit or Order; Order always lifts it. Going back to a
// remembered record never goes outside 1 to RecCount, and a move that leaves no visible book
// while the table holds books lifts the limit (LiftLimitWhenNothingShows).
#pragma once

#include <cstdint>

#include "schema/records.h"

namespace app {

void ChangeOrder();
void FindBook();
void LimitBooks();
void SearchBooks();

// The record filter of Limit: FilterValue occurs in the upper-cased field of the current order.
bool FilterMatch();
// The same test on any book record.
bool LimitShows(const schema::BookRecord& book);
// True while a limit is in force on the book table (area 1), whichever area is current.
bool LimitInForce();
// The found procedure of Search: shows the match and asks whether to go on.
void SearchFound();

// GO to a remembered record, unless the number lies outside 1 to RecCount.
void ReturnToRecord(int32_t record);
// When the book table is at end of file while it holds books (no book passes the limit): the
// notice "No books match the filter value.", the limit lifted and the first book current.
void LiftLimitWhenNothingShows();

}  // namespace app
