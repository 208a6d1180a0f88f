// One row of an exported file turned into a Book by the mapping of its header.
//
// The converter is made once for a file and then given the rows one after the other; it writes
// into a Book the caller reuses, so a row costs no allocation once the buffers have grown. It
// counts what the summary of an import reports: the dates and amounts it did not understand and
// the notes that did not fit.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "layouts/book.h"
#include "layouts/mapping.h"
#include "layouts/values.h"

namespace layouts {

struct Options {
  DateFormat country;       // how the country writes a date (spreadsheets only)
  char decimal_sign = '.';  // the country's decimal sign
  bool all_books = false;   // wants go to the catalogue like the other books
};

struct Counts {
  size_t dates_not_understood = 0;    // left empty
  size_t numbers_not_understood = 0;  // left empty
  size_t rows_notes_cut = 0;          // rows whose notes did not fit the six lines
  size_t note_words_cut = 0;          // the words that did not fit
  size_t note_chars_cut = 0;          // and their characters
};

class Converter {
 public:
  Converter(const Mapping& mapping, const Options& options);

  // The book of one row (values in UTF-8, by the header's columns; missing ones are blank).
  void Convert(const std::vector<std::string>& row, Book& book);

  const Counts& counts() const { return counts_; }

 private:
  void Read(const Column& column, std::string_view value, Book& book);
  void Offer(Field field, uint8_t rank, std::string_view text, Book& book);
  bool Wants(Field field, uint8_t rank) const;
  void OfferDate(const Column& column, std::string_view value, Book& book);
  void OfferNumber(const Column& column, std::string_view value, Book& book);
  void Authors(const Column& column, std::string_view value, Book& book);
  void IsbnList(std::string_view value, Book& book);
  void Publication(const Column& column, std::string_view value, Book& book);
  void Shelves(const Column& column, std::string_view value, Book& book);
  void JoinNames(Book& book);
  void Notes(const std::vector<std::string>& row, Book& book);
  void Finish(Book& book);

  Mapping mapping_;
  Options options_;
  Counts counts_;
  std::array<uint8_t, kFieldCount> rank_{};  // the rank of the value each field holds
  std::array<bool, kFieldCount> bad_{};      // a date or amount of the field not understood
  bool want_ = false;
  std::string_view first_name_, last_name_;
  std::string value_;  // the value being built
  std::string notes_;  // the row's notes before wrapping
  std::array<std::string, kNoteLines> wrapped_;
};

}  // namespace layouts
