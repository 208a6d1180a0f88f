/*
 * Turns a book read from a file into a table record, shows a record as text lines and makes
 * comparison keys from stored texts. Store::Book and Store::Want begin with Start, pass texts
 * through Convert, copy them with Fill, and note what was changed in last_. Keep must come before
 * the next conversion to move those notes into counts_, or they are dropped. kTextFields ties a
 * field to its place in the record, both for Store::Book and for ShownFields.
 */
#include "companions/stored_book.h"

#include <cmath>
#include <cstdio>
#include <functional>

#include "base/text.h"
#include "datetime/dates.h"
#include "layouts/isbn.h"
#include "layouts/keys.h"
#include "layouts/text.h"
#include "platform/keys.h"
#include "schema/tables.h"

namespace companions {
namespace {

using layouts::Field;

size_t Index(Field field) {
  return static_cast<size_t>(field);
}

// The book table's fields, in the order of layouts::Field.
const std::vector<table::FieldEntry>& BookFields() {
  // Built once, at the first call; the reference stays good for the rest of the run.
  static const std::vector<table::FieldEntry> fields = schema::CatalogueFields("FO.DBF");
  return fields;
}

// A record's text field as a place to store into and to show.
struct Slot {
  // Points into the record it was made from, so it must not outlive that record.
  template <int N>
  explicit Slot(base::PString<N>& field) : len(&field.len), text(field.s), capacity(N) {}
  uint8_t* len;
  char* text;
  int capacity;
  std::string_view view() const {
    return {text, static_cast<size_t>(*len > capacity ? capacity : *len)};
  }
};

struct TextField {
  Field field;
  Slot (*slot)(schema::BookRecord&);
};
// Cost, value, the two dates and the mark are not texts and have no row here; Store::Book and
// ShownFields handle them by name.
constexpr TextField kTextFields[] = {
    {Field::kAuthor, [](schema::BookRecord& r) { return Slot(r.author); }},
    {Field::kCoauthor, [](schema::BookRecord& r) { return Slot(r.coauthor); }},
    {Field::kTitle, [](schema::BookRecord& r) { return Slot(r.title); }},
    {Field::kSubject, [](schema::BookRecord& r) { return Slot(r.subject); }},
    {Field::kEdition, [](schema::BookRecord& r) { return Slot(r.edition); }},
    {Field::kPublisher, [](schema::BookRecord& r) { return Slot(r.publisher); }},
    {Field::kYear, [](schema::BookRecord& r) { return Slot(r.year); }},
    {Field::kCity, [](schema::BookRecord& r) { return Slot(r.city); }},
    {Field::kSource, [](schema::BookRecord& r) { return Slot(r.source); }},
    {Field::kCondition, [](schema::BookRecord& r) { return Slot(r.condition); }},
    {Field::kReference, [](schema::BookRecord& r) { return Slot(r.reference); }},
    {Field::kLocation, [](schema::BookRecord& r) { return Slot(r.location); }},
    {Field::kLoanedTo, [](schema::BookRecord& r) { return Slot(r.loaned_to); }},
    {Field::kKey1, [](schema::BookRecord& r) { return Slot(r.key1); }},
    {Field::kKey2, [](schema::BookRecord& r) { return Slot(r.key2); }},
    {Field::kNote1, [](schema::BookRecord& r) { return Slot(r.note[0]); }},
    {Field::kNote2, [](schema::BookRecord& r) { return Slot(r.note[1]); }},
    {Field::kNote3, [](schema::BookRecord& r) { return Slot(r.note[2]); }},
    {Field::kNote4, [](schema::BookRecord& r) { return Slot(r.note[3]); }},
    {Field::kNote5, [](schema::BookRecord& r) { return Slot(r.note[4]); }},
    {Field::kNote6, [](schema::BookRecord& r) { return Slot(r.note[5]); }},
};

// Stores text (at most the capacity) blank-padded to the field's full width, as the table
// engine leaves every text it reads.
void Fill(Slot slot, std::string_view text) {
  // The length byte is set to the capacity, not to n, so the padding counts as part of the text;
  // Shown and AsUtf8's callers receive it with the blanks.
  size_t n = std::min(text.size(), static_cast<size_t>(slot.capacity));
  std::copy_n(text.data(), n, slot.text);
  std::fill(slot.text + n, slot.text + slot.capacity, ' ');
  *slot.len = static_cast<uint8_t>(slot.capacity);
}

template <int N>
void Fill(base::PString<N>& field, std::string_view text) {
  Fill(Slot(field), text);
}

bool IsRealDay(int year, int month, int day) {
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  // The table allows 29 days in February, so only the 29th needs the leap year test: 30 February
  // fails the comparison below, 29 February 2023 fails here.
  if (month == 2 && day == 29) return datetime::IsLeapYear(year);
  return day <= kDays[month - 1];
}

// The text a field shows in a dry run: the stored text less its trailing blanks, in UTF-8.
std::string Shown(std::string_view cp437) {
  size_t end = cp437.find_last_not_of(' ');
  return platform::Cp437ToUtf8(end == std::string_view::npos ? "" : cp437.substr(0, end + 1));
}

void AddLine(std::vector<std::string>& lines, std::string_view name, const std::string& value) {
  // An empty value gives no line, which is how ShownFields leaves out fields that hold nothing.
  if (value.empty()) return;
  std::string line(name);
  line.resize(12, ' ');
  lines.push_back(line + value);
}

std::string AmountText(const base::Real48& amount) {
  double value = amount;
  // Zero becomes an empty text, so an amount of 0 and one left out by Store::Amount both show no
  // line.
  if (value == 0) return {};
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// The UTF-8 form of a stored text for its key: as it stands when it is plain ASCII.
std::string_view AsUtf8(std::string_view cp437, std::string& buffer) {
  // The result views either the argument or the buffer, so both must stay unchanged while it is in
  // use.
  for (char c : cp437) {
    if (static_cast<uint8_t>(c) >= 0x80) {
      buffer = platform::Cp437ToUtf8(cp437);
      return buffer;
    }
  }
  return cp437;
}

}  // namespace

void Misses::Add(size_t row) {
  ++count;
  // The count goes on after the list of rows is full: five misses give a count of 5 and the first
  // three rows.
  if (rows.size() < kShownRows) rows.push_back(row);
}

// Works in three steps: map each code point to one byte, trim the blanks, then cut to the width.
// The result is a view into cp437_, so it must be copied before the next call.
std::string_view Store::Convert(std::string_view utf8, size_t width, bool capitals) {
  cp437_.clear();
  for (size_t pos = 0; pos < utf8.size();) {
    char32_t cp = layouts::text::NextCodePoint(utf8, pos);
    if (cp == '\r' || cp == '\n' || cp == '\t') cp = ' ';
    // Control characters skip the code page lookup; those without a base letter end as "?".
    int code = cp >= 0x20 ? platform::UnicodeToCp437(cp) : -1;
    if (code < 0 && platform::BaseLetter(cp) >= 0) {
      code = platform::BaseLetter(cp);
      ++last_.folded;
    }
    if (code < 0) {
      code = '?';
      ++last_.replaced;
    }
    cp437_ += static_cast<char>(code);
  }
  std::string_view text = cp437_;
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  text = text.substr(first, text.find_last_not_of(' ') + 1 - first);
  // One byte is one character here, and the cut follows the trimming, so outer blanks never use up
  // the width. Letters folded or replaced beyond the cut are counted all the same.
  if (text.size() > width) {
    text = text.substr(0, width);
    ++last_.cut;
  }
  if (capitals) {
    // Capitals are made in place in the whole buffer; text sees them because it views the same
    // bytes, and the length does not change.
    for (char& c : cp437_) c = static_cast<char>(base::UpCaseChar(static_cast<uint8_t>(c)));
  }
  return text;
}

void Store::Date(const layouts::Date& date, Field field, size_t row, base::PString<10>& out) {
  // Cleared first, so a reused record cannot keep the date of the book before.
  out.assign("");
  if (date.status == layouts::Status::kBlank) return;
  // A date the reader understood can still name no real day, such as 30 February; it is then
  // counted as not understood.
  if (date.status == layouts::Status::kUnderstood && IsRealDay(date.year, date.month, date.day)) {
    out.assign(datetime::DateFrom(date.year, date.month, date.day));
    return;
  }
  last_.not_understood.emplace_back(field, row);
}

void Store::Amount(const layouts::Number& number, Field field, size_t row, base::Real48& out) {
  out = 0.0;
  if (number.status == layouts::Status::kBlank) return;
  if (number.status != layouts::Status::kUnderstood || !std::isfinite(number.value)) {
    last_.not_understood.emplace_back(field, row);
    return;
  }
  // The table writes the stored amount with its decimals, right-aligned in the field's width.
  const table::FieldEntry& entry = BookFields()[Index(field)];
  // The length is measured on the Real48 value, because that is what gets stored and its rounding
  // may differ from the double's.
  base::Real48 amount(number.value);
  char text[64];
  int length =
      std::snprintf(text, sizeof text, "%.*f", entry.decimals, static_cast<double>(amount));
  // In a field of width 8 with 2 decimals, 99999.99 takes 8 characters and fits, while 100000.00
  // takes 9 and is left out. snprintf returns the full length even when text is too short for it,
  // so the test holds for huge amounts too.
  if (length < 0 || length > entry.length) {
    last_.too_large.emplace_back(field, row);
    return;
  }
  out = amount;
}

void Store::Start() {
  last_.cut = last_.folded = last_.replaced = 0;
  last_.not_understood.clear();
  last_.too_large.clear();
}

void Store::Keep() {
  counts_.cut += last_.cut;
  counts_.folded += last_.folded;
  counts_.replaced += last_.replaced;
  for (const auto& [field, row] : last_.not_understood)
    counts_.not_understood[Index(field)].Add(row);
  for (const auto& [field, row] : last_.too_large) counts_.too_large[Index(field)].Add(row);
  // Clearing the notes makes a second Keep for the same book add nothing.
  Start();
}

void Store::Book(const layouts::Book& book, size_t row, schema::BookRecord& record) {
  Start();
  record.deleted = false;
  for (const TextField& f : kTextFields) {
    Slot slot = f.slot(record);
    // Fill copies the converted text before the next round of the loop overwrites cp437_. Every
    // text field is written, blank if the book has none, so nothing of an earlier book stays in a
    // reused record.
    Fill(slot, Convert(book.Text(f.field), slot.capacity, f.field == Field::kTitle));
  }
  Amount(book.cost, Field::kCost, row, record.cost);
  Amount(book.value, Field::kValue, row, record.value);
  Date(book.buy_date, Field::kBuyDate, row, record.buy_date);
  Date(book.value_date, Field::kValueDate, row, record.value_date);
  record.mark = book.mark;
}

void Store::Want(const layouts::Book& book, std::string_view note, schema::WantRecord& record) {
  Start();
  record.deleted = false;
  Fill(record.author, Convert(book.Text(Field::kAuthor), record.author.capacity(), false));
  Fill(record.title, Convert(book.Text(Field::kTitle), record.title.capacity(), true));
  // The edition is blanked, not taken from the book.
  Fill(record.edition, "");
  Fill(record.note, Convert(note, record.note.capacity(), false));
  record.mark = false;
}

std::vector<std::string> ShownFields(const schema::BookRecord& record) {
  std::vector<std::string> lines;
  // The slots in kTextFields need a record that can be written to, so the lookup runs on a copy.
  schema::BookRecord copy = record;
  const std::vector<table::FieldEntry>& fields = BookFields();
  auto text_of = [&](Field field) {
    for (const TextField& f : kTextFields) {
      if (f.field == field) return Shown(f.slot(copy).view());
    }
    return std::string();
  };
  // The same index serves as Field and as position in fields, so the table's columns and
  // layouts::Field must stay in one order.
  for (size_t i = 0; i < layouts::kFieldCount; ++i) {
    auto field = static_cast<Field>(i);
    std::string value;
    switch (field) {
      case Field::kCost:
        value = AmountText(record.cost);
        break;
      case Field::kValue:
        value = AmountText(record.value);
        break;
      case Field::kBuyDate:
        value = record.buy_date.str();
        break;
      case Field::kValueDate:
        value = record.value_date.str();
        break;
      case Field::kMark:
        value = record.mark ? "T" : "";
        break;
      default:
        value = text_of(field);
    }
    AddLine(lines, fields[i].name, value);
  }
  return lines;
}

std::vector<std::string> ShownFields(const schema::WantRecord& record) {
  std::vector<std::string> lines;
  AddLine(lines, "AUTHOR", Shown(record.author.view()));
  AddLine(lines, "TITLE", Shown(record.title.view()));
  AddLine(lines, "EDITION", Shown(record.edition.view()));
  AddLine(lines, "NOTE", Shown(record.note.view()));
  return lines;
}

uint64_t KeyMaker::Isbn(std::string_view key1) {
  std::string key = layouts::isbn::Key(AsUtf8(key1, key_));
  uint64_t number = 0;
  // Digits 9, 7, 8 build up 9, 97, 978. An empty key leaves 0, which means no key; 13 digits fit
  // easily in 64 bits.
  for (char c : key) number = number * 10 + static_cast<uint64_t>(c - '0');
  return number;
}

uint64_t KeyMaker::AuthorTitle(std::string_view author, std::string_view title) {
  // Author and title need a buffer each, since both views are in use while key_ is being filled.
  std::string_view a = AsUtf8(author, author_);
  std::string_view t = AsUtf8(title, title_);
  layouts::AuthorTitleKey(a, t, key_);
  if (key_.empty()) return 0;
  uint64_t hash = std::hash<std::string_view>()(key_);
  // A hash that happens to be 0 becomes 1, as 0 would read as no key. std::hash promises equal
  // results only within one run, so these keys are for comparing in memory, not for storing.
  return hash == 0 ? 1 : hash;
}

}  // namespace companions
