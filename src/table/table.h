// The table engine: dBASE III table files in 33 numbered work areas.
//
// Each work area is empty or holds one open table with its descriptor, its record buffer (the
// caller's packed struct, or one the engine allocates), its position (record number, EOF, BOF)
// and its filter. Exactly one area is current; every operation acts on it. Failures go through
// errors::SetError with the codes and texts of the error table; with report-at-once on that
// throws errors::Halt, with it off the operation returns with the code set.
//
// Record buffer layout (the caller's struct must match it byte for byte; USE checks the size):
//   bool deletion flag, then per field in table order, without padding:
//   C width w: base::PString<w>   D: base::PString<10> (date text of the current format)
//   N/F with decimals: base::Real48   N/F without decimals, M: int32_t   L: bool
//
// Durability: every Append, Replace, DeleteRec and RecallRec leaves the header (count, date)
// and the end-of-file mark up to date in the file (the system's cache of it; nothing is forced
// to the disk) before it returns, written in an order such that the header never counts a
// record that is not whole: an append writes record and end mark in one write, then stores the
// count into a shared mapping of the header. Pack writes the packed table beside the old one
// and renames it into place. An open table holds an exclusive advisory lock, so a second
// process gets kFileInUse.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "table/hooks.h"

namespace table {

constexpr int kMaxAreas = 33;
constexpr int kMaxFields = 128;
// The most header bytes read when opening: 32 + 128 * 32 + 2.
constexpr size_t kMaxHeaderRead = 4130;

// One field: the definition given to CreateDbf and the entry of an open table's field table.
// CreateDbf upper-cases name and type and stores the forced widths and decimals in place.
struct FieldEntry {
  std::string name;      // at most 10 characters
  char type = 'C';       // C, D, F, L, M or N
  uint8_t length = 0;    // width in the file record
  uint8_t decimals = 0;  // N and F only
  uint16_t offset = 0;   // offset in the file record; the first field is at 1
};

// Service start: fills TableServices(), installs the exit procedure that closes every area.
void Start();
// Closes every area without writing anything, restores all settings and empties both hook tables
// (table/hooks.h), for tests (platform::ResetAll).
void Reset();

// ---- Files and work areas ----

// Creates an empty table (and its memo file when a field is M); opens nothing.
void CreateDbf(std::string_view name, std::span<FieldEntry> fields);
void CreateDbf(std::string_view name, std::initializer_list<FieldEntry> fields);

// Closes the current area, then opens the table named at the start of name_and_options there
// (an empty text only closes; " ALIAS name" may follow the file name). With a buffer the size must
// equal the layout's size; without one the engine allocates the record buffer (see RecordBuffer()).
void USE(std::string_view name_and_options, void* record_buffer, size_t buffer_size);
void USE(std::string_view name_and_options);
template <class Record>
void USE(std::string_view name_and_options, Record& record) {
  USE(name_and_options, &record, sizeof(Record));
}
// Closes the current area's table (indexes first), leaving the area empty.
void CloseDbf();
// Closes every area 1 to 33, then makes area 1 current (the exit procedure).
void CloseAll();
// Commits the current area's table file while flush-after-write is on.
void FlushFile();

void Select(int area);  // 1..33; 0 selects the lowest-numbered empty area
void SelectAlias(std::string_view alias);
int CurrentArea();
std::string CurrentAlias();
std::string DbfFileName();  // full path, upper case; empty when the area is empty
bool AreaInUse(int area);
void* RecordBuffer();       // the current area's record buffer, nullptr when empty
size_t RecordBufferSize();  // its size; 0 when empty
// The record buffer size the layout rule gives for a field table.
size_t RecordSizeFor(std::span<const FieldEntry> fields);

bool FileExists(std::string_view name);
bool ValidFileName(std::string_view name);
void EraseFile(std::string_view name);
bool NetworkPresent();

// ---- Records ----

void GoTop();
void GoBottom();
void SKIP(int32_t n = 1);
void GO(int32_t n);
bool dEOF();
bool dBOF();
int32_t RecCount();
int32_t RecNo();
void Append();
void Replace();
void DeleteRec();
void RecallRec();
bool Deleted();
using FilterProc = bool (*)();
void Set_Filter_To(FilterProc filter);
FilterProc GetFilter();  // the current area's filter, nullptr when none
// File-level read and write of record n of the current area's file record (no conversion).
void GetDbfRecord(int32_t n);
void PutDbfRecord(int32_t n);
// Record n's file bytes (record length bytes, the deletion byte first), read without moving the
// current area: its position, flags, record buffer and file record stay. Empty, with the error
// recorded, for a number outside the table or a failed read.
std::string PeekFileRecord(int32_t n);
// The raw file record of the current area (record length bytes), empty when no table is open.
std::string_view FileRecord();

// Services for the index engine (also in TableServices()).
void SkipPhysical();
void GoTopPhysical();
void GoPhysical(int32_t n);
bool RecordVisible();
AfterMoveProc GetAfterMove();
void SetAfterMove(AfterMoveProc proc);

// Settings.
void SetHideDeleted(bool on);
bool HideDeleted();
void SetFlushAfterWrite(bool on);
bool FlushAfterWrite();
// Tables opened while this is on are opened for reading only and without the lock, so a tool can
// read them beside a running program (which may be changing them), and where neither the files
// nor their directory may be written. Nothing is ever written for such a table: USE leaves as
// it stands what an open for writing repairs (a record an append left beyond the header's count,
// bytes after the last record, a pack's leftover work files), and every write fails with 105.
// Such a table may also be open in another area of this process (under another alias), which
// keeps its lock and its position.
void SetReadOnly(bool on);
bool ReadOnly();
// The whole records the current area's file holds beyond its header's count: 1 for a table
// opened for reading only after an append died before counting its record (an open for writing
// drops that record, see USE), otherwise 0.
int32_t RecordsBeyondCount();
// Called after every record read, with the reading area current.
void SetRecordReadHook(void (*hook)());
// Calls the record-read hook when one is installed (an index build calls it per node written).
void CallRecordReadHook();

// Activity indicator: one cell written straight into the screen.
void ShowActivity();
void ActivityAt(int col, int row);
void ActivityTick();
// Set by the screen layer: while on, ActivityAt takes (row, column) counted from 0.
void SetZeroBasedCoords(bool on);

// ---- Fields ----

int FieldCount();
// The current area's field table as the file holds it (names, types, file widths, decimals,
// offsets in the file record).
std::vector<FieldEntry> FieldTable();
char FieldType(int n);
int FieldLen(int n);
int FieldDec(int n);
std::string Field(int n);
int FieldNo(std::string_view name);
void* FieldAddress(int n);
std::string FieldText(int n);
void ClearRecord();
// The yes and no characters FieldText shows for L fields (the forms may change them).
void SetLogicalChars(char no_char, char yes_char);

// ---- Pack, search, export ----

void Pack();
using SearchProc = void (*)();
void SetSearchProc(SearchProc proc);
// Called by the confirm procedure to stop the search at the current record.
void SetSearchAccept(bool accept);
bool SearchAccept();
// field: in, the field to look in (0 any); out, the field of the hit or 0.
void Search(std::string_view text, uint8_t& field, bool from_top);
void CopyToSDF(std::string_view name_and_options);
using RecordProc = void (*)();
void CopyToMerge(std::string_view name, uint8_t format, RecordProc proc);
int ExportMode();  // 0, or 1 + format while CopyToMerge runs

// Esc handling for Pack and Search (the forms' EnableEscape sets it).
void SetEscapeEnabled(bool on);
bool EscapeEnabled();
// The row (1-based) where Pack asks "Abort Pack? [y/n] "; the screen layer sets it.
void SetMessageRow(int row);
int MessageRow();
// Receives the key that ended an interruptible operation (27 for Esc in Search); the forms
// install it to keep their last key.
void SetLastKeyProc(void (*proc)(uint8_t key));

}  // namespace table
