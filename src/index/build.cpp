// Building an index file by sorting: the keys of every record are generated into the sort
// array, sorted, and written as a balanced tree whose node 1 is the median key.
//
// The file is built under a temporary name beside the target and renamed into place only when
// complete, so a failed build leaves any existing file as it was.
#include <algorithm>
#include <cstring>
#include <vector>

#include "errors/errors.h"
#include "errors/text.h"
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
    Fail(216, KeyLengthMessage(b.key_len, key, b.name, " [Index_On]"));
  }
  return key;
}

// The sorted items by position: through the order of a resident sort, else in place.
class Sorted {
 public:
  Sorted(SortPages& pages, std::vector<uint32_t> order) : pages_(pages), order_(std::move(order)) {}
  const uint8_t* At(int64_t pos, int64_t keep = -1) {
    if (pos < 0) Fail(254, "Sequence Number less than 0 [MakeIndex/IndexOn]");
    if (pos >= pages_.size()) Fail(254, "Sequence Number greater than Max [MakeIndex/IndexOn]");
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
  int64_t pos;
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
    p.pos = m;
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
    if (ShowProgress()) Progress("\rCreating Index File..." + errors::IntToStr(self, 5));
  }
  if (filled > 0) flush();
  if (ShowProgress()) Progress("\r\n");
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
  pages.FinishGeneration();
  if (ShowProgress()) Progress("\r\nSorting keys...   \r\n");
  Sorted sorted(pages, SortItems(pages, b.key_len));
  WriteTree(b, sorted, count);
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
        Fail(217, "Insufficient memory to sort keys: " + b.name);
      }
    }
  } catch (const Abandon&) {
    int code = errors::ErrorCode();
    try {
      GoPhysical(remembered);
    } catch (const Abandon&) {
    }
    if (count == 1 || code == 216) throw;
    Fail(254, "Failure during key sort for " + b.name + ". [Index_On/MakeIndex]");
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

void BuildFile(KeyMaker key_maker, const std::string& path, const IndexOptions& options) {
  Build b;
  b.name = platform::DisplayPath(path);
  std::string target = platform::ResolvePath(path);
  if (options.soundex) {
    b.key_len = 4;
  } else {
    std::string key = key_maker();
    b.key_len = static_cast<int>(key.size());
    if (b.key_len < 1 || b.key_len > kKeyCapacity) {
      int allowed = b.key_len < 1 ? 1 : kKeyCapacity;
      Fail(216, KeyLengthMessage(allowed, StoredForm(false, options.descending, key), b.name,
                                 " [Index_On]"));
    }
  }
  b.node_size = b.key_len + kNodeFixedBytes;
  b.header.key_len = static_cast<uint8_t>(b.key_len);
  b.header.record_count = RecCount();

  TemporaryFile temporary(target + ".new");
  int code = b.file.Create(temporary.path());
  if (code != 0) Fail(code, "Error creating index file: " + b.name);
  WriteBuildHeader(b);
  WriteNodes(b, key_maker, options);
  WriteBuildHeader(b);
  code = b.file.Close();
  if (code != 0) Fail(code, "Error writing index file: " + b.name);
  code = platform::ReplaceFile(temporary.path(), target);
  if (code != 0) Fail(code, "Error creating index file: " + b.name);
  temporary.Keep();
}

}  // namespace

void BuildIndex(KeyMaker key_maker, const std::string& path, IndexOptions options) {
  try {
    BuildFile(key_maker, path, options);
  } catch (const std::bad_alloc&) {
    Fail(217, "Insufficient memory to create index " + platform::DisplayPath(path) +
                  ". [Index_On/MakeIndex]");
  }
}

}  // namespace indexes
