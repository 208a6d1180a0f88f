// folianta export: a catalogue table as CSV (RFC 4180, UTF-8), in the order of its main index
// (books by author, wants by author, contacts by name, loans by book), with a header row of the
// field names.
// Text loses its trailing blanks, dates are written as ISO 8601 (YYYY-MM-DD), numbers as the
// table holds them (a decimal point), logicals as T or F; deleted records are left out unless
// --deleted is given. The order is taken from the key makers, not from the index files, so a
// stale or missing index cannot change or stop the export and nothing is written.
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "base/text.h"
#include "companions/companion_run.h"
#include "companions/companions.h"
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
};
ExportJob job;

// The record numbers of the table in the order of its key.
std::vector<int32_t> OrderedRecords() {
  std::vector<std::pair<std::string, int32_t>> keyed;
  keyed.reserve(table::RecCount());
  for (table::GoTopPhysical(); !table::dEOF(); table::SkipPhysical()) {
    keyed.emplace_back(job.what->key(), table::RecNo());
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
  void Written() {
    if (buffer_.size() >= kChunk) Flush();
  }
  bool Flush() {
    bool ok = std::fwrite(buffer_.data(), 1, buffer_.size(), stream_) == buffer_.size();
    buffer_.clear();
    ok_ = ok_ && ok;
    return ok_;
  }

 private:
  static constexpr size_t kChunk = 1 << 16;
  std::FILE* stream_;
  std::string buffer_;
  bool ok_ = true;
};

int WriteCsv(std::FILE* stream) {
  const std::vector<table::FieldEntry> fields = schema::CatalogueFields(job.what->table);
  Output out(stream);
  std::vector<std::string> names;
  for (const table::FieldEntry& field : fields) names.push_back(field.name);
  out.buffer() += schema::csv::Record(names);
  for (int32_t record : OrderedRecords()) {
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
    out.Written();
  }
  if (out.Flush()) return 0;
  Complain("cannot write the CSV output");
  return kExitCannot;
}

int Export() {
  if (!table::FileExists(job.what->table)) {
    Complain("no catalogue here: " + std::string(job.what->table) + " not found");
    return kExitCannot;
  }
  if (!job.file.empty() && schema::NamesCatalogueFile(job.file)) {
    Complain("export: " + job.file + " is one of the catalogue's own files");
    return kExitCannot;
  }
  OpenTableInArea1(job.what->table);
  if (job.file.empty()) return WriteCsv(stdout);
  std::FILE* stream = std::fopen(job.file.c_str(), "wb");
  if (stream == nullptr) {
    Complain("cannot create " + job.file);
    return kExitCannot;
  }
  int status = WriteCsv(stream);
  if (std::fclose(stream) != 0 && status == 0) {
    Complain("cannot write " + job.file);
    status = kExitCannot;
  }
  return status;
}

}  // namespace

int ExportCommand(const std::vector<std::string_view>& args) {
  job = ExportJob();
  for (std::string_view arg : args) {
    if (arg == "--deleted") {
      job.deleted = true;
    } else if (job.what == nullptr) {
      for (const ExportTable& t : kTables) {
        if (arg == t.word) job.what = &t;
      }
      if (job.what == nullptr) {
        Complain("export: unknown table '" + std::string(arg) + "' (csv, want, contact or loans)");
        return kExitCannot;
      }
    } else if (job.file.empty()) {
      job.file = arg;
    } else {
      Complain("export: too many arguments");
      return kExitCannot;
    }
  }
  if (job.what == nullptr) {
    Complain("export: name the table (csv, want, contact or loans)");
    return kExitCannot;
  }
  return Run(Export);
}

}  // namespace companions
