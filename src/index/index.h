// The index engine: index files that give a table a second order, one binary-search-tree node
// per table record, key search and ordered traversal, insertion and deletion, building by
// sorting, and up to sixteen open indexes per work area with a controlling order.
//
// Every operation acts on the current work area of the table engine. Orders are the numbers the
// indexes were opened with (SET_INDEX_TO); "slot" below means the active slot, in which slot 1
// is always the controlling index (SET_ORDER_TO swaps slot 1 and the chosen order).
//
// A key maker returns the key of the current record of the current work area, always of the
// same length (1 to 100 characters) for one index; other lengths are refused with 216.
//
// Failures go through errors::SetError. With report-at-once on that halts the program; with it
// off the public operation is abandoned where it failed, returns without result (0, false or an
// empty text) and the code stays readable.
//
// Durability: whenever an operation changes an index's first, last or record count, the
// 21-byte header is written before the operation returns; Index_On builds its file under a
// temporary name beside the target and renames it into place only when it is complete. A
// failure that shows a file damaged (254, and 212 or 100 where a node or a record's key is
// missing from the file) leaves its header marked as in the middle of a change, so the file's
// check (index/check.h) finds it stale from then on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace indexes {

using KeyMaker = std::string (*)();

constexpr int kMaxOrders = 16;
constexpr int kMaxKeyLength = 100;

// Starts the engine: fills the table engine's index hook table, marks the engine present and
// installs the exit procedure that closes every index file. Idempotent.
void Start();
// Forgets every open index (files closed without writing) and restores all settings, for tests
// (platform::ResetAll).
void Reset();

// ---- Index sets and orders ----

// Opens an index file into order 1..16 of the current work area. The name may carry the option
// words " NOCACHE", " SOUNDEX" and " DESCENDING" (any case, each after a blank); a blank name
// only closes the order.
void SET_INDEX_TO(KeyMaker key_maker, std::string_view name, int order);
// Makes the index opened with that order the controlling index; the table stays on its record.
void SET_ORDER_TO(int order);
// The current order, or 0 when the work area has no index open.
uint8_t CurrentOrder();
// Rebuilds every open index of the current work area, keeping slots, options and the order.
void REINDEX();
// Closes every index of the current work area (errors recorded, never halting).
void CloseIndexes();

// ---- Building ----

// Builds an index file for the current work area's table; leaves it closed. " SOUNDEX" and
// " DESCENDING" in the name choose the stored form of the keys; " NOCACHE" is ignored.
void Index_On(KeyMaker key_maker, std::string_view name);
// Builds the files of several orders of the current work area's table as Index_On builds each,
// with one pass over the table: every record is read once for the keys of all of them. The
// files are byte for byte those Index_On writes one after the other. Each name is checked as
// Index_On checks it before anything is built; a failure stops the set with the code and
// message Index_On gives for that file, and leaves each file not yet complete as it was.
struct IndexSpec {
  KeyMaker key_maker;
  std::string_view name;
};
void Index_On_Set(std::span<const IndexSpec> specs);

// ---- Seeking ----

// Moves to the first visible record whose key in the controlling index begins with the text and
// sets Found; otherwise clears Found and moves to end of file.
void FIND(std::string_view text);
// Moves to the nearest visible record whose key is not below the text (the record chooser).
void SoftSeek(std::string_view text);
// The record numbers of the keys that begin with the text (as the index stores keys) in the
// index opened as that order of the current work area, in index order, at most limit of them.
// Every record counts, deleted or filtered out, and nothing moves: neither the table nor any
// index, nor the controlling order. Empty when that order is not open.
std::vector<int32_t> RecordsWithKeyPrefix(int order, std::string_view prefix, size_t limit);
// Makes FIND seek by prefix (the only mode this system uses).
void ExactMatchOff();
bool Found();

// ---- The hook procedures (also installed in table::IndexHooks()) ----

bool IndexIsOpen();
int32_t FindFirstRec();
int32_t FindLastRec();
int32_t FindNextRec();
int32_t FindPrevRec();
bool IndexAtEnd();
bool IndexAtStart();
void IndexSetEnd();
void IndexSetStart();
void SyncToRecord();
void SaveKeys();
void MarkKeysChanging();
void ReplaceKeys();
void AppendKeys();

// The full file name (upper case) of the index in that slot, empty when none.
std::string IndexFileName(int slot);
KeyMaker IndexKeyMaker(int slot);  // nullptr when the slot is empty
bool IndexAscending(int slot);     // the slot's index is not DESCENDING
bool IndexSoundex(int slot);

// The Soundex code (4 characters) of a text; "0000" for an empty text.
std::string Soundex(std::string_view text);

// ---- Settings ----

// The build's console progress lines ("Generating keys...", ...); off unless switched on.
void SetProgressText(bool on);
bool ProgressText();
// True for the whole sort-and-write stage of a build (the progress scale counts every second
// record read while it is set).
bool IndexBuilding();
// The memory a build plans its sort pages with; a build whose keys do not fit spills to the
// work file "843~~567.$$$" in the current directory. Tests make it small.
void SetSortMemory(size_t bytes);
size_t SortMemory();
// The memory open indexes may keep copies of their file's records in, to read each block of
// records from the file once; open index files are then also mapped, so that nodes are read
// and rewritten in place. 0 reads and writes every node with its own call to the file (and
// maps the header alone), as the node cache alone describes.
void SetReadBufferMemory(size_t bytes);
// A line added to the message of every failure that shows an index file damaged (what to do
// about it); none unless set.
void SetDamageNote(std::string_view note);

}  // namespace indexes
