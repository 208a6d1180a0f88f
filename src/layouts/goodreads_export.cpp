/*
 * Turns one book into the text cells of a Goodreads export row and supplies the header names those
 * cells stand under. GoodreadsRow fills the cells by GoodreadsColumn index, sending names through
 * AppendFirstLast, note lines through AppendHtml, the ISBN through isbn::Key and Quoted, and the
 * buy date through Slashed. The row vector belongs to the caller and can be passed again for the
 * next book, since its cells are emptied before they are filled.
 */
#include "layouts/goodreads_export.h"

#include <cstdio>
#include <string_view>

#include "layouts/isbn.h"
#include "layouts/text.h"

namespace layouts {
namespace {

// The values are cell indexes into a row, so their order must match the strings of GoodreadsHeader
// one for one. kColumns stays last, because its value is the width GoodreadsRow gives a row.
enum GoodreadsColumn {
  kBookId,
  kTitle,
  kAuthorColumn,
  kAuthorLf,
  kAdditionalAuthors,
  kIsbn,
  kIsbn13,
  kMyRating,
  kAverageRating,
  kPublisherColumn,
  kBinding,
  kNumberOfPages,
  kYearPublished,
  kOriginalPublicationYear,
  kDateRead,
  kDateAdded,
  kBookshelves,
  kBookshelvesWithPositions,
  kExclusiveShelf,
  kMyReview,
  kSpoiler,
  kPrivateNotes,
  kReadCount,
  kOwnedCopies,
  kColumns,
};

// "Last, First" as "First Last"; "Last, First, Jr." as "First Last Jr."; a one-word name that a
// service stored twice ("Brom, Brom") once; a name without a comma as it is.
void AppendFirstLast(std::string_view name, std::string& out) {
  name = text::Trim(name);
  size_t comma = name.find(',');
  if (comma == std::string_view::npos) {
    out.append(name);
    return;
  }
  std::string_view last = text::Trim(name.substr(0, comma));
  std::string_view rest = name.substr(comma + 1);
  size_t second = rest.find(',');
  // Without a second comma, second is npos and substr takes all that is left.
  std::string_view first = text::Trim(rest.substr(0, second));
  std::string_view suffix =
      second == std::string_view::npos ? std::string_view() : text::Trim(rest.substr(second + 1));
  // An empty first name, as in "Plato,", also leaves the last name alone, with no blank before it.
  if (!first.empty() && first != last) {
    out.append(first);
    out += ' ';
  }
  out.append(last);
  if (!suffix.empty()) {
    out += ' ';
    out.append(suffix);
  }
}

// A text as HTML shows it.
void AppendHtml(std::string_view text, std::string& out) {
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
}

// The ISBN as the service writes it in a spreadsheet-safe form: ="...", or ="" for none.
std::string Quoted(std::string_view isbn) {
  return "=\"" + std::string(isbn) + "\"";
}

std::string Slashed(const Date& date) {
  // A date that was not understood gives an empty cell, not one of zeros.
  if (date.status != Status::kUnderstood) return {};
  char text[16];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d", date.year, date.month, date.day);
  return text;
}

}  // namespace

const std::vector<std::string>& GoodreadsHeader() {
  static const std::vector<std::string> header = {
      "Book Id",
      "Title",
      "Author",
      "Author l-f",
      "Additional Authors",
      "ISBN",
      "ISBN13",
      "My Rating",
      "Average Rating",
      "Publisher",
      "Binding",
      "Number of Pages",
      "Year Published",
      "Original Publication Year",
      "Date Read",
      "Date Added",
      "Bookshelves",
      "Bookshelves with positions",
      "Exclusive Shelf",
      "My Review",
      "Spoiler",
      "Private Notes",
      "Read Count",
      "Owned Copies",
  };
  return header;
}

void GoodreadsRow(const Book& book, std::vector<std::string>& row) {
  row.resize(kColumns);
  // The co-author and note cells are appended to, so text left from an earlier book would run into
  // this one. Cells not set below, such as Book Id and Number of Pages, stay empty.
  for (std::string& value : row) value.clear();
  row[kTitle] = book.Text(Field::kTitle);
  AppendFirstLast(book.Text(Field::kAuthor), row[kAuthorColumn]);
  row[kAuthorLf] = book.Text(Field::kAuthor);
  std::string_view coauthors = book.Text(Field::kCoauthor);
  while (!coauthors.empty()) {
    size_t end = coauthors.find(';');
    std::string_view name = text::Trim(coauthors.substr(0, end));
    // The rest moves past this name before the empty test; otherwise a blank name, as in "a;;b",
    // would loop for ever.
    coauthors = end == std::string_view::npos ? std::string_view() : coauthors.substr(end + 1);
    if (name.empty()) continue;
    if (!row[kAdditionalAuthors].empty()) row[kAdditionalAuthors] += ", ";
    AppendFirstLast(name, row[kAdditionalAuthors]);
  }
  // A text that is no valid ISBN gives an empty key; To10 then gives an empty text too, and both
  // cells become ="".
  std::string isbn13 = isbn::Key(book.Text(Field::kKey1));
  row[kIsbn] = Quoted(isbn::To10(isbn13));
  row[kIsbn13] = Quoted(isbn13);
  row[kMyRating] = "0";
  row[kAverageRating] = "0";
  row[kPublisherColumn] = book.Text(Field::kPublisher);
  row[kBinding] = book.Text(Field::kKey2);
  row[kYearPublished] = book.Text(Field::kYear);
  row[kDateAdded] = Slashed(book.buy_date);
  row[kBookshelves] = book.to_want ? "to-read" : book.Text(Field::kSubject);
  row[kExclusiveShelf] = book.to_want ? "to-read" : "read";
  for (size_t line = 0; line < kNoteLines; ++line) {
    // The note lines must be consecutive values of Field from kNote1 on, as the line number is
    // added to that index.
    const std::string& note = book.text[static_cast<size_t>(Field::kNote1) + line];
    if (note.empty()) continue;
    // The break is added outside AppendHtml, so its own brackets stay markup while a < in the note
    // becomes an entity.
    if (!row[kPrivateNotes].empty()) row[kPrivateNotes] += "<br/>";
    AppendHtml(note, row[kPrivateNotes]);
  }
  row[kReadCount] = book.to_want ? "0" : "1";
  row[kOwnedCopies] = book.to_want ? "0" : "1";
}

}  // namespace layouts
