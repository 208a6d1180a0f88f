// A book read from an exported file as the catalogue stores it, and the keys that tell whether
// two stored books are one.
//
// The texts of a layouts::Book (UTF-8) become code page 437 as typed text does (a letter with a
// mark the code page lacks as its base letter, any other character without a form as "?"), are
// trimmed and cut to their field's width; TITLE is stored in capitals, as the book form and the
// want form store it. A date becomes the record's date text (the table's D form once written), an
// amount a Real48 when it fits its N field as the table writes it; a date or amount that is not
// understood, or too large for its field, is left empty and counted with its row.
//
// Keys are made from the stored form, so a book compares equal to the same book read back from
// the table: the ISBN key is the ISBN-13 of a valid ISBN (either form) as a number, the author
// and title key a 64-bit hash of layouts::AuthorTitleKey. 0 is no key and matches nothing.
//
// Invariants: every text a record receives fits its field and is blank-padded to its full width;
// a date is empty or a real calendar day; nothing here touches a table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "layouts/book.h"
#include "schema/records.h"

namespace companions {

// Values of one field left empty: how many, and the rows of the first kShownRows.
struct Misses {
  static constexpr size_t kShownRows = 3;
  size_t count = 0;
  std::vector<size_t> rows;
  void Add(size_t row);
};

struct StoreCounts {
  size_t cut = 0;       // texts cut to their field's width
  size_t folded = 0;    // letters stored without a mark code page 437 lacks
  size_t replaced = 0;  // characters without a code page 437 form, stored as "?"
  // By field (layouts::Field): dates and amounts not understood, amounts too large.
  std::array<Misses, layouts::kFieldCount> not_understood;
  std::array<Misses, layouts::kFieldCount> too_large;
};

// Converts books one after the other. What one conversion changed is counted into counts() only
// when the caller keeps the book (Keep), so that a book left out is not reported on.
class Store {
 public:
  // The record of a book; row is its row in the file (the header is row 1), for the counts.
  void Book(const layouts::Book& book, size_t row, schema::BookRecord& record);
  // The want-list record of a book: its author and title, and the note.
  void Want(const layouts::Book& book, std::string_view note, schema::WantRecord& record);
  // Counts what the last conversion changed.
  void Keep();

  const StoreCounts& counts() const { return counts_; }

 private:
  // The stored form of a text for a field of width characters; valid until the next call.
  std::string_view Convert(std::string_view utf8, size_t width, bool capitals);
  void Date(const layouts::Date& date, layouts::Field field, size_t row, base::PString<10>& out);
  void Amount(const layouts::Number& number, layouts::Field field, size_t row, base::Real48& out);

  // What the last conversion changed; a miss is the field and its row.
  struct Pending {
    size_t cut = 0, folded = 0, replaced = 0;
    std::vector<std::pair<layouts::Field, size_t>> not_understood, too_large;
  };
  void Start();

  StoreCounts counts_;
  Pending last_;
  std::string cp437_;
};

// The lines a dry run shows for a record: "AUTHOR      Quillfeather, Mara", one for each field
// that holds something, in UTF-8.
std::vector<std::string> ShownFields(const schema::BookRecord& record);
std::vector<std::string> ShownFields(const schema::WantRecord& record);

// Makes the keys of stored texts (code page 437, blank-padded or not), reusing its buffers.
class KeyMaker {
 public:
  uint64_t Isbn(std::string_view key1);
  uint64_t AuthorTitle(std::string_view author, std::string_view title);

 private:
  std::string author_, title_, key_;
};

}  // namespace companions
