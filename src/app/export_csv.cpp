// folianta export: a catalogue table as CSV (RFC 4180, UTF-8), in the order of its main index
// (books by author, wants by author, contacts by name), with a header row of the field names.
// Text loses its trailing blanks, dates are written as ISO 8601 (YYYY-MM-DD), numbers as the
// table holds them (a decimal point), logicals as T or F; deleted records are left out unless
// --deleted is given. The order is taken from the key makers, not from the index files, so a
// stale or missing index cannot change or stop the export and nothing is written.
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/companion_run.h"
#include "app/companions.h"
#include "app/csv.h"
#include "app/keys.h"
#include "app/state.h"
#include "app/tables.h"
#include "errors/text.h"
#include "platform/files.h"
#include "table/table.h"

namespace app {
namespace {

struct ExportTable {
  std::string_view word;   // the word on the command line
  std::string_view table;  // the table file
  std::string (*key)();    // its main order
};
constexpr ExportTable kTables[] = {
    {"csv", "FO.DBF", AuthorKey},
    {"want", "WANT.DBF", WantKey},
    {"contact", "CONTACT.DBF", ContactKey},
};

struct ExportJob {
  const ExportTable* what = nullptr;
  std::string file;  // empty: standard output
  bool deleted = false;
};
ExportJob job;

void OpenTable(std::string_view table_name) {
  State& st = AppState();
  table::Select(1);
  if (table_name == "FO.DBF") {
    table::USE("FO", st.book);
  } else if (table_name == "WANT.DBF") {
    table::USE("WANT", st.want);
  } else {
    table::USE("CONTACT", st.contact);
  }
  table::SetHideDeleted(false);
}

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

// One field's bytes in the file record as the CSV shows them.
std::string CsvValue(const table::FieldEntry& field, std::string_view bytes) {
  std::string text = errors::RTrim(bytes);
  switch (field.type) {
    case 'D':
      if (text.size() != 8 || text == "00000000") return {};
      return text.substr(0, 4) + "-" + text.substr(4, 2) + "-" + text.substr(6, 2);
    case 'N':
      return errors::LTrim(text);
    case 'L': {
      char c = text.empty() ? ' ' : static_cast<char>(errors::UpCaseChar(text[0]));
      if (c == 'T' || c == 'Y') return "T";
      if (c == 'F' || c == 'N') return "F";
      return {};
    }
    default:
      return companion::ToUtf8(text);
  }
}

class Output {
 public:
  explicit Output(std::FILE* stream) : stream_(stream) {}
  void Add(const std::string& text) {
    buffer_ += text;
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
  const std::vector<table::FieldEntry> fields = CatalogueFields(job.what->table);
  Output out(stream);
  std::vector<std::string> row;
  for (const table::FieldEntry& field : fields) row.push_back(field.name);
  out.Add(csv::Record(row));
  for (int32_t record : OrderedRecords()) {
    table::GO(record);
    std::string_view bytes = table::FileRecord();
    if (bytes.empty() || (bytes[0] == '*' && !job.deleted)) continue;
    row.clear();
    size_t offset = 1;
    for (const table::FieldEntry& field : fields) {
      row.push_back(CsvValue(field, bytes.substr(offset, field.length)));
      offset += field.length;
    }
    out.Add(csv::Record(row));
  }
  if (out.Flush()) return 0;
  companion::Complain("cannot write the CSV output");
  return companion::kExitCannot;
}

// The catalogue's tables, their index files and the settings must never be overwritten.
bool IsCatalogueFile(const std::string& path) {
  static constexpr const char* kOwnFiles[] = {
      "FO.DBF",  "WANT.DBF", "CONTACT.DBF", "FOA.IND",     "FOS.IND", "FOT.IND",
      "FOD.IND", "FOL.IND",  "WANT.IND",    "CONTACT.IND", "FO.CFG",  "FO.DOC"};
  for (const char* own : kOwnFiles) {
    if (platform::SameFile(path, own)) return true;
  }
  return false;
}

int Export() {
  if (!table::FileExists(job.what->table)) {
    companion::Complain("no catalogue here: " + std::string(job.what->table) + " not found");
    return companion::kExitCannot;
  }
  if (!job.file.empty() && IsCatalogueFile(job.file)) {
    companion::Complain("export: " + job.file + " is one of the catalogue's own files");
    return companion::kExitCannot;
  }
  OpenTable(job.what->table);
  if (job.file.empty()) return WriteCsv(stdout);
  std::FILE* stream = std::fopen(job.file.c_str(), "wb");
  if (stream == nullptr) {
    companion::Complain("cannot create " + job.file);
    return companion::kExitCannot;
  }
  int status = WriteCsv(stream);
  if (std::fclose(stream) != 0 && status == 0) {
    companion::Complain("cannot write " + job.file);
    status = companion::kExitCannot;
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
        companion::Complain("export: unknown table '" + std::string(arg) +
                            "' (csv, want or contact)");
        return companion::kExitCannot;
      }
    } else if (job.file.empty()) {
      job.file = arg;
    } else {
      companion::Complain("export: too many arguments");
      return companion::kExitCannot;
    }
  }
  if (job.what == nullptr) {
    companion::Complain("export: name the table (csv, want or contact)");
    return companion::kExitCannot;
  }
  return companion::Run(Export);
}

}  // namespace app
