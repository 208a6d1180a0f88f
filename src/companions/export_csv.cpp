// folianta export: a catalogue table as CSV (RFC 4180, UTF-8), in the order of its main index
// (books by author, wants by author, contacts by name, loans by book), with a header row of the
// field names.
// Text loses its trailing blanks, dates are written as ISO 8601 (YYYY-MM-DD), numbers as the
// table holds them (a decimal point), logicals as T or F; deleted records are left out unless
// --deleted is given. The order is taken from the key makers, not from the index files, so a
// stale or missing index cannot change or stop the export. The table is opened for reading only
// and nothing of the catalogue is written: a table left as the start of the program would repair
// it is exported as it stands (its counted records), and standard error says so.
//
// With --layout goodreads the books are written as a Goodreads library export writes its rows
// (layouts/goodreads_export.h), and after them the want list, on the shelf to-read.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/text.h"
#include "companions/caller_path.h"
#include "companions/companion_run.h"
#include "companions/companions.h"
#include "layouts/goodreads_export.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "schema/csv.h"
#include "schema/keys.h"
#include "schema/tables.h"
#include "table/table.h"

namespace companions {
namespace {

struct ExportTable {
  std::string_view word;   // the word on the command line
  std::string_view table;  // the table file
  std::string (*key)();    // its main order
};
constexpr ExportTable kTables[] = {
    {"csv", "FO.DBF", schema::AuthorKey},
    {"want", "WANT.DBF", schema::WantKey},
    {"contact", "CONTACT.DBF", schema::ContactKey},
    {"loans", "LOANS.DBF", schema::LoanBookKey},
};

struct ExportJob {
  const ExportTable* what = nullptr;
  std::string file;  // empty: standard output
  bool deleted = false;
  bool goodreads = false;  // --layout goodreads
};

// The record numbers of the table in the order of its key.
std::vector<int32_t> OrderedRecords(std::string (*key)()) {
  std::vector<std::pair<std::string, int32_t>> keyed;
  keyed.reserve(table::RecCount());
  for (table::GoTopPhysical(); !table::dEOF(); table::SkipPhysical()) {
    keyed.emplace_back(key(), table::RecNo());
  }
  std::sort(keyed.begin(), keyed.end());
  std::vector<int32_t> records;
  records.reserve(keyed.size());
  for (const auto& entry : keyed) records.push_back(entry.second);
  return records;
}

// Appends text to a CSV record, quoted when it holds a comma, a quote or a line end.
void AppendText(std::string& out, std::string_view text) {
  bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos;
  if (quote) out += '"';
  for (char c : text) {
    auto byte = static_cast<uint8_t>(c);
    if (c == '"') out += '"';
    if (byte < 0x80 && byte >= 0x20) {
      out += c;
    } else {
      platform::AppendCp437AsUtf8(out, byte);
    }
  }
  if (quote) out += '"';
}

// Appends one field's bytes of the file record as the CSV shows them.
void AppendValue(std::string& out, const table::FieldEntry& field, std::string_view bytes) {
  size_t end = bytes.find_last_not_of(' ');
  std::string_view text =
      end == std::string_view::npos ? std::string_view() : bytes.substr(0, end + 1);
  switch (field.type) {
    case 'D':
      if (text.size() != 8 || text == "00000000") return;
      out.append(text.substr(0, 4)).append("-").append(text.substr(4, 2)).append("-");
      out.append(text.substr(6, 2));
      return;
    case 'N':
      out.append(text.substr(std::min(text.size(), text.find_first_not_of(' '))));
      return;
    case 'L': {
      char c = text.empty() ? ' ' : static_cast<char>(base::UpCaseChar(text[0]));
      if (c == 'T' || c == 'Y') out += 'T';
      if (c == 'F' || c == 'N') out += 'F';
      return;
    }
    default:
      AppendText(out, text);
  }
}

class Output {
 public:
  explicit Output(std::FILE* stream) : stream_(stream) {}
  std::string& buffer() { return buffer_; }
  // Writes the buffer out once it holds a chunk; false once a write has failed (the rest would
  // go nowhere either).
  bool Written() { return buffer_.size() < kChunk ? ok_ : Flush(); }
  // Everything so far in the stream's file (the stream's own buffer flushed too).
  bool Flush() {
    bool ok = std::fwrite(buffer_.data(), 1, buffer_.size(), stream_) == buffer_.size();
    buffer_.clear();
    ok_ = ok_ && ok && std::fflush(stream_) == 0;
    return ok_;
  }

 private:
  static constexpr size_t kChunk = 1 << 16;
  std::FILE* stream_;
  std::string buffer_;
  bool ok_ = true;
};

// Writes the table as CSV; false when a write failed.
bool WriteCsv(const ExportJob& job, std::FILE* stream) {
  const std::vector<table::FieldEntry> fields = schema::CatalogueFields(job.what->table);
  Output out(stream);
  std::vector<std::string> names;
  for (const table::FieldEntry& field : fields) names.push_back(field.name);
  out.buffer() += schema::csv::Record(names);
  for (int32_t record : OrderedRecords(job.what->key)) {
    table::GO(record);
    std::string_view bytes = table::FileRecord();
    if (bytes.empty() || (bytes[0] == '*' && !job.deleted)) continue;
    size_t offset = 1;
    for (size_t i = 0; i < fields.size(); ++i) {
      if (i > 0) out.buffer() += ',';
      AppendValue(out.buffer(), fields[i], bytes.substr(offset, fields[i].length));
      offset += fields[i].length;
    }
    out.buffer() += "\r\n";
    if (!out.Written()) break;
  }
  return out.Flush();
}

// A table record as the book the Goodreads layout writes: texts in UTF-8 without their trailing
// blanks, dates from the file's YYYYMMDD.
void RecordBook(const std::vector<table::FieldEntry>& fields, std::string_view bytes, bool want,
                layouts::Book& book) {
  book = layouts::Book();
  book.blank = false;
  book.to_want = want;
  size_t offset = 1;
  for (const table::FieldEntry& field : fields) {
    std::string_view value = bytes.substr(offset, field.length);
    offset += field.length;
    value = value.substr(0, value.find_last_not_of(' ') + 1);
    std::optional<layouts::Field> target = layouts::FieldNamed(field.name);
    if (!target || value.empty()) continue;
    if (field.type == 'D') {
      layouts::Date& date = *target == layouts::Field::kBuyDate ? book.buy_date : book.value_date;
      if (value.size() != 8 || value.find_first_not_of("0123456789") != std::string_view::npos ||
          value == "00000000") {
        continue;
      }
      date.status = layouts::Status::kUnderstood;
      date.year = std::stoi(std::string(value.substr(0, 4)));
      date.month = std::stoi(std::string(value.substr(4, 2)));
      date.day = std::stoi(std::string(value.substr(6, 2)));
    } else if (field.type == 'C') {
      book.Text(*target) = ToUtf8(value);
    }
  }
}

// The books, then the want list, as rows of a Goodreads library export; false when a write
// failed.
bool WriteGoodreads(const ExportJob& job, std::FILE* stream) {
  Output out(stream);
  out.buffer() += schema::csv::Record(layouts::GoodreadsHeader());
  layouts::Book book;
  std::vector<std::string> row;
  for (const ExportTable* t : {&kTables[0], &kTables[1]}) {
    if (!table::FileExists(t->table)) continue;
    OpenTableInArea1(t->table);
    const std::vector<table::FieldEntry> fields = schema::CatalogueFields(t->table);
    for (int32_t record : OrderedRecords(t->key)) {
      table::GO(record);
      std::string_view bytes = table::FileRecord();
      if (bytes.empty() || (bytes[0] == '*' && !job.deleted)) continue;
      RecordBook(fields, bytes, t != &kTables[0], book);
      layouts::GoodreadsRow(book, row);
      out.buffer() += schema::csv::Record(row);
      if (!out.Written()) return false;
    }
  }
  return out.Flush();
}

bool WriteTable(const ExportJob& job, std::FILE* stream) {
  return job.goodreads ? WriteGoodreads(job, stream) : WriteCsv(job, stream);
}

int Export(const ExportJob& job) {
  if (!table::FileExists(job.what->table)) {
    Complain("no catalogue here: " + std::string(job.what->table) + " not found");
    return kExitCannot;
  }
  if (!job.file.empty() && schema::NamesCatalogueFile(job.file)) {
    Complain("export: " + job.file + " is one of the catalogue's own files");
    return kExitCannot;
  }
  OpenTableInArea1(job.what->table);
  if (table::RecordsBeyondCount() > 0) {
    Complain("export: " + std::string(job.what->table) +
             " holds a record beyond its header's count, left by an append that did not finish;"
             " exported as the header counts it, without that record");
  }
  if (job.file.empty()) {
    if (WriteTable(job, stdout)) return 0;
    Complain("cannot write the CSV output");
    return kExitCannot;
  }
  std::FILE* stream = std::fopen(job.file.c_str(), "wb");
  if (stream == nullptr) {
    Complain("cannot create " + job.file);
    return kExitCannot;
  }
  const bool written = WriteTable(job, stream);
  if (std::fclose(stream) == 0 && written) return 0;
  Complain("cannot write " + job.file);
  return kExitCannot;
}

}  // namespace

int ExportCommand(const std::vector<std::string_view>& args) {
  ExportJob job;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (arg == "--deleted") {
      job.deleted = true;
    } else if (arg == "--layout" || arg.substr(0, 9) == "--layout=") {
      std::string_view layout = arg.size() > 9 ? arg.substr(9) : std::string_view();
      if (arg == "--layout") layout = i + 1 < args.size() ? args[++i] : std::string_view();
      if (layout != "goodreads" && layout != "generic") {
        Complain("export: unknown layout '" + std::string(layout) + "' (goodreads or generic)");
        return kExitCannot;
      }
      job.goodreads = layout == "goodreads";
    } else if (job.what == nullptr) {
      for (const ExportTable& t : kTables) {
        if (arg == t.word) job.what = &t;
      }
      if (job.what == nullptr) {
        Complain("export: unknown table '" + std::string(arg) + "' (csv, want, contact or loans)");
        return kExitCannot;
      }
    } else if (job.file.empty()) {
      job.file = CallerPath(arg);
    } else {
      Complain("export: too many arguments");
      return kExitCannot;
    }
  }
  if (job.what == nullptr) {
    Complain("export: name the table (csv, want, contact or loans)");
    return kExitCannot;
  }
  if (job.goodreads && job.what != &kTables[0]) {
    Complain("export: --layout goodreads writes the books and the want list (export csv)");
    return kExitCannot;
  }
  return Run([&job] { return Export(job); });
}

}  // namespace companions
