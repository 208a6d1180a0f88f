// The index engine's state and the internal operations its files share (not a public header).
//
// Per work area (rows 0..34; the table engine uses 1..33) the engine keeps the indexes by the
// order they were opened with; the active slots are derived from them: slot 1 is the index of
// the current order, slot <current order> is the index opened as order 1, every other slot is
// its own order. The node cache of an area holds nodes 1..256 of whichever index is in active
// slot 1 and is emptied whenever that index changes (it remembers its owner's id).
//
// Below the node cache, an open index reads its records from memory where it can: from a
// shared mapping of the file's whole records (which also takes the node writes, exactly as
// writes to the file), else from the read buffer, blocks of records read once from the file
// and written through. With the read buffer off (SetReadBufferMemory(0)) only the header is
// mapped and every node is read and written with its own call, as the node cache alone
// describes. A map from record numbers to nodes finds the node of the current record without
// walking equal keys; every node it gives is checked against the tree before it is used.
//
// A failure is recorded with errors::SetError and then thrown as Abandon, which only the public
// entry points catch (the recovery points): the operation is abandoned, the code stays readable.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "errors/codes.h"
#include "errors/errors.h"
#include "index/format.h"
#include "index/index.h"
#include "platform/files.h"

namespace indexes {

// The error codes the engine raises, by their names (errors/codes.h).
namespace code = errors::code;

constexpr int kAreaRows = 35;
constexpr int kCacheNodes = 256;
constexpr size_t kDefaultSortMemory = size_t{256} << 20;

constexpr int kBlockRecords = 128;
constexpr int64_t kRemapRecords = 65536;
constexpr size_t kDefaultReadBufferMemory = size_t{1} << 30;

// A copy of some of the file's records, kBlockRecords to a block, filled on the first read of
// a record in the block and written through with every node.
struct Block {
  std::unique_ptr<uint8_t[]> bytes;
  size_t valid = 0;  // bytes read or written so far
};

struct Descriptor {
  ~Descriptor();
  platform::File file;
  std::string path;        // the path as the file system knows it
  std::string name;        // full path in upper case, for messages and same-name checks
  std::string table_name;  // the table file of the work area it was opened for
  KeyMaker key_maker = nullptr;
  int key_len = 0;    // K
  int node_size = 0;  // R = K + 21
  bool soundex = false;
  bool descending = false;
  Header header;          // in memory
  Header on_disk;         // as the file holds it
  bool changing = false;  // the file's header is marked: a change of its nodes has not ended
  bool damaged = false;   // a failure showed the file damaged: its header stays marked
  Node current;           // the node all traversal and maintenance works on
  std::string stored_key;
  bool at_start = false;
  bool at_end = false;
  int32_t recycled = 0;  // a deleted node's number waiting for the next insertion, 0 = none
  int32_t reused = 0;    // that number once taken for a new node, until the node is written
  int64_t records = 0;   // records in the file, a partial last record counted
  uint64_t id = 0;       // unique per open, for the cache's owner
  int64_t run = 0;       // consecutive moving steps in one direction (+ forward, - back)
  std::vector<Block> blocks;
  int64_t mapped_records = 0;    // whole records of the file mapped for writing
  std::vector<int32_t> node_of;  // record number -> node (-1: more than one), once made
  bool record_map_made = false;
  // First node of a chain of Right links -> its last node and the generation it was seen in:
  // for runs of equal keys, and for longer chains of any keys from the same first node. A run
  // holds while its generation is run_generation, a chain while it is chain_generation, so
  // forgetting every one of a kind is one increment.
  struct RunEndEntry {
    int32_t last = 0;
    uint32_t generation = 0;
  };
  std::unordered_map<int32_t, RunEndEntry> run_ends;
  std::unordered_map<int32_t, RunEndEntry> chain_ends;
  std::vector<uint64_t> run_heads;  // a bit for every node that has an entry (of any generation)
  std::unordered_map<size_t, std::vector<int32_t>> runs_of_key;  // key hash -> first nodes
  uint32_t generation = 1;                                       // the last generation handed out
  uint32_t run_generation = 1;
  uint32_t chain_generation = 1;
  int64_t live_runs = 0;  // entries made since every entry was last forgotten

  bool HeaderChanged() const { return !(header == on_disk); }
};

struct NodeCache {
  uint64_t owner = 0;
  std::array<Node, kCacheNodes> nodes{};

  void Clear() {
    owner = 0;
    for (Node& node : nodes) node.self = 0;
  }
};

struct Area {
  std::array<std::unique_ptr<Descriptor>, kMaxOrders + 1> opened;  // by order, [0] unused
  int current_order = 1;
  std::unique_ptr<NodeCache> cache;

  Descriptor* Active(int slot) const;
  bool AnyOpen() const;
};

struct State {
  std::array<Area, kAreaRows> areas;
  bool found = false;
  bool exact_match = false;
  bool progress_text = false;
  bool building = false;
  size_t sort_memory = kDefaultSortMemory;
  size_t read_buffer_memory = kDefaultReadBufferMemory;
  size_t read_buffer_used = 0;
  uint64_t next_id = 1;
  std::string damage_note;  // ends the message of a failure that shows a file damaged
  bool started = false;
};

State& S();
// Closes every file without writing and puts every part back to its initial value (Start
// then installs the exit procedure again).
void ResetState();

// One index at work: its work area, active slot and descriptor.
struct Slot {
  int area = 0;
  int slot = 0;
  Area* a = nullptr;
  Descriptor* d = nullptr;
};

// The current work area's row (0 when the table engine reports none).
int AreaNumber();
Area& CurrentAreaState();
// Active slot `slot` of the current work area; d is nullptr when the slot is empty.
Slot WorkSlot(int slot);

// ---- Failures ----

struct Abandon {};
[[noreturn]] void Fail(int code, std::string_view message);
std::string Num(int64_t n);
// A failure that shows the index file itself damaged (a link outside the file, a node that does
// not name itself, a walk longer than the file has nodes, a record cut short, a stored key or a
// record's node not found). Before the failure is recorded the file's header is marked as in the
// middle of a change (MarkDamaged), so that the next check of the file, start-up's, finds it
// stale and it is built anew instead of failing again; the damage note, when one is set, ends
// the message on a line of its own.
[[noreturn]] void FailDamaged(Descriptor& d, int code, const std::string& message);
// "Invalid Node Number (n) in DBF Area a, Order s NAME", as FailDamaged.
[[noreturn]] void FailNode(const Slot& s, int64_t n);

// Runs a public operation: a failure inside abandons it with the error recorded, and running
// out of memory is reported as 217.
template <class Fn>
void Recover(Fn&& fn) {
  try {
    fn();
  } catch (const Abandon&) {
  } catch (const std::bad_alloc&) {
    try {
      Fail(errors::code::kOutOfMemory, "Insufficient memory");
    } catch (const Abandon&) {
    }
  }
}

// Turns report-at-once off for the lifetime of the guard.
class ScopedReportOff {
 public:
  ScopedReportOff() : old_(errors::ReportAtOnce()) { errors::SetReportAtOnce(false); }
  ~ScopedReportOff() { errors::SetReportAtOnce(old_); }
  ScopedReportOff(const ScopedReportOff&) = delete;
  ScopedReportOff& operator=(const ScopedReportOff&) = delete;

 private:
  bool old_;
};

// Sets a flag for the lifetime of the guard and puts the old value back.
class ScopedFlag {
 public:
  ScopedFlag(bool& flag, bool value) : flag_(flag), old_(flag) { flag_ = value; }
  ~ScopedFlag() { flag_ = old_; }
  ScopedFlag(const ScopedFlag&) = delete;
  ScopedFlag& operator=(const ScopedFlag&) = delete;

 private:
  bool& flag_;
  bool old_;
};

// ---- Table engine services ----

int32_t RecNo();
int32_t RecCount();
std::string DbfFileName();
bool RecordVisible();
void ActivityTick();
// Moves the table to record n without touching any index; a failure the table engine records
// abandons the index operation too.
void GoPhysical(int32_t n);

// ---- Nodes (node_io.cpp) ----

// Node n of the slot's index, through the area's cache for active slot 1. A link of 0, a
// number outside the file or a node that does not name itself is reported as 254.
Node Load(const Slot& s, int32_t n);
Node& Current(const Slot& s);
void MakeCurrent(const Slot& s, const Node& node);
// Writes the node at its own number (cache written through); the current node follows.
void Store(const Slot& s, const Node& node);
// Maps the file for writing: with the read buffer on, every whole record (nodes within them are
// then stored into the mapping, which follows the file as it grows); otherwise the header
// alone. Without a mapping every write is a write to the file.
void MapFile(Descriptor& d);
// Writes the 21 header bytes (into the file's mapped first bytes when they are mapped); a
// damaged file's RecordCount is written as kChangingCount.
void WriteHeader(Descriptor& d);
// Marks the file damaged and writes its marked header at once, without failing: a mark that
// cannot be written leaves the file as it was, and the failure being reported is the one told.
void MarkDamaged(Descriptor& d);
// Writes the header when it differs from the file's, unless a change is under way.
void FlushHeader(Descriptor& d);
// Writes a header whose RecordCount is kChangingCount, a count no table has, before the nodes
// change; EndChange writes the true header once they are done. An index left so by a death or
// a failure in between (closing it keeps the mark) is seen as stale by the check and rebuilt
// at the next start.
void MarkChanging(Descriptor& d);
void EndChange(Descriptor& d);
// The current node becomes the after-end position whose Parent names the last node.
void PositionAfterEnd(const Slot& s, int32_t last_node);
int32_t NewNodeNumber(Descriptor& d);
// Node n when it can be read and names itself; false otherwise, without reporting anything.
bool PeekNode(const Slot& s, int32_t n, Node* out);
// The bytes of node n where memory holds them (checked as Load checks them), for walks that
// only compare keys and follow links; nullptr when only the file holds them.
const uint8_t* BufferedRecord(const Slot& s, int32_t n);
// The bytes of record n where memory holds them, unchecked; nullptr otherwise.
const uint8_t* PeekRecord(const Slot& s, int32_t n);
// A node's key, links and record number for a descent: read in place where memory holds the
// node, else loaded into scratch (the key then stays valid until scratch changes).
struct NodeLinks {
  std::string_view key;
  int32_t recno = 0;
  int32_t left = 0;
  int32_t right = 0;
  bool in_place = false;  // the key is read in memory that holds the node for the whole walk
};
NodeLinks Links(const Slot& s, int32_t n, Node* scratch);
// Counts one step of a walk; a walk longer than the file has nodes is a damaged file.
void CountStep(const Slot& s, int64_t& steps, int32_t n);

// ---- The nodes of the records (record_map.cpp) ----

// The node of a record, found through the index's map of record numbers to nodes (made on
// first use from the file's records, kept as nodes are written): true when that node holds
// the record and the key and is in the tree.
bool NodeOfRecord(const Slot& s, int32_t recno, std::string_view key, Node* out);
// Keeps the map current: a node written, a record's node deleted.
void NoteNode(Descriptor& d, const Node& node);
void ForgetRecord(Descriptor& d, int32_t recno);

// ---- Runs of Right links (runs.cpp) ----

// The last nodes of the remembered chain of Right links and run of equal keys that start at
// node first (first itself for what is not remembered).
struct RunEnds {
  int32_t chain = 0;
  int32_t run = 0;
};
RunEnds RunEndsOf(const Descriptor& d, int32_t first);
// Follows one descent over the nodes it visits, remembering the long chains of Right links it
// walks and the long runs of equal keys along them.
class RunWalk {
 public:
  // Node n was visited and the descent goes on to its Right (right) or Left link.
  void Visit(Descriptor& d, int32_t n, const NodeLinks& at, bool right);
  // The descent jumped along a remembered chain or run.
  void Jumped();
  // The descent stopped.
  void End(Descriptor& d);

 private:
  void EndRun(Descriptor& d);
  // The run's key: read in place, else copied (a view of the copy would not survive a move).
  std::string_view RunKey() const {
    return copied_ ? std::string_view(copy_.data(), key_size_) : key_;
  }

  int32_t first_ = 0;  // the chain: its first and last node, its length
  int32_t last_ = 0;
  int64_t length_ = 0;
  bool mixed_ = false;     // the chain holds more than one key
  int32_t run_first_ = 0;  // the run of equal keys the chain is in now
  int32_t run_last_ = 0;
  int64_t run_length_ = 0;
  std::string_view key_;
  size_t key_size_ = 0;
  bool copied_ = false;
  std::array<char, kKeyCapacity> copy_;
};
// Where a descent that goes Right at node n goes on: to the end of the chain, else of the run,
// remembered from n when the descent would go Right there as well (goes_right on that node's
// key), else to next, n's Right link.
template <typename GoesRight>
int32_t PastRun(const Slot& s, int32_t n, int32_t next, GoesRight goes_right, RunWalk& walk) {
  RunEnds ends = RunEndsOf(*s.d, n);
  if (ends.chain == n && ends.run == n) return next;
  Node scratch;
  for (int32_t last : {ends.chain, ends.run}) {
    if (last == n || !goes_right(Links(s, last, &scratch).key)) continue;
    walk.Jumped();
    return last;
  }
  return next;
}
// Called before node is written over old_record (its bytes where memory holds them, else
// nullptr): forgets the remembered chains the write may change.
// taken_again: the node's number was a deleted node's, taken for a new one.
void NoteWrite(const Slot& s, const uint8_t* old_record, const Node& node, bool taken_again);

// ---- Keys (keys.cpp) ----

// The text as an index with those options stores it: its Soundex code, or complemented.
std::string StoredForm(bool soundex, bool descending, std::string text);
std::string TransformKey(const Descriptor& d, std::string_view text);
// The slot's key maker on the current record, transformed as the index stores keys.
std::string MakeKey(const Descriptor& d);
std::string KeyLengthMessage(int expected, std::string_view key, std::string_view name,
                             std::string_view suffix);
// MakeKey, refused with 216 and the key-length message ending in suffix when not K long.
std::string CheckedKey(const Descriptor& d, std::string_view suffix);

// ---- Traversal (traverse.cpp) ----

int32_t FirstKey(const Slot& s);
int32_t LastKey(const Slot& s);
int32_t NextKey(const Slot& s);
int32_t PrevKey(const Slot& s);
// The slot's index, refused with 221 and "Index not open. [op]" when the slot is empty.
Slot OpenSlot(int slot, std::string_view op);

// ---- Seeking (seek.cpp) ----

struct SeekMode {
  bool tracking = false;    // a failed search lands on the last node it passed
  bool positioning = true;  // move the table (slot 1 only)
  bool transform = true;    // Soundex or complement the text first
};
// FIND on a slot; returns whether a key beginning with the text was found.
bool Seek(const Slot& s, std::string_view text, SeekMode mode);
void Find(std::string_view text);
void SoftSeekIn(std::string_view text);
void SyncControlling();
// Positions the slot on the node of the current record under the (stored) key; false when
// no node has both that key and the current record number.
bool WalkToStoredKey(const Slot& s, std::string_view key);

// ---- Maintenance (maintain.cpp) ----

// The leaves below which the keys go (left where a key is less than a node's key, else right,
// from the root until the link to follow is empty), one key per slot. The descents go on side
// by side, a node of each in turn, each asking for its next node ahead of its use: one
// descent's node comes from memory while the others take their steps.
std::vector<int32_t> DescendSideBySide(std::span<const Slot> slots,
                                       std::span<const std::string> keys);
// Inserts a node for the current record below leaf, where DescendSideBySide took its key (the
// root's place when the table has one record).
void InsertKey(const Slot& s, std::string_view key, int32_t leaf);
void DeleteKey(const Slot& s);

// ---- Key sets (keysets.cpp) ----

void SaveAllKeys();
// Marks every open index of the area as being changed (see MarkChanging).
void MarkAllChanging();
void AppendAllKeys();
void ReplaceAllKeys();

// ---- Opening and closing (open_close.cpp) ----

struct IndexOptions {
  bool cache = true;
  bool soundex = false;
  bool descending = false;
};
// Upper-cases the text and removes the option words it carries.
IndexOptions TakeOptions(std::string& text);
// The name with the default extension "IND" when its last component has none.
std::string WithIndexExtension(std::string_view name);
// The open index of any area (other than the given order of the given area) that is the
// file, or nullptr.
const Descriptor* OpenElsewhere(std::string_view path, std::string_view name, int area, int order);
void OpenIndex(KeyMaker key_maker, const std::string& path, int order, IndexOptions options);
// Closes one order of an area; a failed header write abandons the close unless forced.
void CloseIndex(int area, int order, bool force);
void CloseAreaIndexes(int area);

// ---- Index sets (sets.cpp): the public operations without their recovery points ----

void SetIndexTo(KeyMaker key_maker, std::string_view text, int order);
void SetOrderTo(int order);
uint8_t CurrentOrderOf();
void Reindex();

// ---- Building (build.cpp) ----

void BuildIndex(KeyMaker key_maker, const std::string& path, IndexOptions options);
struct BuildRequest {
  KeyMaker key_maker = nullptr;
  std::string path;
  IndexOptions options;
};
// The files of a set, each as BuildIndex makes it, from one pass over the table (one by one
// when there are fewer than two files or records, a file named twice, or the progress text on).
void BuildIndexes(const std::vector<BuildRequest>& requests);

}  // namespace indexes
