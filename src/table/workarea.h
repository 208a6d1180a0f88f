// Work areas and table descriptors: the module state of the table engine.
//
// Invariants: areas[1..33] each hold nullptr (empty) or an open descriptor whose file is open,
// whose field table has 1 to 128 entries that all lie inside the file record, and whose record
// buffer has exactly the size the layout rule gives. areas[0] is never used.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "errors/codes.h"
#include "platform/files.h"
#include "platform/ticker.h"
#include "table/dbf_format.h"
#include "table/read_ahead.h"
#include "table/table.h"

namespace table {

// The error codes the engine raises, by their names (errors/codes.h).
namespace code = errors::code;
// "File not open for output": what every write to a table opened for reading only gives.
constexpr int kNotOpenForOutput = code::kFileNotOpenForOutput;

// Update state of an open table.
enum UpdateState : uint8_t { kClosed = 0, kUnchanged = 1, kRewritten = 2, kAppended = 3 };

struct Descriptor {
  std::string file_name;  // full path in upper case, for messages and DbfFileName
  std::string real_path;  // where the file lies
  DbfHeader header;       // the decoded header; header.raw keeps the first 32 bytes
  std::vector<FieldEntry> fields;
  std::vector<uint16_t> buffer_offsets;  // offset of each field in the record buffer
  uint8_t update_state = kClosed;
  std::vector<uint8_t> file_record;  // record length bytes, then one 0x1A for appends
  int32_t record_number = 0;
  bool at_end = true;
  bool at_beginning = true;
  platform::File file;
  ReadAhead cache;
  uint8_t* record_buffer = nullptr;
  size_t buffer_size = 0;
  std::vector<uint8_t> owned_buffer;  // the record buffer when the engine allocated it
  FilterProc filter = nullptr;
  AfterMoveProc after_move = nullptr;
  std::string alias;
  bool read_only = false;            // opened for reading only: every write fails with 105
  int32_t records_beyond_count = 0;  // whole records left beyond the count (read-only opens)
  // What the file is known to hold, so commits write only what changed.
  std::array<uint8_t, kDateAndCountBytes> header_in_file{};
  bool eof_mark_in_place = false;
  // The date the last header update read from the clock, and when (see WriteHeader).
  platform::LocalTime date;
  std::chrono::steady_clock::time_point date_read_at;

  int32_t record_count() const { return header.record_count; }
  uint64_t RecordOffset(int32_t n) const {
    return header.header_length + static_cast<uint64_t>(n - 1) * header.record_length;
  }
  uint64_t EndOfRecords() const {
    return header.header_length + static_cast<uint64_t>(header.record_count) * header.record_length;
  }
};

struct State {
  std::array<std::unique_ptr<Descriptor>, kMaxAreas + 1> areas;
  int current = 1;
  bool hide_deleted = false;
  bool flush_after_write = false;
  bool read_only = false;
  void (*record_read_hook)() = nullptr;
  bool activity_on = false;
  int activity_col = 80;  // 1-based
  int activity_row = 1;
  int activity_counter = 0;
  bool zero_based_coords = false;
  char no_char = 'N';
  char yes_char = 'Y';
  SearchProc search_proc = nullptr;
  bool search_accept = false;
  int export_mode = 0;
  RecordProc record_proc = nullptr;
  bool escape_enabled = false;
  int message_row = 2;
  void (*last_key_proc)(uint8_t) = nullptr;
  bool started = false;

  void Reset();
};

State& S();
// The current area's descriptor, or nullptr when the area is empty.
Descriptor* Current();
// The current descriptor; reports kNoTableInUse for operation op and returns nullptr when empty.
Descriptor* Require(std::string_view op);
bool Indexed();

// Error helpers: "File:  " + name + suffix with the given code, and so on.
void Fail(int code, const std::string& message);

// File-level operations (dbf_file.cpp).
// Opens name into d; reports and leaves d closed on failure.
bool OpenDbf(Descriptor& d, const std::string& name);
// Maps the date-and-count bytes of d's open file, so that header updates are plain stores.
void MapHeader(Descriptor& d);
// Writes the header (and end mark) when something was written, then closes the file.
bool CloseDbfFile(Descriptor& d);
// Header update: today's date and the record count into the header, written when it changed.
// append: the update of an append, which may share the date read by the one just before.
int WriteHeader(Descriptor& d, bool append);
// Brings header and end-of-file mark up to date after a write (the immediate commit).
int CommitWrites(Descriptor& d, bool append);
// Commits the file to the disk while flush-after-write is on.
void FlushDescriptor(Descriptor& d);
// Writes bytes to the table file and keeps the read-ahead coherent.
int WriteTable(Descriptor& d, uint64_t offset, const void* data, size_t n);
// Reads record n into the file record (no conversion); reports failures.
bool ReadRecord(Descriptor& d, int32_t n);
bool WriteRecord(Descriptor& d, int32_t n);

// Conversions (convert.cpp).
void FileToBuffer(Descriptor& d);
void BufferToFile(Descriptor& d);
void ClearBuffer(Descriptor& d);
size_t LayoutSize(const std::vector<FieldEntry>& fields, std::vector<uint16_t>* offsets);

// Moves (navigate.cpp): read record n and convert it; false on error.
bool ReadAndConvert(Descriptor& d, int32_t n);
void MoveToEnd(Descriptor& d);
void CallAfterMove(Descriptor& d);

}  // namespace table
