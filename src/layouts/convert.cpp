/*
 * Turns one row of text cells into a Book by sending each non-blank cell through the rule of its
 * column. Several columns may compete for one field: they go through Wants and Offer, where the
 * lowest rank wins and, between equals, the first. Convert clears the per-row state, reads the
 * columns, and only then joins the split names, wraps the notes and settles the statuses, since
 * those steps depend on what all the columns left behind. The counts alone carry over from row to
 * row.
 */
#include "layouts/convert.h"

#include <algorithm>

#include "layouts/text.h"

namespace layouts {
namespace {

// Higher than the rank of a usable column, so the first non-empty offer takes the field; a column
// ranked 0xFF itself could never win.
constexpr uint8_t kNoRank = 0xFF;

size_t Index(Field field) {
  return static_cast<size_t>(field);
}

bool IsBreak(char c) {
  return c == '\r' || c == '\n' || c == '\t';
}

// A text value with each run of line breaks and tabs as one blank.
void AppendClean(std::string_view value, std::string& out) {
  size_t pos = 0;
  while (pos < value.size()) {
    size_t end = pos;
    while (end < value.size() && !IsBreak(value[end])) ++end;
    out.append(value, pos, end - pos);
    pos = end;
    while (pos < value.size() && IsBreak(value[pos])) ++pos;
    // The blank goes only between two pieces, so a run at the end of the value adds nothing: "a",
    // CR, LF, tab, "b" becomes "a b".
    if (pos > end && pos < value.size()) out += ' ';
  }
}

// Plain notes with CR LF and CR as line breaks.
void AppendPlainNotes(std::string_view value, std::string& out) {
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\r') {
      // A CR before an LF is dropped here and the LF is copied on the next turn, so the pair
      // yields one break; a CR without an LF becomes the break itself.
      out += value[i];
    } else if (i + 1 >= value.size() || value[i + 1] != '\n') {
      out += '\n';
    }
  }
}

// An ISBN as the services wrap it: ="0439023483" (="" for none), [2070291340], or bare.
std::string_view UnwrapIsbn(std::string_view value) {
  // The length test keeps the opening and closing quotes from being the same character. With =""
  // the length is 3 and the inner part 3 - 3 = 0 characters, an empty text that Offer ignores.
  if (value.size() >= 3 && value.substr(0, 2) == "=\"" && value.back() == '"') {
    value = value.substr(2, value.size() - 3);
  } else if (value.size() >= 2 && value.front() == '[' && value.back() == ']') {
    value = value.substr(1, value.size() - 2);
  }
  return text::Trim(value);
}

// The next item of a list separated by `separator`, trimmed; list moves past it.
std::string_view NextItem(std::string_view& list, char separator) {
  // Without a separator, find gives npos, so the item is the whole rest and the list becomes
  // empty, which ends the callers' loops. A trailing separator yields no extra empty item.
  size_t end = list.find(separator);
  std::string_view item = text::Trim(list.substr(0, end));
  list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
  return item;
}

// The digits of an ISBN as written, hyphens and blanks aside.
size_t DigitCount(std::string_view isbn) {
  // A check character X is not a digit, so a ten-character ISBN ending in X counts 9; only the
  // count 13 matters to IsbnList.
  size_t count = 0;
  for (char c : isbn) count += text::IsDigit(c);
  return count;
}

bool IsReadingShelf(std::string_view shelf) {
  return text::EqualsNoCase(shelf, "read") || text::EqualsNoCase(shelf, "to-read") ||
         text::EqualsNoCase(shelf, "currently-reading");
}

}  // namespace

Converter::Converter(const Mapping& mapping, const Options& options)
    : mapping_(mapping), options_(options) {
  // The services write dates year first and amounts with a decimal point, whatever the country.
  if (mapping_.layout != Layout::kGeneric) {
    options_.country.order = DateOrder::kNone;
    options_.decimal_sign = '.';
  }
}

// The range test must come first: kNotes, kWant and kNone lie beyond the end of rank_. The strict
// comparison lets the earlier of two equally ranked columns keep the field.
bool Converter::Wants(Field field, uint8_t rank) const {
  return Index(field) < kFieldCount && rank < rank_[Index(field)];
}

// An empty text never claims the rank, so a less preferred column can still fill the field.
void Converter::Offer(Field field, uint8_t rank, std::string_view text, Book& book) {
  if (text.empty() || !Wants(field, rank)) return;
  book.Text(field).assign(text);
  rank_[Index(field)] = rank;
}

void Converter::OfferDate(const Column& column, std::string_view value, Book& book) {
  Date* target = column.field == Field::kBuyDate     ? &book.buy_date
                 : column.field == Field::kValueDate ? &book.value_date
                                                     : nullptr;
  if (target == nullptr || !Wants(column.field, column.rank)) return;
  Date date = ReadDate(value, options_.country);
  if (date.status == Status::kUnderstood) {
    *target = date;
    rank_[Index(column.field)] = column.rank;
  } else if (date.status == Status::kNotUnderstood) {
    // A failed reading leaves the rank alone, so another column may still supply the date. Finish
    // reports the failure only if none did.
    bad_[Index(column.field)] = true;
  }
}

void Converter::OfferNumber(const Column& column, std::string_view value, Book& book) {
  Number* target = column.field == Field::kCost    ? &book.cost
                   : column.field == Field::kValue ? &book.value
                                                   : nullptr;
  if (target == nullptr || !Wants(column.field, column.rank)) return;
  Number number = ReadNumber(value, options_.decimal_sign);
  if (number.status == Status::kUnderstood) {
    *target = number;
    rank_[Index(column.field)] = column.rank;
  } else if (number.status == Status::kNotUnderstood) {
    bad_[Index(column.field)] = true;
  }
}

// Taking the first name moves value past it, so what remains is the coauthor list; this must
// happen even when a better column already holds the author.
void Converter::Authors(const Column& column, std::string_view value, Book& book) {
  std::string_view first = NextItem(value, column.list_separator);
  if (Wants(Field::kAuthor, column.rank)) {
    value_.clear();
    AppendName(first, value_);
    Offer(Field::kAuthor, column.rank, value_, book);
  }
  if (Wants(Field::kCoauthor, column.rank)) {
    value_.clear();
    AppendNames(value, column.list_separator, value_);
    Offer(Field::kCoauthor, column.rank, value_, book);
  }
}

// Prefers the first item with 13 digits, at rank 0, and otherwise falls back to the first
// non-empty item at rank 2. "2070368229, 9782070368228" therefore gives the second number.
void Converter::IsbnList(std::string_view value, Book& book) {
  std::string_view first;
  for (std::string_view list = value; !list.empty();) {
    std::string_view item = NextItem(list, ',');
    if (first.empty()) first = item;
    if (DigitCount(item) == 13) {
      Offer(Field::kKey1, 0, item, book);
      return;
    }
  }
  Offer(Field::kKey1, 2, first, book);  // after the column of the one ISBN
}

// "Gallimard (1979), Poche": the publisher before the parenthesis, the year inside it; without
// one, "Tamber, 2003": the publisher before the first comma, the year after it.
void Converter::Publication(const Column& column, std::string_view value, Book& book) {
  // A parenthesis decides the split even when a comma precedes it: "Knopf, New York (1999)" gives
  // the publisher "Knopf, New York" and looks for the year in "1999".
  size_t open = value.find('(');
  size_t end = open != std::string_view::npos ? open : value.find(',');
  Offer(Field::kPublisher, column.rank, text::Trim(value.substr(0, end)), book);
  if (end == std::string_view::npos) return;
  std::string_view rest = value.substr(end + 1);
  if (open != std::string_view::npos) rest = rest.substr(0, rest.find(')'));
  // The year is ranked one step below the publisher, so a year column with this column's own rank
  // is preferred over it.
  Offer(Field::kYear, static_cast<uint8_t>(column.rank + 1), YearIn(rest), book);
}

// Rebuilds the list without empty items and reading states: "read, sf, , to-read, classics"
// becomes "sf, classics".
void Converter::Shelves(const Column& column, std::string_view value, Book& book) {
  value_.clear();
  while (!value.empty()) {
    std::string_view shelf = NextItem(value, ',');
    if (shelf.empty() || IsReadingShelf(shelf)) continue;
    if (!value_.empty()) value_ += ", ";
    value_.append(shelf);
  }
  Offer(column.field, column.rank, value_, book);
}

// Requires a trimmed, non-empty value, as Convert passes it. The rules share value_ as scratch
// space, so each clears it before building and offers the result before returning.
void Converter::Read(const Column& column, std::string_view value, Book& book) {
  Field field = column.field;
  switch (column.rule) {
    case Rule::kText:
      if (!Wants(field, column.rank)) return;
      value_.clear();
      AppendClean(value, value_);
      Offer(field, column.rank, value_, book);
      return;
    case Rule::kName:
    case Rule::kNames:
      if (!Wants(field, column.rank)) return;
      value_.clear();
      if (column.rule == Rule::kName) {
        AppendName(value, value_);
      } else {
        AppendNames(value, column.list_separator, value_);
      }
      Offer(field, column.rank, value_, book);
      return;
    case Rule::kAuthors:
      Authors(column, value, book);
      return;
    case Rule::kFirstName:
      // Only a view of the row's cell is kept. JoinNames uses it after all columns are read, so
      // the two name columns may come in either order.
      first_name_ = value;
      return;
    case Rule::kLastName:
      last_name_ = value;
      return;
    case Rule::kIsbn:
      Offer(field, column.rank, UnwrapIsbn(value), book);
      return;
    case Rule::kIsbnList:
      IsbnList(value, book);
      return;
    case Rule::kIdentifiers:
      while (!value.empty()) {
        std::string_view item = NextItem(value, ',');
        // A bare "isbn:" is too short to pass. The loop goes on after a match, but later items
        // have the same rank and cannot replace the first.
        if (item.size() > 5 && text::EqualsNoCase(item.substr(0, 5), "isbn:")) {
          Offer(field, column.rank, text::Trim(item.substr(5)), book);
        }
      }
      return;
    case Rule::kYear:
      if (!Wants(field, column.rank)) return;
      value_.clear();
      AppendYear(value, value_);
      Offer(field, column.rank, value_, book);
      return;
    case Rule::kDate:
      OfferDate(column, value, book);
      return;
    case Rule::kNumber:
      OfferNumber(column, value, book);
      return;
    case Rule::kMark:
      // Reading value[0] relies on the value being non-empty. Marks have no rank, so the last
      // non-blank mark column decides.
      book.mark = text::Upper(value[0]) == 'T' || text::Upper(value[0]) == 'Y';
      return;
    case Rule::kShelves:
      Shelves(column, value, book);
      return;
    case Rule::kPublication:
      Publication(column, value, book);
      return;
    case Rule::kToReadShelf:
      // Once set, the wish stays for the row; a later column cannot withdraw it.
      want_ = want_ || text::EqualsNoCase(value, "to-read");
      return;
    case Rule::kWishlist:
      want_ = want_ || text::ContainsNoCase(value, "wishlist");
      return;
    case Rule::kNotes:
    case Rule::kHtmlNotes:
      return;  // all of a row's notes are wrapped together (Notes)
  }
}

// The family and given names of two columns as one AUTHOR, "Last, First".
void Converter::JoinNames(Book& book) {
  if (last_name_.empty() && first_name_.empty()) return;
  // The joined name counts as rank 0: it replaces an author from a lower-priority column but
  // yields to one already held at rank 0.
  if (!Wants(Field::kAuthor, 0)) return;
  value_.clear();
  if (last_name_.empty()) {
    AppendName(first_name_, value_);
  } else {
    AppendName(last_name_, value_);
    if (!first_name_.empty()) {
      value_ += ", ";
      AppendName(first_name_, value_);
    }
  }
  Offer(Field::kAuthor, 0, value_, book);
}

// The note columns' texts, one after the other, wrapped into the note lines no NOTE1-NOTE6
// column of the row filled.
void Converter::Notes(const std::vector<std::string>& row, Book& book) {
  notes_.clear();
  for (size_t c : mapping_.note_columns) {
    // A row may be shorter than the header, so a missing cell counts as blank.
    std::string_view value = c < row.size() ? text::Trim(row[c]) : std::string_view();
    if (value.empty()) continue;
    if (!notes_.empty()) notes_ += '\n';
    if (mapping_.columns[c].rule == Rule::kHtmlNotes) {
      AppendHtmlText(value, notes_);
    } else {
      AppendPlainNotes(value, notes_);
    }
  }
  if (notes_.empty()) return;
  std::array<std::string*, kNoteLines> free{};
  size_t count = 0;
  for (size_t line = 0; line < kNoteLines; ++line) {
    std::string& text = book.text[Index(Field::kNote1) + line];
    if (text.empty()) free[count++] = &text;
  }
  Wrapped wrapped = WrapLines(notes_, kNoteWidth, wrapped_.data(), count);
  for (size_t i = 0; i < count; ++i) free[i]->assign(wrapped_[i]);
  if (wrapped.words_cut > 0) {
    book.note_words_cut = wrapped.words_cut;
    ++counts_.rows_notes_cut;
    counts_.note_words_cut += wrapped.words_cut;
    counts_.note_chars_cut += wrapped.chars_cut;
  }
}

void Converter::Finish(Book& book) {
  for (Date* date : {&book.buy_date, &book.value_date}) {
    Field field = date == &book.buy_date ? Field::kBuyDate : Field::kValueDate;
    // A good value from any column outweighs a failed one, and a field adds at most one to the
    // count per row, however many of its columns failed.
    if (date->status == Status::kBlank && bad_[Index(field)]) {
      date->status = Status::kNotUnderstood;
      ++counts_.dates_not_understood;
    }
  }
  for (Number* number : {&book.cost, &book.value}) {
    Field field = number == &book.cost ? Field::kCost : Field::kValue;
    if (number->status == Status::kBlank && bad_[Index(field)]) {
      number->status = Status::kNotUnderstood;
      ++counts_.numbers_not_understood;
    }
  }
  bool any_text = std::any_of(book.text.begin(), book.text.end(),
                              [](const std::string& t) { return !t.empty(); });
  book.blank = !any_text && book.buy_date.status != Status::kUnderstood &&
               book.value_date.status != Status::kUnderstood &&
               book.cost.status != Status::kUnderstood &&
               book.value.status != Status::kUnderstood && !book.mark;
  book.to_want = want_ && !options_.all_books;
}

// The Book is reused, so whatever the previous row set must be cleared here; clear() on the texts
// keeps their buffers. The fields blank and to_want need no reset because Finish assigns both.
void Converter::Convert(const std::vector<std::string>& row, Book& book) {
  for (std::string& text : book.text) text.clear();
  book.buy_date = Date();
  book.value_date = Date();
  book.cost = Number();
  book.value = Number();
  book.mark = false;
  book.note_words_cut = 0;
  rank_.fill(kNoRank);
  bad_.fill(false);
  want_ = false;
  // These views point into the row given last time, which may be gone, so they must not survive
  // into this one.
  first_name_ = last_name_ = std::string_view();
  // Cells beyond the header's columns have no mapping and are ignored.
  size_t columns = std::min(row.size(), mapping_.columns.size());
  for (size_t c = 0; c < columns; ++c) {
    const Column& column = mapping_.columns[c];
    if (column.field == Field::kNone) continue;
    std::string_view value = text::Trim(row[c]);
    if (!value.empty()) Read(column, value, book);
  }
  // The order matters: Notes fills only note lines that the columns left empty, and Finish judges
  // the completed book.
  JoinNames(book);
  Notes(row, book);
  Finish(book);
}

}  // namespace layouts
