// folianta import csv: books appended to FO.DBF from a CSV file with a header row.
//
// Columns are matched by name without regard to case: the field names of FO.DBF, and the names
// other catalogue programs commonly export (kAliases). Values arrive in UTF-8 and are stored in
// code page 437 as typed text is; a text longer than its field is cut, TITLE is stored in
// capitals as the book form stores it, dates are read as ISO 8601 or in the country's format,
// numbers with a decimal point (or the country's) and an optional currency sign. The whole file
// is read and converted before the first append, so a file that cannot be read adds nothing.
// The books are appended through the table engine and the five book indexes built anew by the
// index engine, so the catalogue opens in every order without a rebuild.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/country.h"
#include "base/text.h"
#include "companions/companion_run.h"
#include "companions/companions.h"
#include "datetime/dates.h"
#include "errors/errors.h"
#include "index/index.h"
#include "loans/loans.h"
#include "platform/keys.h"
#include "schema/buffers.h"
#include "schema/csv.h"
#include "schema/index_files.h"
#include "schema/tables.h"
#include "table/table.h"

namespace companions {
namespace {

struct Alias {
  std::string_view column;  // upper case
  std::string_view field;
};
constexpr Alias kAliases[] = {
    {"AUTHORS", "AUTHOR"},
    {"ISBN", "KEY1"},
    {"ISBN13", "KEY1"},
    {"YEAR PUBLISHED", "YEAR"},
    {"PUBLICATION YEAR", "YEAR"},
    {"DATE ADDED", "BUY_DATE"},
    {"NOTES", "NOTE1"},
    {"TAGS", "SUBJECT"},
    {"PRICE", "COST"},
    {"CO-AUTHOR", "COAUTHOR"},
    {"PURCHASE DATE", "BUY_DATE"},
};

// What the conversion changed, for the closing lines.
struct Counts {
  int cut = 0;          // values cut to their field's width
  int folded = 0;       // letters stored without a mark CP437 lacks
  int replaced = 0;     // characters without a CP437 form, stored as "?"
  int bad_dates = 0;    // dates not understood, left empty
  int bad_numbers = 0;  // numbers not understood, stored as 0
};

struct Column {
  int field = 0;  // index into the field table; -1 for an ignored column
};

struct ImportJob {
  std::string file;
  bool dry_run = false;
  std::string content;  // the whole file
  std::vector<table::FieldEntry> fields;
  std::vector<Column> columns;
  size_t books = 0;
  Counts counts;
  std::vector<std::string> ignored;
};
ImportJob job;

// One UTF-8 sequence from pos; U+FFFD for a malformed one.
char32_t NextCodePoint(std::string_view text, size_t& pos) {
  unsigned char c = text[pos++];
  if (c < 0x80) return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  char32_t cp = c & (0x3F >> extra);
  for (int i = 0; i < extra; ++i) {
    if (pos >= text.size() || (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80) {
      return 0xFFFD;
    }
    cp = cp << 6 | (static_cast<unsigned char>(text[pos++]) & 0x3F);
  }
  return cp;
}

std::string ToCp437(std::string_view utf8) {
  std::string out;
  for (size_t pos = 0; pos < utf8.size();) {
    char32_t cp = NextCodePoint(utf8, pos);
    if (cp == '\r' || cp == '\n' || cp == '\t') cp = ' ';
    int code = cp >= 32 ? platform::UnicodeToCp437(cp) : -1;
    if (code < 0 && platform::BaseLetter(cp) >= 0) {
      code = platform::BaseLetter(cp);
      ++job.counts.folded;
    }
    if (code < 0) {
      code = '?';
      ++job.counts.replaced;
    }
    out += static_cast<char>(code);
  }
  return out;
}

std::string FitText(std::string text, int width) {
  text = base::Trim(text);
  if (static_cast<int>(text.size()) > width) {
    text.resize(width);
    ++job.counts.cut;
  }
  return text;
}

// A date as the book record holds it (the country's display text), or empty.
std::string DateValue(const std::string& text) {
  std::string t = base::Trim(text);
  if (t.empty()) return {};
  int year = 0, month = 0, day = 0;
  char tail = 0;
  bool iso = std::sscanf(t.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &tail) >= 3 &&
             t.size() >= 10 && t[4] == '-';
  if (!iso) {
    std::string mdy = datetime::NormalizeDate(t);
    if (std::sscanf(mdy.c_str(), "%2d/%2d/%4d", &month, &day, &year) != 3) year = 0;
  }
  if (year >= 1 && year <= 9999) {
    std::string date = datetime::DateFrom(year, month, day);
    if (errors::ErrorCode() == 0) return date;
    errors::ClearError();
  }
  ++job.counts.bad_dates;
  return {};
}

// A number text with a decimal point; "0" for a value that is not a number.
std::string NumberValue(const std::string& text, const table::FieldEntry& field) {
  std::string digits;
  for (char c : base::Trim(text)) {
    if (c == base::CountrySettings().decimal_point || c == '.') {
      digits += '.';
    } else if ((c >= '0' && c <= '9') || c == '-') {
      digits += c;
    } else if (c != ',' && c != ' ' && !(c & 0x80) && c != '$') {
      digits.assign(1, '#');
      break;
    }
  }
  if (digits.empty()) return "0";
  char* end = nullptr;
  double value = std::strtod(digits.c_str(), &end);
  if (end == digits.c_str() || *end != '\0') {
    ++job.counts.bad_numbers;
    return "0";
  }
  return base::RealToStr(value, 0, field.decimals);
}

std::string ConvertValue(const std::string& utf8, const table::FieldEntry& field) {
  switch (field.type) {
    case 'D':
      return DateValue(utf8);
    case 'N':
      return NumberValue(utf8, field);
    case 'L': {
      std::string t = base::Upper(base::LTrim(utf8));
      return !t.empty() && (t[0] == 'T' || t[0] == 'Y') ? "T" : "F";
    }
    default: {
      std::string text = FitText(ToCp437(utf8), field.length);
      if (field.name == "TITLE") {
        for (char& c : text) c = static_cast<char>(base::UpCaseChar(static_cast<uint8_t>(c)));
      }
      return text;
    }
  }
}

int FieldIndex(std::string_view name) {
  for (size_t i = 0; i < job.fields.size(); ++i) {
    if (job.fields[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

std::vector<Column> MatchColumns(const std::vector<std::string>& header) {
  std::vector<Column> columns;
  for (const std::string& raw : header) {
    std::string name = base::Upper(base::Trim(raw));
    int field = FieldIndex(name);
    for (const Alias& alias : kAliases) {
      if (field < 0 && name == alias.column) field = FieldIndex(alias.field);
    }
    if (field < 0 && !raw.empty()) job.ignored.push_back(raw);
    columns.push_back({field});
  }
  return columns;
}

// Reads the file and checks all of it: the header row, and every record well formed.
bool ReadFile() {
  std::ifstream in(job.file, std::ios::binary | std::ios::ate);
  if (!in) {
    Complain("import: cannot read " + job.file);
    return false;
  }
  job.content.resize(static_cast<size_t>(in.tellg()));
  in.seekg(0);
  if (!in.read(job.content.data(), static_cast<std::streamsize>(job.content.size()))) {
    Complain("import: cannot read " + job.file);
    return false;
  }
  if (job.content.rfind("\xEF\xBB\xBF", 0) == 0) job.content.erase(0, 3);
  schema::csv::Reader reader(job.content);
  std::vector<std::string> record;
  if (reader.Next(record)) job.columns = MatchColumns(record);
  while (reader.Next(record)) {
  }
  if (!reader.error().empty()) {
    Complain("import: " + job.file + " line " + std::to_string(reader.error_line()) + ": " +
             reader.error() + "; nothing was added");
    return false;
  }
  if (job.columns.empty()) {
    Complain("import: " + job.file + " has no header row; nothing was added");
    return false;
  }
  return true;
}

// The values of one record, converted for the book table's fields (empty where no column).
void ConvertRecord(const std::vector<std::string>& record, std::vector<std::string>& values) {
  values.assign(job.fields.size(), std::string());
  for (size_t c = 0; c < record.size() && c < job.columns.size(); ++c) {
    int f = job.columns[c].field;
    if (f >= 0) values[f] = ConvertValue(record[c], job.fields[f]);
  }
}

// Stores one converted value into the record buffer as the engine lays fields out there.
void StoreValue(int field, const std::string& value) {
  const table::FieldEntry& entry = job.fields[field];
  auto* at = static_cast<uint8_t*>(table::FieldAddress(field + 1));
  switch (entry.type) {
    case 'N': {
      base::Real48 real(std::strtod(value.c_str(), nullptr));
      std::memcpy(at, &real, sizeof real);
      return;
    }
    case 'L':
      *at = value == "T";
      return;
    default: {
      int capacity = entry.type == 'D' ? 10 : entry.length;
      std::string padded = value.substr(0, capacity);
      if (entry.type == 'C') padded.resize(capacity, ' ');
      at[0] = static_cast<uint8_t>(padded.size());
      std::memcpy(at + 1, padded.data(), padded.size());
    }
  }
}

// A bar on the terminal while a long import runs; nothing when stderr is not a terminal.
class Progress {
 public:
  explicit Progress(size_t total) : shown_(total >= 1000 && isatty(STDERR_FILENO)) {
    total_ = total;
  }
  void Done(size_t done) {
    if (!shown_ || (done % 1000 != 0 && done != total_)) return;
    constexpr int kWidth = 40;
    int filled = static_cast<int>(done * kWidth / total_);
    std::fprintf(stderr, "\r[%s%s] %zu of %zu", std::string(filled, '#').c_str(),
                 std::string(kWidth - filled, ' ').c_str(), done, total_);
    if (done == total_) std::fputc('\n', stderr);
  }

 private:
  bool shown_;
  size_t total_ = 0;
};

// Counts the books of the checked file.
size_t CountBooks() {
  schema::csv::Reader reader(job.content);
  std::vector<std::string> record;
  size_t count = 0;
  for (reader.Next(record); reader.Next(record);)
    count += !(record.size() == 1 && record[0].empty());
  return count;
}

// Converts every book and, unless this is a dry run, appends it. The book indexes are closed
// while the books go in and then built anew by sorting, as start-up builds a missing index:
// appending keys one by one in the order of a sorted file would grow each tree into a chain. A
// run cut short leaves index files whose count no longer fits the table, which the next start
// rebuilds.
void ImportBooks() {
  if (!job.dry_run) {
    schema::OpenCatalogue();
    table::Select(1);
    indexes::CloseIndexes();
  }
  Progress progress(job.dry_run ? 0 : CountBooks());
  schema::csv::Reader reader(job.content);
  std::vector<std::string> record, values;
  reader.Next(record);
  while (reader.Next(record)) {
    if (record.size() == 1 && record[0].empty()) continue;
    ConvertRecord(record, values);
    ++job.books;
    if (job.dry_run) continue;
    table::ClearRecord();
    for (size_t f = 0; f < job.fields.size(); ++f) {
      if (!values[f].empty() || job.fields[f].type != 'C') StoreValue(f, values[f]);
    }
    table::Append();
    progress.Done(job.books);
  }
  if (job.dry_run) return;
  for (const char* name : {"FOA.IND", "FOS.IND", "FOT.IND", "FOD.IND", "FOL.IND"}) {
    if (table::FileExists(name)) table::EraseFile(name);
  }
  schema::OpenBookIndexes();
  // A book imported with LOANED_TO is out on a loan without dates.
  loans::Reconcile();
}

void Report() {
  const Counts& c = job.counts;
  std::printf("%s %zu book%s.\n", job.dry_run ? "Would add" : "Added", job.books,
              job.books == 1 ? "" : "s");
  if (c.cut > 0) std::printf("Cut to the field's width: %d value(s).\n", c.cut);
  if (c.folded > 0) std::printf("Letters stored without their mark: %d.\n", c.folded);
  if (c.replaced > 0)
    std::printf("Characters without a code page 437 form, stored as ?: %d.\n", c.replaced);
  if (c.bad_dates > 0) std::printf("Dates not understood, left empty: %d.\n", c.bad_dates);
  if (c.bad_numbers > 0) std::printf("Numbers not understood, stored as 0: %d.\n", c.bad_numbers);
  for (const std::string& column : job.ignored) {
    std::printf("Column ignored: %s\n", column.c_str());
  }
}

int Import() {
  job.fields = schema::CatalogueFields("FO.DBF");
  if (!ReadFile()) return kExitCannot;
  ImportBooks();
  Report();
  return 0;
}

}  // namespace

int ImportCommand(const std::vector<std::string_view>& args) {
  job = ImportJob();
  bool format_named = false;
  for (std::string_view arg : args) {
    if (arg == "--dry-run") {
      job.dry_run = true;
    } else if (!format_named) {
      if (arg != "csv") {
        Complain("import: unknown format '" + std::string(arg) + "' (csv)");
        return kExitCannot;
      }
      format_named = true;
    } else if (job.file.empty()) {
      job.file = arg;
    } else {
      Complain("import: too many arguments");
      return kExitCannot;
    }
  }
  if (job.file.empty()) {
    Complain("import: name the CSV file (folianta import csv FILE)");
    return kExitCannot;
  }
  return Run(Import);
}

}  // namespace companions
