// Where each column of an exported file goes: to a field of FO.DBF (read by the column's rule),
// to the want list, or nowhere. The mapping is decided once from the header row and then applied
// to every row by position.
//
// A layout maps the columns its service writes; a spreadsheet's columns are matched by the field
// names themselves and the common names other programs give them. Overrides ("Column=FIELD",
// "Column=ignore") replace single columns for any layout. Some fields take the first value that
// is not blank from several columns in a fixed order of preference (ranks); other than that one
// column feeds one field, and a second column for a field already taken is ignored and reported.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "layouts/book.h"
#include "layouts/layout.h"

namespace layouts {

// How a column's value is read.
enum class Rule : uint8_t {
  kText,         // the text as it stands
  kName,         // a person: "First Last" turned "Last, First"
  kNames,        // people, each turned, joined with "; "
  kAuthors,      // people: the first to AUTHOR, the others to COAUTHOR
  kFirstName,    // given names, joined with the family name of kLastName to AUTHOR
  kLastName,     // a family name
  kIsbn,         // an ISBN, unwrapped from ="..." or [...]
  kIsbnList,     // a list of ISBNs: its ISBN-13 first, then the column ISBN, then its first one
  kIdentifiers,  // "scheme:value" pairs, of which "isbn:" is taken
  kYear,         // the year of a date or a text
  kDate,         // a date
  kNumber,       // an amount
  kMark,         // a logical value, true from T or Y
  kShelves,      // shelf names, without the reading-status shelves
  kPublication,  // "Publisher (Year), more": the publisher, and a year after the year columns
  kNotes,        // plain text to the note lines
  kHtmlNotes,    // HTML to the note lines
  kToReadShelf,  // a want when it is "to-read"
  kWishlist,     // a want when it holds "Wishlist"
};

struct Column {
  Field field = Field::kNone;
  Rule rule = Rule::kText;
  uint8_t rank = 0;         // of the columns for one field the lowest rank with a value wins
  char list_separator = 0;  // between the names of kNames and kAuthors
};

struct Override {
  std::string column;  // as the header names it, any letter case
  Field field = Field::kNone;
};

struct Overrides {
  std::vector<Override> list;
  std::string error;  // why the text was not understood; empty when it was
};

// The overrides of an option's text "Column=FIELD,Other=ignore" (FIELD as FieldNamed takes it;
// NOTES for the note lines).
Overrides ParseOverrides(std::string_view text);

struct Mapping {
  Layout layout = Layout::kGeneric;
  std::vector<Column> columns;       // one for each column of the header
  std::vector<size_t> note_columns;  // the columns going to the note lines, in the order joined
  std::vector<size_t> duplicates;    // columns ignored because an earlier one took their field
  std::string error;  // "no column matches a field", or an override's column that is missing
};

Mapping MapColumns(const std::vector<std::string>& header, Layout layout,
                   const std::vector<Override>& overrides = {});

// Where a column is shown going: "AUTHOR", "AUTHOR, COAUTHOR", "PUBLISHER, YEAR", "NOTE1-NOTE6",
// "want list" or "ignored".
std::string TargetText(const Column& column);

}  // namespace layouts
