// The catalogue's duplicate rule: two books are the same when their ISBN fields have the same
// IsbnKey (schema/isbn.h), or when they have the same author-and-title form
// (schema/matching.h). Books marked deleted count; a book with an empty ISBN field, or a title
// that folds to nothing, matches nothing by that part of the rule.
//
// FindDuplicate asks the rule about one book before it is written, through the book table's
// look-up indexes (FOI.IND and FON.IND, schema/index_files.h): it reads only the books whose
// index keys begin as the book's would, and moves nothing (the table's record, record buffer and
// controlling order stay). A candidate is read from the file to tell apart forms longer than
// the indexes' look-up columns, and to report its author and title.
//
// The want list is matched by the same author-and-title rule (MatchingWants), read straight
// from the want table without moving it: the list is short beside the books.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "schema/records.h"

namespace schema {

// Where the fields the rule reads stand in a FO.DBF or WANT.DBF file record.
struct RuleFields {
  size_t author = 0;
  size_t title = 0;
  size_t isbn = 0;  // 0 for the want list, which has no ISBN field
  size_t author_width = 0;
  size_t title_width = 0;
  size_t isbn_width = 0;
};
RuleFields BookRuleFields();
RuleFields WantRuleFields();

// A field's text in a file record, its trailing blanks removed.
std::string_view FieldText(std::string_view record, size_t offset, size_t width);

struct Duplicate {
  int32_t record = 0;  // 0: no other book is the same
  bool deleted = false;
  std::string author;  // without trailing blanks
  std::string title;
};

// With the book table current and its indexes open: the book, other than record self (0 for
// none), that the rule finds for book, asking the ISBN part (with by_isbn) before the
// author-and-title part (with by_author_title); of several, the lowest record number.
Duplicate FindDuplicate(const BookRecord& book, int32_t self, bool by_isbn, bool by_author_title);

// With the want table current: the record numbers of the wants not marked deleted whose author
// and title are the book's by the rule, in record order.
std::vector<int32_t> MatchingWants(std::string_view author, std::string_view title);

}  // namespace schema
