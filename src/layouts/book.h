// A book as an import reads it from one row of an exported file: a value for each field of the
// book table FO.DBF, in UTF-8 and not yet cut to the field's width (the import converts texts to
// code page 437 and cuts them, as it does for every file it reads).
//
// Invariants: a text field's value is trimmed and holds no line break; a date or a number is
// either understood, blank, or not understood (never a guess); `blank` is set when no mapped
// value of the row held anything, and such a row is no book.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace layouts {

// The fields of FO.DBF in the table's order, then the targets that are not one field.
enum class Field : uint8_t {
  kAuthor,
  kCoauthor,
  kTitle,
  kSubject,
  kEdition,
  kPublisher,
  kYear,
  kCity,
  kSource,
  kCondition,
  kCost,
  kValue,
  kBuyDate,
  kValueDate,
  kReference,
  kLocation,
  kLoanedTo,
  kKey1,  // the first definable field, the ISBN unless the user named it otherwise
  kKey2,  // the second definable field, the media type unless named otherwise
  kNote1,
  kNote2,
  kNote3,
  kNote4,
  kNote5,
  kNote6,
  kMark,
  kNotes,  // the six note lines as one text, wrapped at word boundaries
  kWant,   // no field: says whether the row belongs on the want list
  kNone,   // the column is ignored
};
constexpr size_t kFieldCount = 26;  // AUTHOR .. MARK
constexpr size_t kNoteLines = 6;
constexpr size_t kNoteWidth = 70;

// "AUTHOR" .. "MARK", "NOTES" for the note lines, "ignored", "want list".
std::string_view FieldName(Field field);
// The field of a name as FieldName gives it (any letter case; "ignore" for kNone); nullopt for a
// name that is none of them.
std::optional<Field> FieldNamed(std::string_view name);

enum class Status : uint8_t { kBlank, kUnderstood, kNotUnderstood };

struct Date {
  Status status = Status::kBlank;
  int year = 0, month = 0, day = 0;  // a real calendar date when understood
};

struct Number {
  Status status = Status::kBlank;
  double value = 0;
};

struct Book {
  // The texts of the character fields, indexed by Field (the date, number and logical fields'
  // entries stay empty).
  std::array<std::string, kFieldCount> text;
  Date buy_date, value_date;
  Number cost, value;
  bool mark = false;
  bool to_want = false;    // the row goes to the want list
  bool blank = true;       // every mapped value of the row was blank: skip the row
  int note_words_cut = 0;  // words of the notes that did not fit the six lines

  std::string& Text(Field field) { return text[static_cast<size_t>(field)]; }
  const std::string& Text(Field field) const { return text[static_cast<size_t>(field)]; }
};

}  // namespace layouts
