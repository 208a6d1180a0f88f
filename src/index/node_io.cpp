// Reading and writing nodes and the header: through the node cache of the controlling index,
// the file's mapping and the read buffer, else one record at a time from the file.
#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "index/engine.h"

namespace indexes {
namespace {

// The cache serving this slot, emptied first when it held another index's nodes.
NodeCache* CacheFor(const Slot& s, int32_t n) {
  if (s.slot != 1 || n > kCacheNodes || !s.a->cache) return nullptr;
  NodeCache* cache = s.a->cache.get();
  if (cache->owner != s.d->id) {
    cache->Clear();
    cache->owner = s.d->id;
  }
  return cache;
}

// A read that failed, or (code 0) a record the file ends inside of, which is damage.
[[noreturn]] void FailRead(Descriptor& d, int code) {
  const std::string message = "Error reading index file: " + d.name;
  if (code == 0) FailDamaged(d, code::kDiskReadError, message);
  Fail(code, message);
}

// The header bytes into the file; 0 or the code of the failed write.
int PutHeader(Descriptor& d, const Header& header) {
  uint8_t buf[kHeaderBytes];
  EncodeHeader(header, buf);
  std::span<uint8_t> mapped = d.file.Mapped();
  if (mapped.size() >= kHeaderBytes) {
    std::memcpy(mapped.data(), buf, kHeaderBytes);
    return 0;
  }
  return d.file.WriteAt(0, buf, kHeaderBytes);
}

// The header as the file is to hold it.
Header HeaderToWrite(const Descriptor& d) {
  Header header = d.header;
  if (d.damaged) header.record_count = kChangingCount;
  return header;
}

size_t BlockBytes(const Descriptor& d) {
  return static_cast<size_t>(kBlockRecords) * d.node_size;
}

// The block holding record n, read on first use; nullptr when the read buffer is full or the
// read fails (with code set).
Block* BlockFor(Descriptor& d, int32_t n, int* code) {
  size_t b = static_cast<size_t>(n) / kBlockRecords;
  if (b < d.blocks.size() && d.blocks[b].bytes) return &d.blocks[b];
  size_t bytes = BlockBytes(d);
  if (S().read_buffer_used + bytes > S().read_buffer_memory) return nullptr;
  auto data = std::make_unique_for_overwrite<uint8_t[]>(bytes);
  size_t got = 0;
  *code = d.file.ReadAt(b * bytes, data.get(), bytes, &got);
  if (*code != 0) return nullptr;
  if (b >= d.blocks.size()) d.blocks.resize(b + 1);
  d.blocks[b] = Block{std::move(data), got};
  S().read_buffer_used += bytes;
  return &d.blocks[b];
}

constexpr int kCutShort = -1;

// Record n's bytes where memory holds them: in the file's mapping, else in its block of the read
// buffer. Otherwise nullptr with *state 0 (not held: read it from the file), kCutShort (the
// file ends inside the record) or the code of a failed block read.
const uint8_t* Held(Descriptor& d, int32_t n, int* state) {
  *state = 0;
  size_t r = static_cast<size_t>(d.node_size);
  if (n < d.mapped_records) return d.file.Mapped().data() + static_cast<size_t>(n) * r;
  Block* block = BlockFor(d, n, state);
  if (block == nullptr) return nullptr;
  size_t at = static_cast<size_t>(n % kBlockRecords) * r;
  if (block->valid < at + r) {
    *state = kCutShort;
    return nullptr;
  }
  return block->bytes.get() + at;
}

// The bytes of record n, or nullptr with code set (0 for a record cut short).
const uint8_t* RecordBytes(const Slot& s, int32_t n, uint8_t* buf, int* code) {
  Descriptor& d = *s.d;
  int state = 0;
  *code = 0;
  if (const uint8_t* held = Held(d, n, &state)) return held;
  if (state == kCutShort) return nullptr;
  *code = state;
  if (state != 0) return nullptr;
  size_t got = 0;
  *code = d.file.ReadAt(static_cast<uint64_t>(n) * d.node_size, buf, d.node_size, &got);
  return *code == 0 && got == static_cast<size_t>(d.node_size) ? buf : nullptr;
}

Node ReadNode(const Slot& s, int32_t n) {
  Descriptor& d = *s.d;
  uint8_t buf[kNodeFixedBytes + kKeyCapacity];
  int code = 0;
  const uint8_t* record = RecordBytes(s, n, buf, &code);
  if (record == nullptr) FailRead(d, code);
  Node node = DecodeNode(record, d.key_len);
  if (node.self != n) FailNode(s, n);
  return node;
}

// Keeps a loaded block's copy of the record the same as the file's.
void WriteThrough(Descriptor& d, int32_t n, const uint8_t* record) {
  size_t b = static_cast<size_t>(n) / kBlockRecords;
  if (b >= d.blocks.size() || !d.blocks[b].bytes) return;
  Block& block = d.blocks[b];
  size_t at = static_cast<size_t>(n % kBlockRecords) * d.node_size;
  std::memcpy(block.bytes.get() + at, record, d.node_size);
  block.valid = std::max(block.valid, at + d.node_size);
}

}  // namespace

Descriptor::~Descriptor() {
  size_t bytes = BlockBytes(*this);
  for (const Block& block : blocks) {
    if (block.bytes) S().read_buffer_used -= std::min(bytes, S().read_buffer_used);
  }
}

Node Load(const Slot& s, int32_t n) {
  if (n <= 0 || n >= s.d->records) FailNode(s, n);
  NodeCache* cache = CacheFor(s, n);
  if (cache == nullptr) return ReadNode(s, n);
  Node& cached = cache->nodes[n - 1];
  if (cached.self == 0) cached = ReadNode(s, n);
  return cached;
}

const uint8_t* BufferedRecord(const Slot& s, int32_t n) {
  Descriptor& d = *s.d;
  if (n <= 0 || n >= d.records) FailNode(s, n);
  int state = 0;
  const uint8_t* record = Held(d, n, &state);
  if (state != 0) FailRead(d, state == kCutShort ? 0 : state);
  if (record != nullptr && StoredSelf(record) != n) FailNode(s, n);
  return record;
}

NodeLinks Links(const Slot& s, int32_t n, Node* scratch) {
  if (const uint8_t* record = BufferedRecord(s, n)) {
    return {std::string_view(reinterpret_cast<const char*>(StoredKey(record)),
                             static_cast<size_t>(s.d->key_len)),
            StoredRecNo(record), StoredLink(record, true), StoredLink(record, false), true};
  }
  *scratch = Load(s, n);
  return {scratch->Key(), scratch->recno, scratch->left, scratch->right};
}

const uint8_t* PeekRecord(const Slot& s, int32_t n) {
  if (n <= 0 || n >= s.d->records) return nullptr;
  int state = 0;
  return Held(*s.d, n, &state);
}

bool PeekNode(const Slot& s, int32_t n, Node* out) {
  if (n <= 0 || n >= s.d->records) return false;
  uint8_t buf[kNodeFixedBytes + kKeyCapacity];
  int code = 0;
  const uint8_t* record = RecordBytes(s, n, buf, &code);
  if (record == nullptr) return false;
  *out = DecodeNode(record, s.d->key_len);
  return out->self == n;
}

Node& Current(const Slot& s) {
  return s.d->current;
}

void MakeCurrent(const Slot& s, const Node& node) {
  s.d->current = node;
}

void MapFile(Descriptor& d) {
  uint64_t size = 0;
  size_t bytes = kHeaderBytes;
  size_t reserve = 0;
  if (S().read_buffer_memory > 0 && d.file.Size(&size) == 0) {
    bytes = std::max<size_t>(bytes, size / d.node_size * d.node_size);
    reserve = static_cast<size_t>(kRemapRecords) * d.node_size;
  }
  if (d.file.MapPrefix(bytes, reserve) != 0 && bytes > kHeaderBytes) {
    d.file.MapPrefix(kHeaderBytes);
  }
  d.mapped_records = static_cast<int64_t>(d.file.Mapped().size() / d.node_size);
  // Blocks wholly inside the mapping are read from it from now on.
  size_t inside = static_cast<size_t>(d.mapped_records / kBlockRecords);
  for (size_t b = 0; b < inside && b < d.blocks.size(); ++b) {
    if (!d.blocks[b].bytes) continue;
    d.blocks[b] = Block{};
    S().read_buffer_used -= std::min(BlockBytes(d), S().read_buffer_used);
  }
}

void Store(const Slot& s, const Node& node) {
  Descriptor& d = *s.d;
  const bool taken_again = node.self == d.reused;
  if (taken_again) d.reused = 0;
  if (d.live_runs > 0) NoteWrite(s, PeekRecord(s, node.self), node, taken_again);
  uint8_t buf[kNodeFixedBytes + kKeyCapacity];
  EncodeNode(node, d.key_len, buf);
  uint64_t offset = static_cast<uint64_t>(node.self) * d.node_size;
  if (node.self < d.mapped_records) {
    std::memcpy(d.file.Mapped().data() + offset, buf, d.node_size);
  } else if (int code = d.file.WriteAt(offset, buf, d.node_size)) {
    Fail(code, "Error writing index file: " + d.name);
  } else if (node.self == d.mapped_records && d.file.GrowMapped(offset + d.node_size)) {
    ++d.mapped_records;  // a new node right after the mapping joins it, for its next write
  }
  WriteThrough(d, node.self, buf);
  NoteNode(d, node);
  if (node.self >= d.records) d.records = int64_t{node.self} + 1;
  if (d.mapped_records > 0 && d.records - d.mapped_records >= kRemapRecords) MapFile(d);
  if (NodeCache* cache = CacheFor(s, node.self)) cache->nodes[node.self - 1] = node;
  if (d.current.self == node.self) d.current = node;
}

void WriteHeader(Descriptor& d) {
  const Header header = HeaderToWrite(d);
  if (int code = PutHeader(d, header)) Fail(code, "Error writing index file: " + d.name);
  d.on_disk = header;
}

void MarkDamaged(Descriptor& d) {
  if (d.damaged) return;
  d.damaged = true;
  const Header header = HeaderToWrite(d);
  if (PutHeader(d, header) == 0) d.on_disk = header;
}

void FlushHeader(Descriptor& d) {
  if (!d.changing && d.HeaderChanged()) WriteHeader(d);
}

void MarkChanging(Descriptor& d) {
  if (d.changing) return;
  Header true_header = d.header;
  d.header.record_count = kChangingCount;
  WriteHeader(d);
  d.header = true_header;
  d.changing = true;
}

void EndChange(Descriptor& d) {
  d.changing = false;
  FlushHeader(d);
}

void PositionAfterEnd(const Slot& s, int32_t last_node) {
  Node after;
  after.self = -1;
  after.parent = last_node;
  s.d->current = after;
  s.d->run = 0;
}

int32_t NewNodeNumber(Descriptor& d) {
  if (d.recycled != 0) {
    int32_t n = d.recycled;
    d.recycled = 0;
    d.reused = n;
    return n;
  }
  return static_cast<int32_t>(d.records);
}

void CountStep(const Slot& s, int64_t& steps, int32_t n) {
  if (++steps > s.d->records) FailNode(s, n);
}

}  // namespace indexes
