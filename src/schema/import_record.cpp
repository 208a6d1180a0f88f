// Writing, completing and acting on the record of an import in progress.
#include "schema/import_record.h"

#include <cstdint>
#include <memory>
#include <sstream>
#include <utility>

#include "errors/errors.h"
#include "platform/files.h"
#include "table/dbf_format.h"
#include "table/table.h"

namespace schema {
namespace {

constexpr std::string_view kFirstLine = "folianta import";
constexpr const char* kNewRecordFile = "IMPORT.$$N";  // the record while it is written
constexpr size_t kHeadBytes = 32;
// An append writes over the end mark, one byte; a file that ends in more than a record's worth
// past its last record is refused by the table engine before any import reaches it.
constexpr uint64_t kMostTailBytes = 65536;
constexpr int kReadError = 100;
constexpr int kLockedCode = 32;

struct TableState {
  std::string name;
  uint64_t size = 0;
  uint64_t offset = 0;  // where the bytes an append writes over begin
  std::string head;     // the first bytes of the file (at most kHeadBytes)
  std::string tail;     // the bytes from offset to size
};

struct Record {
  std::vector<TableState> tables;
  std::vector<std::string> indexes;
  bool complete = false;
};

void Halt(int code, const std::string& message) {
  errors::SetError(code, message);
}

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out = bytes.empty() ? "-" : "";
  for (char c : bytes) {
    auto b = static_cast<uint8_t>(c);
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

bool FromHex(std::string_view hex, std::string& out) {
  out.clear();
  if (hex == "-") return true;
  if (hex.size() % 2 != 0) return false;
  auto digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  for (size_t i = 0; i < hex.size(); i += 2) {
    int hi = digit(hex[i]), lo = digit(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi << 4 | lo);
  }
  return true;
}

// Reads n bytes at offset, or fewer at the end of the file.
int ReadBytes(platform::File& file, uint64_t offset, size_t n, std::string& out) {
  out.assign(n, '\0');
  size_t got = 0;
  int code = file.ReadAt(offset, out.data(), n, &got);
  out.resize(got);
  return code;
}

// The state of a table file as an import finds it.
bool ReadState(const std::string& name, TableState& state) {
  state.name = name;
  platform::File file;
  int code = file.Open(name, platform::File::Mode::kRead);
  if (code == 0) code = file.Size(&state.size);
  std::string header;
  if (code == 0) code = ReadBytes(file, 0, table::kMaxHeaderRead, header);
  if (code != 0) {
    Halt(code, "File: " + platform::DisplayPath(name) + " [BeginImport]");
    return false;
  }
  state.head = header.substr(0, kHeadBytes);
  table::DbfHeader decoded;
  std::vector<table::FieldEntry> fields;
  auto bytes = reinterpret_cast<const uint8_t*>(header.data());
  state.offset = state.size;
  if (table::DecodeHeader({bytes, header.size()}, &decoded, &fields).status ==
      table::DecodeStatus::kOk) {
    uint64_t end =
        decoded.header_length + static_cast<uint64_t>(decoded.record_count) * decoded.record_length;
    if (end < state.size && state.size - end <= kMostTailBytes) state.offset = end;
  }
  code = ReadBytes(file, state.offset, static_cast<size_t>(state.size - state.offset), state.tail);
  if (code != 0) Halt(code, "File: " + platform::DisplayPath(name) + " [BeginImport]");
  return code == 0;
}

std::string Text(const Record& record) {
  std::ostringstream out;
  out << kFirstLine << '\n';
  for (const TableState& t : record.tables) {
    out << "table " << t.name << ' ' << t.size << ' ' << t.offset << ' ' << Hex(t.head) << ' '
        << Hex(t.tail) << '\n';
  }
  for (const std::string& index : record.indexes) out << "index " << index << '\n';
  if (record.complete) out << "complete\n";
  return out.str();
}

bool Parse(const std::string& text, Record& record) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kFirstLine) return false;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "table") {
      TableState t;
      std::string head, tail;
      if (!(words >> t.name >> t.size >> t.offset >> head >> tail)) return false;
      if (!FromHex(head, t.head) || !FromHex(tail, t.tail) || t.offset > t.size) return false;
      record.tables.push_back(std::move(t));
    } else if (word == "index") {
      std::string name;
      if (!(words >> name)) return false;
      record.indexes.push_back(name);
    } else if (word == "complete") {
      record.complete = true;
    } else {
      return false;
    }
  }
  return true;
}

// Writes the record whole under its own name, through a file renamed over it.
bool WriteRecord(const Record& record, const char* step) {
  std::string text = Text(record);
  platform::File file;
  int code = file.Create(kNewRecordFile);
  if (code == 0) code = file.WriteAt(0, text.data(), text.size());
  int closed = file.Close();
  if (code == 0) code = closed;
  if (code == 0) code = platform::ReplaceFile(kNewRecordFile, kImportRecordFile);
  if (code == 0) return true;
  platform::EraseFile(kNewRecordFile);
  Halt(code, "File: " + platform::DisplayPath(kImportRecordFile) + " [" + step + "]");
  return false;
}

bool ReadRecord(Record& record) {
  platform::File file;
  uint64_t size = 0;
  std::string text;
  int code = file.Open(kImportRecordFile, platform::File::Mode::kRead);
  if (code == 0) code = file.Size(&size);
  if (code == 0) code = ReadBytes(file, 0, static_cast<size_t>(size), text);
  if (code != 0) {
    Halt(code, "File: " + platform::DisplayPath(kImportRecordFile) + " [RecoverImport]");
    return false;
  }
  if (Parse(text, record)) return true;
  Halt(kReadError, "File: " + platform::DisplayPath(kImportRecordFile) +
                       " is not the record of an import; check the tables, then erase it "
                       "[RecoverImport]");
  return false;
}

void Fail(int code, const std::string& name) {
  Halt(code, "File: " + platform::DisplayPath(name) + " [RecoverImport]");
}

// Cuts a table back to its size before the import and writes back the bytes the appends changed.
bool RestoreTable(platform::File& file, const TableState& t) {
  int code = file.Truncate(t.offset);
  if (code == 0 && !t.tail.empty()) code = file.WriteAt(t.offset, t.tail.data(), t.tail.size());
  if (code == 0 && !t.head.empty()) code = file.WriteAt(0, t.head.data(), t.head.size());
  if (code != 0) Fail(code, t.name);
  return code == 0;
}

bool PutPendingInPlace(const Record& record) {
  for (const std::string& index : record.indexes) {
    std::string pending = PendingIndexName(index);
    if (!platform::FileExists(pending)) continue;
    int code = platform::ReplaceFile(pending, index);
    if (code != 0) {
      Fail(code, index);
      return false;
    }
  }
  return true;
}

// Erases the pending index files and whatever a build of one left beside it.
void ErasePending(const Record& record) {
  for (const std::string& index : record.indexes) {
    for (const std::string& file : platform::FindFiles(PendingIndexName(index) + "*")) {
      platform::EraseFile(file);
    }
  }
}

// Opens a table for the recovery, with the lock that shows no one else has the catalogue open.
// 0, kLockedCode, or the code of a failure.
int OpenLocked(const std::string& name, platform::File& file) {
  int code = file.Open(name, platform::File::Mode::kReadWrite);
  if (code == 0) code = file.LockExclusive();
  return code;
}

}  // namespace

std::string PendingIndexName(std::string_view index_file) {
  return platform::ReplaceExtension(index_file, "IMP");
}

void BeginImport(const ImportChanges& changes) {
  Record record;
  for (const std::string& name : changes.tables) {
    record.tables.emplace_back();
    if (!ReadState(name, record.tables.back())) return;
  }
  record.indexes = changes.indexes;
  WriteRecord(record, "BeginImport");
}

void CompleteImport() {
  Record record;
  if (!ReadRecord(record)) return;
  record.complete = true;
  if (!WriteRecord(record, "CompleteImport") || !PutPendingInPlace(record)) return;
  int code = platform::EraseFile(kImportRecordFile);
  if (code != 0)
    Halt(code, "File: " + platform::DisplayPath(kImportRecordFile) + " [CompleteImport]");
}

Recovery RecoverImport() {
  if (platform::FileExists(kNewRecordFile) && !platform::FileExists(kImportRecordFile)) {
    platform::EraseFile(kNewRecordFile);  // a record never put in place: nothing was changed
  }
  if (!platform::FileExists(kImportRecordFile)) return Recovery::kNone;
  Record record;
  if (!ReadRecord(record)) return Recovery::kNone;
  // The catalogue's lock is the book table's: held, another process is at work.
  struct Held {
    std::string name;
    platform::File file;
  };
  std::vector<std::unique_ptr<Held>> held;
  std::vector<std::string> names = {"FO.DBF"};
  for (const TableState& t : record.tables) {
    if (!platform::SameFile(t.name, "FO.DBF")) names.push_back(t.name);
  }
  for (const std::string& name : names) {
    if (!table::FileExists(name)) continue;
    held.push_back(std::make_unique<Held>());
    held.back()->name = name;
    int code = OpenLocked(name, held.back()->file);
    if (code == kLockedCode) return Recovery::kInUse;
    if (code != 0) {
      Fail(code, name);
      return Recovery::kNone;
    }
  }
  if (record.complete) {
    if (!PutPendingInPlace(record)) return Recovery::kNone;
  } else {
    for (const TableState& t : record.tables) {
      for (const auto& h : held) {
        if (platform::SameFile(h->name, t.name) && !RestoreTable(h->file, t)) {
          return Recovery::kNone;
        }
      }
    }
    ErasePending(record);
  }
  int code = platform::EraseFile(kImportRecordFile);
  if (code != 0) {
    Fail(code, kImportRecordFile);
    return Recovery::kNone;
  }
  return record.complete ? Recovery::kCompleted : Recovery::kUndone;
}

}  // namespace schema
