// The checks the book form makes before and after it writes a book:
//
//   the ISBN check digit   a VALID procedure on the ISBN field, while the first definable
//                          label is ISBN: a value of the shape of an ISBN-10 or ISBN-13 with a
//                          wrong check digit asks "ISBN check digit should be 7. Keep as
//                          typed? [y/n]"; N (or Esc) keeps the cursor in the field
//   the duplicate warning  before Add writes, and Edit when AUTHOR, TITLE or the ISBN field
//                          changed (asking the rule's part of what changed): another book the
//                          same by the rule of schema/duplicates.h asks "Already in the catalogue:
//                          TITLE by AUTHOR (Item # N). Save anyway? [y/n]", with ", marked deleted"
//                          after the number for a book marked deleted; only Y saves
//   the want-list match    after Add wrote: for each want with the book's author and title,
//                          "On your want list: TITLE. Remove it from the want list? [y/n]";
//                          Y deletes the want as F8 does
//
// Where nothing is found nothing is shown, so the form works exactly as without the checks.
// The questions are message boxes that wait for Y, N or Esc, on one line where they fit in 70
// columns, else with the question on a line of its own under the statement (broken at blanks).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "schema/records.h"

namespace app {

// True while the first definable label is ISBN, so that KEY1 holds ISBNs.
bool IsbnField();

// The VALID procedure of the ISBN field.
void IsbnCheckDigitValid();

// True when copy may be written: no other book is the same, or the user answered Y to the
// warning. For Add (before null) the whole rule is asked; for an edit of record self only the
// parts whose fields changed from before: the ISBN when KEY1 changed, the author and title when
// AUTHOR or TITLE did. An edit that changed none of them asks nothing.
bool DuplicateAccepted(const schema::BookRecord& copy, const schema::BookRecord* before,
                       int32_t self);

// After Add: offers to remove each want the book matches. Leaves the book table current.
void OfferWantRemoval(const schema::BookRecord& book);

// A text as message box lines of at most width characters, broken at blanks (";" between
// lines); a word longer than the width is broken where the width ends.
std::string BoxLines(std::string_view text, size_t width);

}  // namespace app
