// File-level table operations: open, close, create, the header update, and the record reads
// and writes every move and write of the engine goes through.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>

#include "base/text.h"
#include "errors/errors.h"
#include "platform/ticker.h"
#include "table/names.h"
#include "table/workarea.h"

namespace table {

namespace {

// Sequential passes read this much at a time.
constexpr size_t kReadAheadBytes = 256 * 1024;

std::string NotDbf(const Descriptor& d) {
  return base::RTrim(d.file_name) + " is not a dBASE database.";
}

std::string InvalidType(const std::string& field, char type, const std::string& table) {
  return "Field: " + field + " [" + std::string(1, type) + "] in " + table +
         " is not a valid field type.";
}

// Fills the read-ahead window for record n: a large block in the direction of a sequential
// pass, only the record itself for random access.
int FillFor(Descriptor& d, int32_t n, size_t* got, uint64_t* start) {
  const size_t rl = d.header.record_length;
  const int32_t last = d.cache.last_record;
  const size_t per_block = std::max<size_t>(1, kReadAheadBytes / rl);
  int32_t first = n;
  int32_t count = 1;
  if (last != 0 && n == last + 1) {
    count = static_cast<int32_t>(std::min<int64_t>(per_block, d.record_count() - n + 1));
  } else if (last != 0 && n == last - 1) {
    count = static_cast<int32_t>(std::min<int64_t>(per_block, n));
    first = n - count + 1;
  }
  *start = d.RecordOffset(first);
  return d.cache.Fill(d.file, *start, static_cast<size_t>(count) * rl, got);
}

// Stores the date-and-count bytes into the mapped start of the file with one aligned 8-byte
// store, so that a death can never leave a count made of old and new bytes.
static_assert(kDateAndCountBytes == sizeof(uint64_t));
void StoreMappedHeader(std::span<uint8_t> mapped, const uint8_t* bytes) {
  uint64_t value;
  std::memcpy(&value, bytes, kDateAndCountBytes);
  std::atomic_ref<uint64_t>(*reinterpret_cast<uint64_t*>(mapped.data()))
      .store(value, std::memory_order_relaxed);
}

}  // namespace

namespace {

// A death between writing an appended record and counting it leaves at most one whole record
// (and the end mark) beyond the count: that record was never counted and goes. More than one is
// no such death (a header damaged, or written by another tool), and the table is refused rather
// than have the next append overwrite a book. A table opened for reading only keeps what it
// holds; the records it shows are the counted ones all the same.
bool CheckRecordsBeyondCount(Descriptor& d) {
  uint64_t size = 0;
  if (d.file.Size(&size) != 0 || size <= d.EndOfRecords() + 1) return true;
  const uint64_t beyond = (size - d.EndOfRecords()) / d.header.record_length;
  if (beyond > 1) {
    Fail(code::kNotATable, "File: " + d.file_name + " holds " + std::to_string(beyond) +
                               " records beyond its header's count of " +
                               std::to_string(d.record_count()) + ". [USE]");
    return false;
  }
  if (d.read_only) {
    d.records_beyond_count = static_cast<int32_t>(beyond);
    return true;
  }
  // The mark first, then the cut after it: a death in between leaves a mark in place.
  int rc = d.file.WriteAt(d.EndOfRecords(), &kEndOfFile, 1);
  if (rc == 0) rc = d.file.Truncate(d.EndOfRecords() + 1);
  if (rc != 0) Fail(rc, "File:  " + d.file_name + " [USE]");
  return rc == 0;
}

// Pack's work files (.$00 to .$99) and a creation's (.$CR) of this table that a death left
// behind; the table's lock proves that no one is using them.
void RemoveLeftoverWorkFiles(const std::string& table_path) {
  for (const std::string& file : platform::FindFiles(ReplaceExtension(table_path, "$??"))) {
    platform::EraseFile(file);
  }
}

}  // namespace

void MapHeader(Descriptor& d) {
  // Without the mapping (a file system that refuses it) the header goes by WriteAt.
  d.file.MapPrefix(kDateAndCountBytes);
}

bool OpenDbf(Descriptor& d, const std::string& name) {
  d.file_name = DisplayName(name);
  d.real_path = platform::ResolvePath(name);
  const bool read_only = d.read_only = S().read_only;
  int rc = d.file.Open(d.real_path,
                       read_only ? platform::File::Mode::kRead : platform::File::Mode::kReadWrite);
  if (rc != 0) {
    Fail(rc, "Failure to open " + d.file_name + " [OpenDbf]");
    return false;
  }
  rc = read_only ? 0 : d.file.LockExclusive();
  if (rc != 0) {
    d.file.Close();
    if (rc == code::kSharingViolation) {
      Fail(code::kFileInUse, "File: " + d.file_name + " is already in use. [USE]");
    } else {
      Fail(rc, "Failure to open " + d.file_name + " [OpenDbf]");
    }
    return false;
  }
  std::vector<uint8_t> bytes(kMaxHeaderRead);
  size_t got = 0;
  rc = d.file.ReadAt(0, bytes.data(), bytes.size(), &got);
  if (rc != 0) {
    d.file.Close();
    Fail(rc, "Error reading " + d.file_name);
    return false;
  }
  DecodeResult decoded =
      DecodeHeader(std::span<const uint8_t>(bytes.data(), got), &d.header, &d.fields);
  if (decoded.status != DecodeStatus::kOk) {
    d.file.Close();
    if (decoded.status == DecodeStatus::kBadType) {
      Fail(code::kInvalidFieldType, InvalidType(decoded.bad_name, decoded.bad_type, d.file_name));
    } else {
      Fail(code::kNotATable, NotDbf(d));
    }
    return false;
  }
  if (!CheckRecordsBeyondCount(d)) {
    d.file.Close();
    return false;
  }
  if (!read_only) RemoveLeftoverWorkFiles(d.real_path);
  d.file_record.assign(d.header.record_length + 1u, ' ');
  d.update_state = kUnchanged;
  std::copy_n(d.header.raw.begin(), kDateAndCountBytes, d.header_in_file.begin());
  d.eof_mark_in_place = false;
  d.cache.Clear();
  if (!read_only) MapHeader(d);
  d.record_number = d.record_count() > 0 ? 1 : 0;
  d.at_end = d.at_beginning = d.record_count() == 0;
  return true;
}

int WriteTable(Descriptor& d, uint64_t offset, const void* data, size_t n) {
  if (d.read_only) return kNotOpenForOutput;
  int rc = d.file.WriteAt(offset, data, n);
  if (rc != 0) {
    d.cache.Clear();
    return rc;
  }
  d.cache.Write(offset, data, n);
  return 0;
}

namespace {

// How long a run of appends goes on with the date it read last.
constexpr auto kAppendDateReuse = std::chrono::milliseconds(1);

// Today's date for the header. Reading the clock costs about as much as converting a whole
// record, so appends that follow each other within a millisecond share one reading (a date a
// millisecond old is still the date of the update); every other update reads the clock.
platform::LocalTime Today(Descriptor& d, bool append) {
  const auto now = std::chrono::steady_clock::now();
  if (!append || now - d.date_read_at >= kAppendDateReuse) {
    d.date = platform::Now();
    d.date_read_at = now;
  }
  return d.date;
}

}  // namespace

int WriteHeader(Descriptor& d, bool append) {
  if (CodePageMarkDiffers(d.header)) {
    if (int rc = WriteTable(d, header_at::kCodePage, &kCodePage437, 1); rc != 0) return rc;
    d.header.raw[header_at::kCodePage] = kCodePage437;
  }
  const platform::LocalTime today = Today(d, append);
  SetDateAndCount(&d.header, today.year, today.month, today.day);
  if (std::equal(d.header_in_file.begin(), d.header_in_file.end(), d.header.raw.begin())) {
    return 0;
  }
  int rc = 0;
  if (std::span<uint8_t> mapped = d.file.Mapped(); mapped.size() >= kDateAndCountBytes) {
    StoreMappedHeader(mapped, d.header.raw.data());
    d.cache.Write(0, d.header.raw.data(), kDateAndCountBytes);
  } else {
    rc = WriteTable(d, 0, d.header.raw.data(), kDateAndCountBytes);
  }
  if (rc == 0) std::copy_n(d.header.raw.begin(), kDateAndCountBytes, d.header_in_file.begin());
  return rc;
}

int CommitWrites(Descriptor& d, bool append) {
  int rc = WriteHeader(d, append);
  if (rc != 0) return rc;
  if (!d.eof_mark_in_place) {
    rc = WriteTable(d, d.EndOfRecords(), &kEndOfFile, 1);
    if (rc != 0) return rc;
    d.eof_mark_in_place = true;
  }
  d.update_state = kUnchanged;
  FlushDescriptor(d);
  return 0;
}

bool CloseDbfFile(Descriptor& d) {
  int rc = 0;
  if (d.update_state == kRewritten || d.update_state == kAppended) {
    rc = WriteHeader(d, false);
    if (rc == 0 && d.update_state == kAppended) {
      rc = WriteTable(d, d.EndOfRecords(), &kEndOfFile, 1);
    }
  }
  if (rc == 0) rc = d.file.Close();
  if (rc != 0) {
    Fail(rc, "File:  " + d.file_name + " [CloseDbf(" + d.file_name + ")]");
    return false;
  }
  d.update_state = kClosed;
  d.file_record.clear();
  d.fields.clear();
  d.cache.Clear();
  return true;
}

bool ReadRecord(Descriptor& d, int32_t n) {
  if (n < 1 || n > d.record_count()) {
    Fail(code::kBeyondRange,
         "Invalid record number = " + std::to_string(n) + " (" + d.file_name + ")  [GetDbfRecord]");
    return false;
  }
  ActivityTick();
  d.at_end = d.at_beginning = false;
  const size_t rl = d.header.record_length;
  const uint64_t offset = d.RecordOffset(n);
  if (!d.cache.Get(offset, d.file_record.data(), rl)) {
    size_t got = 0;
    uint64_t start = 0;
    int rc = FillFor(d, n, &got, &start);
    if (rc == 0 && !d.cache.Get(offset, d.file_record.data(), rl)) rc = code::kUnexpectedEnd;
    if (rc != 0) {
      d.cache.Clear();
      d.at_end = true;
      Fail(rc, "File:  " + d.file_name + "  [GetDbfRecord]");
      return false;
    }
  }
  d.cache.last_record = n;
  d.record_number = n;
  CallRecordReadHook();
  return true;
}

bool WriteRecord(Descriptor& d, int32_t n) {
  auto failure = [&d] { return "File:  " + d.file_name + " [Replace/Append/PutDbfRecord]"; };
  if (n < 1) {
    Fail(code::kBeyondRange,
         "Invalid record number = " + std::to_string(n) + " (" + d.file_name + ")  [PutDbfRecord]");
    return false;
  }
  const bool append = n > d.record_count();
  // The header must be able to count the new record (16 bits in the older layout), and the
  // position past the last record must stay representable.
  const int32_t most = d.header.old_layout ? UINT16_MAX : INT32_MAX - 1;
  if (append && d.record_count() >= most) {
    Fail(code::kBeyondRange, failure());
    return false;
  }
  if (append) n = d.record_count() + 1;
  ActivityTick();
  const size_t rl = d.header.record_length;
  // An append writes the end-of-file mark with the record; the header counts the record only
  // after both are in the file.
  d.file_record[rl] = kEndOfFile;
  int rc = WriteTable(d, d.RecordOffset(n), d.file_record.data(), append ? rl + 1 : rl);
  if (rc != 0) {
    // A part of the record may stand where the end mark was: the file goes back to its last
    // whole record and the mark, so that no reader takes the part for a record.
    if (append && !d.read_only && d.file.Truncate(d.EndOfRecords() + 1) == 0) {
      WriteTable(d, d.EndOfRecords(), &kEndOfFile, 1);
    }
    Fail(rc, failure());
    return false;
  }
  if (append) {
    d.header.record_count = n;
    d.record_number = n;
    d.eof_mark_in_place = true;
    d.update_state = kAppended;
  } else if (d.update_state != kAppended) {
    d.update_state = kRewritten;
  }
  rc = CommitWrites(d, append);
  if (rc != 0) {
    Fail(rc, failure());
    return false;
  }
  return true;
}

void CreateDbf(std::string_view name, std::initializer_list<FieldEntry> fields) {
  std::vector<FieldEntry> copy(fields);
  CreateDbf(name, std::span<FieldEntry>(copy));
}

namespace {

bool CheckDefinitions(std::span<FieldEntry> fields, const std::string& file_name) {
  if (fields.empty() || fields.size() > static_cast<size_t>(kMaxFields)) {
    Fail(code::kInvalidParameter,
         "Invalid field count = " + std::to_string(fields.size()) + " [CreateDbf]");
    return false;
  }
  for (const FieldEntry& f : fields) {
    char type = base::UpperAsciiChar(f.type);
    if (!ValidFieldType(type)) {
      Fail(code::kInvalidFieldType,
           InvalidType(base::UpperAscii(f.name.substr(0, 10)), f.type, file_name) + " [CreateDbf]");
      return false;
    }
    if (f.length == 0 && (type == 'C' || type == 'N' || type == 'F')) {
      Fail(code::kInvalidParameter,
           "Field: " + base::UpperAscii(f.name.substr(0, 10)) + " has length 0. [CreateDbf]");
      return false;
    }
  }
  return true;
}

void CreateMemoFile(const std::string& table_name) {
  std::string memo = ReplaceExtension(table_name, "DBT");
  std::string shown = DisplayName(memo);
  platform::File file;
  int rc = file.Create(memo);
  if (rc != 0) {
    Fail(rc, "Cannot create memo file " + shown + " [CreateDbf]");
    return;
  }
  std::vector<uint8_t> block = EncodeNewMemo();
  rc = file.WriteAt(0, block.data(), block.size());
  int close_rc = file.Close();
  if (rc == 0) rc = close_rc;
  if (rc != 0) Fail(rc, shown + " [CreateDbf]");
}

}  // namespace

void CreateDbf(std::string_view name, std::span<FieldEntry> fields) {
  errors::ClearError();
  std::string path = WithDefaultExtension(std::string(name), "DBF");
  std::string shown = DisplayName(path);
  if (!CheckDefinitions(fields, shown)) return;
  std::vector<FieldEntry> defs(fields.begin(), fields.end());
  Descriptor d;
  std::vector<uint8_t> bytes = EncodeNewHeader(defs, &d.header);
  std::copy(defs.begin(), defs.end(), fields.begin());
  d.file_name = shown;
  const std::string resolved = platform::ResolvePath(path);
  std::string link_target;
  if (platform::DirectoryExists(resolved)) {
    Fail(code::kAccessDenied,
         "Cannot create " + shown + ": a directory of that name is in the way. [CreateDbf]");
    return;
  }
  if (platform::DanglingLink(resolved, &link_target)) {
    Fail(code::kFileNotFound,
         shown + " is a link to " + link_target + ", which does not exist. [CreateDbf]");
    return;
  }
  // An existing table is replaced; one a link names is replaced where it lies.
  const std::string target = platform::FinalPath(resolved);
  // Made whole under a work name and renamed into place, so that a death or a full disk never
  // leaves a table of that name without its header.
  d.real_path = ReplaceExtension(target, "$CR");
  int rc = d.file.Create(d.real_path);
  if (rc == 0) rc = d.file.WriteAt(0, bytes.data(), bytes.size());
  if (rc != 0) {
    d.file.Close();
    platform::EraseFile(d.real_path);
    Fail(rc, "Error writing " + shown + ". [CreateDbf]");
    return;
  }
  d.fields = defs;
  d.update_state = kAppended;
  d.file_record.assign(d.header.record_length + 1u, ' ');
  if (!CloseDbfFile(d)) {
    platform::EraseFile(d.real_path);
    return;
  }
  // The memo file first: the table's name then never stands without it.
  if (d.header.has_memo) CreateMemoFile(path);
  if (errors::ErrorCode() != 0) {
    platform::EraseFile(d.real_path);
    return;
  }
  rc = platform::ReplaceFile(d.real_path, target);
  if (rc != 0) {
    platform::EraseFile(d.real_path);
    Fail(rc, "Error writing " + shown + ". [CreateDbf]");
  }
}

}  // namespace table
