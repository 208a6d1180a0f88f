// Building an index file by sorting: the keys of every record are generated into the sort
// array, sorted, and written as a balanced tree whose node 1 is the median key.
//
// A set of files for one table is built with one pass over the table: each record is read once
// and its item for every file goes to that file's item file beside it ("<target>.key", erased
// afterwards); each file's items are then read back in record order into its sort array, so
// sorting and writing are exactly those of a build of its own and the files are the same byte
// for byte. Only one sort array is in memory at a time.
//
// The file is built under a temporary name beside the target and renamed into place only when
// complete, so a failed build leaves any existing file as it was.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "base/text.h"
#include "errors/errors.h"
#include "index/engine.h"
#include "index/sort_pages.h"
#include "platform/console.h"
#include "table/hooks.h"

namespace indexes {
namespace {

// The file being built.
struct Build {
  platform::File file;
  std::string name;  // for messages
  int key_len = 0;
  int node_size = 0;
  Header header;
};

void WriteRecord(Build& b, int64_t n, const uint8_t* record, std::string_view suffix) {
  int code = b.file.WriteAt(static_cast<uint64_t>(n) * b.node_size, record, b.node_size);
  if (code != 0) Fail(code, "Error writing index file: " + b.name + std::string(suffix));
}

void WriteBuildHeader(Build& b) {
  std::vector<uint8_t> record(b.node_size, 0);
  EncodeHeader(b.header, record.data());
  WriteRecord(b, 0, record.data(), "");
}

void WriteBuildNode(Build& b, const Node& node) {
  uint8_t record[kNodeFixedBytes + kKeyCapacity];
  EncodeNode(node, b.key_len, record);
  WriteRecord(b, node.self, record, ". [Index_On]");
}

bool ShowProgress() {
  return S().progress_text;
}

void Progress(std::string_view text) {
  platform::console::Write(text);
}

// The key of the current record as the index stores it, checked against the key length.
std::string GeneratedKey(KeyMaker key_maker, const IndexOptions& options, const Build& b) {
  std::string key = StoredForm(options.soundex, options.descending, key_maker());
  if (static_cast<int>(key.size()) != b.key_len) {
    Fail(code::kInvalidSize, KeyLengthMessage(b.key_len, key, b.name, " [Index_On]"));
  }
  return key;
}

// The sorted items by position: through the order of a resident sort, else in place.
class Sorted {
 public:
  Sorted(SortPages& pages, std::vector<uint32_t> order) : pages_(pages), order_(std::move(order)) {}
  const uint8_t* At(int64_t pos, int64_t keep = -1) {
    if (pos < 0) Fail(code::kInternalError, "Sequence Number less than 0 [MakeIndex/IndexOn]");
    if (pos >= pages_.size())
      Fail(code::kInternalError, "Sequence Number greater than Max [MakeIndex/IndexOn]");
    if (!order_.empty()) return pages_.Resident(order_[pos]);
    return pages_.Item(pos, keep);
  }
  // Asks for a resident item's memory ahead of its use.
  void Prefetch(int64_t pos) const {
    if (pos < static_cast<int64_t>(order_.size())) __builtin_prefetch(pages_.Resident(order_[pos]));
  }

 private:
  SortPages& pages_;
  std::vector<uint32_t> order_;
};

// For every position, the first position of the run of equal keys it belongs to.
std::vector<int32_t> RunStarts(Sorted& sorted, int64_t n, int key_len) {
  std::vector<int32_t> start(static_cast<size_t>(n));
  for (int64_t pos = 0; pos < n; ++pos) {
    sorted.Prefetch(pos + 8);
    bool same = false;
    if (pos > 0) {
      const uint8_t* item = sorted.At(pos);
      const uint8_t* before = sorted.At(pos - 1, pos);
      same = std::memcmp(SortItemText(before), SortItemText(item), key_len) == 0;
    }
    start[pos] = same ? start[pos - 1] : static_cast<int32_t>(pos);
  }
  return start;
}

// Where one node of the tree goes: its sorted position, its children and its parent.
struct NodePlace {
  int32_t pos;  // a table has fewer than 2^31 records
  int32_t left, right, parent;
};

// The shape of the balanced tree over positions 0..n-1, by node number: each subtree's root is
// the median of its range moved back to the first of a run of equal keys, its children are
// numbered when it is placed (left first), and the left subtree is placed before the right.
std::vector<NodePlace> PlaceNodes(const std::vector<int32_t>& run_start, int64_t n) {
  std::vector<NodePlace> places(static_cast<size_t>(n) + 1);
  struct Range {
    int64_t lo, hi;
    int32_t node, parent;
  };
  std::vector<Range> pending{{0, n - 1, 1, 0}};
  int32_t counter = 1;
  while (!pending.empty()) {
    Range r = pending.back();
    pending.pop_back();
    if (r.lo > r.hi) continue;
    int64_t m = std::max<int64_t>(r.lo, run_start[(r.lo + r.hi) / 2]);
    NodePlace& p = places[r.node];
    p.pos = static_cast<int32_t>(m);
    p.left = m - 1 < r.lo ? 0 : ++counter;
    p.right = m + 1 > r.hi ? 0 : ++counter;
    p.parent = r.parent;
    pending.push_back({m + 1, r.hi, p.right, r.node});
    pending.push_back({r.lo, m - 1, p.left, r.node});
  }
  return places;
}

// Writes the nodes in the order of their numbers, through a buffer of whole records.
void WriteTree(Build& b, Sorted& sorted, int64_t n) {
  std::vector<NodePlace> places = PlaceNodes(RunStarts(sorted, n, b.key_len), n);
  b.header.first_rec = SortItemRecNo(sorted.At(0));
  b.header.last_rec = SortItemRecNo(sorted.At(n - 1));
  constexpr size_t kChunkRecords = 16384;
  std::vector<uint8_t> chunk(kChunkRecords * b.node_size);
  size_t filled = 0;
  uint64_t chunk_start = b.node_size;  // node 1
  auto flush = [&] {
    int code = b.file.WriteAt(chunk_start, chunk.data(), filled * b.node_size);
    if (code != 0) Fail(code, "Error writing index file: " + b.name + ". [Index_On]");
    chunk_start += filled * b.node_size;
    filled = 0;
  };
  for (int32_t self = 1; self <= n; ++self) {
    if (self + 8 <= n) sorted.Prefetch(places[self + 8].pos);
    const NodePlace& p = places[self];
    const uint8_t* item = sorted.At(p.pos);
    uint8_t* record = chunk.data() + filled * b.node_size;
    EncodeNodeParts(record, SortItemRecNo(item), self, p.right, p.left, p.parent,
                    SortItemText(item), b.key_len);
    if (++filled == kChunkRecords) flush();
    ActivityTick();
    if (table::TableServices().CallRecordReadHook) table::TableServices().CallRecordReadHook();
    if (ShowProgress()) Progress("\rCreating Index File..." + base::IntToStr(self, 5));
  }
  if (filled > 0) flush();
  if (ShowProgress()) Progress("\r\n");
}

// Sorts the generated items and writes the tree.
void SortAndWrite(Build& b, SortPages& pages) {
  pages.FinishGeneration();
  if (ShowProgress()) Progress("\r\nSorting keys...   \r\n");
  Sorted sorted(pages, SortItems(pages, b.key_len));
  WriteTree(b, sorted, pages.size());
}

// Generates, sorts and writes the keys of all records (the table has two or more).
void MakeIndex(Build& b, KeyMaker key_maker, const IndexOptions& options) {
  ScopedFlag building(S().building, true);
  size_t item_size = SortItemSize(b.key_len);
  SortPlan plan = PlanSort(S().sort_memory, item_size);
  int32_t count = RecCount();
  SortPages pages(plan, count);
  std::vector<uint8_t> item(item_size);
  for (int32_t r = 1; r <= count; ++r) {
    GoPhysical(r);
    std::string key = GeneratedKey(key_maker, options, b);
    EncodeSortItem(r, key, item.data());
    pages.Append(item.data());
    if (ShowProgress()) Progress("\rGenerating keys..." + Num(r));
  }
  SortAndWrite(b, pages);
}

void WriteSingleNode(Build& b, int32_t recno, std::string_view key) {
  Node node;
  node.recno = recno;
  node.self = 1;
  node.SetKey(key);
  node.key_len = static_cast<uint8_t>(b.key_len);
  WriteBuildNode(b, node);
  b.header.first_rec = b.header.last_rec = recno;
}

void WriteNodes(Build& b, KeyMaker key_maker, const IndexOptions& options) {
  int32_t count = RecCount();
  if (count == 0) return WriteSingleNode(b, 0, std::string(b.key_len, '\0'));
  int32_t remembered = RecNo();
  try {
    if (count == 1) {
      GoPhysical(1);
      WriteSingleNode(b, 1, GeneratedKey(key_maker, options, b));
    } else {
      try {
        MakeIndex(b, key_maker, options);
      } catch (const std::bad_alloc&) {
        Fail(code::kOutOfMemory, "Insufficient memory to sort keys: " + b.name);
      }
    }
  } catch (const Abandon&) {
    int code = errors::ErrorCode();
    try {
      GoPhysical(remembered);
    } catch (const Abandon&) {
    }
    if (count == 1 || code == code::kInvalidSize) throw;
    Fail(code::kInternalError, "Failure during key sort for " + b.name + ". [Index_On/MakeIndex]");
  }
  GoPhysical(remembered);
}

// Removes the temporary file unless the build got as far as renaming it.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
  ~TemporaryFile() {
    if (!path_.empty()) platform::EraseFile(path_);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  const std::string& path() const { return path_; }
  void Keep() { path_.clear(); }

 private:
  std::string path_;
};

// Names the build, finds the key length from the current record, creates the file under its
// temporary name and writes the first header.
void StartFile(Build& b, KeyMaker key_maker, const std::string& path, const IndexOptions& options,
               TemporaryFile& temporary) {
  b.name = platform::DisplayPath(path);
  if (options.soundex) {
    b.key_len = 4;
  } else {
    std::string key = key_maker();
    b.key_len = static_cast<int>(key.size());
    if (b.key_len < 1 || b.key_len > kKeyCapacity) {
      int allowed = b.key_len < 1 ? 1 : kKeyCapacity;
      Fail(code::kInvalidSize, KeyLengthMessage(allowed, StoredForm(false, options.descending, key),
                                                b.name, " [Index_On]"));
    }
  }
  b.node_size = b.key_len + kNodeFixedBytes;
  b.header.key_len = static_cast<uint8_t>(b.key_len);
  b.header.record_count = RecCount();
  int code = b.file.Create(temporary.path());
  if (code != 0) Fail(code, "Error creating index file: " + b.name);
  WriteBuildHeader(b);
}

// Writes the final header, closes the file and renames it into place.
void FinishFile(Build& b, const std::string& target, TemporaryFile& temporary) {
  WriteBuildHeader(b);
  int code = b.file.Close();
  if (code != 0) Fail(code, "Error writing index file: " + b.name);
  code = platform::ReplaceFile(temporary.path(), target);
  if (code != 0) Fail(code, "Error creating index file: " + b.name);
  temporary.Keep();
}

void BuildFile(KeyMaker key_maker, const std::string& path, const IndexOptions& options) {
  Build b;
  std::string target = platform::ResolvePath(path);
  TemporaryFile temporary(target + ".new");
  StartFile(b, key_maker, path, options, temporary);
  WriteNodes(b, key_maker, options);
  FinishFile(b, target, temporary);
}

// One file of a set build: its build, and the file its sort items go to during the pass.
struct Member {
  explicit Member(const BuildRequest& r)
      : request(r),
        target(platform::ResolvePath(r.path)),
        temporary(target + ".new"),
        items_path(target + ".key"),
        items_file(items_path) {}
  const BuildRequest& request;
  Build b;
  std::string target;
  TemporaryFile temporary;
  std::string items_path;
  TemporaryFile items_file;
  platform::File items;
  std::vector<uint8_t> buffer;
  uint64_t written = 0;
};

constexpr size_t kItemBufferBytes = size_t{1} << 20;

void FlushItems(Member& m) {
  if (m.buffer.empty()) return;
  int code = m.items.WriteAt(m.written, m.buffer.data(), m.buffer.size());
  if (code != 0) Fail(code, "Write error - disk full. [Index_On]");
  m.written += m.buffer.size();
  m.buffer.clear();
}

// The pass over the table: every record's item of every member, to the members' item files.
void GenerateAll(std::vector<std::unique_ptr<Member>>& members, Member*& at) {
  int32_t count = RecCount();
  std::vector<uint8_t> item;
  for (int32_t r = 1; r <= count; ++r) {
    GoPhysical(r);
    for (auto& m : members) {
      at = m.get();
      item.resize(SortItemSize(m->b.key_len));
      EncodeSortItem(r, GeneratedKey(m->request.key_maker, m->request.options, m->b), item.data());
      m->buffer.insert(m->buffer.end(), item.begin(), item.end());
      if (m->buffer.size() >= kItemBufferBytes) FlushItems(*m);
    }
  }
  for (auto& m : members) {
    at = m.get();
    FlushItems(*m);
  }
}

// A member's items read back in order into the sort array, sorted, written as its tree.
void SortMember(Member& m) {
  size_t item_size = SortItemSize(m.b.key_len);
  SortPages pages(PlanSort(S().sort_memory, item_size), RecCount());
  std::vector<uint8_t> chunk(kItemBufferBytes / item_size * item_size);
  for (uint64_t offset = 0; offset < m.written; offset += chunk.size()) {
    size_t want = static_cast<size_t>(std::min<uint64_t>(chunk.size(), m.written - offset));
    size_t got = 0;
    int code = m.items.ReadAt(offset, chunk.data(), want, &got);
    if (code == 0 && got < want) code = code::kUnexpectedEnd;
    if (code != 0) Fail(code, "Error reading sort page. [Index_On]");
    for (size_t at = 0; at < want; at += item_size) pages.Append(chunk.data() + at);
  }
  SortAndWrite(m.b, pages);
}

// The set's files, each prepared as BuildFile does; then one pass over the table; then each
// sorted and written in turn. A failure is reported as MakeIndex's for the member at work.
void BuildSetFiles(const std::vector<BuildRequest>& requests) {
  std::vector<std::unique_ptr<Member>> members;
  for (const BuildRequest& r : requests) {
    members.push_back(std::make_unique<Member>(r));
    Member& m = *members.back();
    StartFile(m.b, r.key_maker, r.path, r.options, m.temporary);
    int code = m.items.Create(m.items_path);
    if (code != 0) Fail(code, "Failure sorting keys. [Index_On]");
  }
  int32_t remembered = RecNo();
  Member* at = members.front().get();
  try {
    try {
      ScopedFlag building(S().building, true);
      GenerateAll(members, at);
      for (auto& m : members) {
        at = m.get();
        SortMember(*m);
        m->items.Close();
      }
    } catch (const std::bad_alloc&) {
      Fail(code::kOutOfMemory, "Insufficient memory to sort keys: " + at->b.name);
    }
  } catch (const Abandon&) {
    int code = errors::ErrorCode();
    try {
      GoPhysical(remembered);
    } catch (const Abandon&) {
    }
    if (code == code::kInvalidSize) throw;
    Fail(code::kInternalError,
         "Failure during key sort for " + at->b.name + ". [Index_On/MakeIndex]");
  }
  GoPhysical(remembered);
  for (auto& m : members) FinishFile(m->b, m->target, m->temporary);
}

}  // namespace

void BuildIndex(KeyMaker key_maker, const std::string& path, IndexOptions options) {
  try {
    BuildFile(key_maker, path, options);
  } catch (const std::bad_alloc&) {
    Fail(code::kOutOfMemory, "Insufficient memory to create index " + platform::DisplayPath(path) +
                                 ". [Index_On/MakeIndex]");
  }
}

void BuildIndexes(const std::vector<BuildRequest>& requests) {
  std::vector<std::string> targets;
  for (const BuildRequest& r : requests) targets.push_back(platform::ResolvePath(r.path));
  std::sort(targets.begin(), targets.end());
  bool repeated = std::adjacent_find(targets.begin(), targets.end()) != targets.end();
  if (requests.size() < 2 || RecCount() < 2 || ShowProgress() || repeated) {
    for (const BuildRequest& r : requests) BuildIndex(r.key_maker, r.path, r.options);
    return;
  }
  try {
    BuildSetFiles(requests);
  } catch (const std::bad_alloc&) {
    Fail(code::kOutOfMemory, "Insufficient memory to create index " +
                                 platform::DisplayPath(requests[0].path) +
                                 ". [Index_On/MakeIndex]");
  }
}

}  // namespace indexes
