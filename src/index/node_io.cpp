// Reading and writing nodes and the header, through the node cache of the controlling index.
#include <algorithm>
#include <cstring>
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

void FailRead(const Descriptor& d, int code) {
  Fail(code, "Error reading index file: " + d.name);
}

size_t BlockBytes(const Descriptor& d) {
  return static_cast<size_t>(kBlockRecords) * d.node_size;
}

// The block holding record n, read on first use; nullptr when the read buffer is full.
Block* BlockFor(Descriptor& d, int32_t n) {
  size_t b = static_cast<size_t>(n) / kBlockRecords;
  if (b < d.blocks.size() && d.blocks[b].bytes) return &d.blocks[b];
  size_t bytes = BlockBytes(d);
  if (S().read_buffer_used + bytes > S().read_buffer_memory) return nullptr;
  auto data = std::make_unique_for_overwrite<uint8_t[]>(bytes);
  size_t got = 0;
  if (int code = d.file.ReadAt(b * bytes, data.get(), bytes, &got)) FailRead(d, code);
  if (b >= d.blocks.size()) d.blocks.resize(b + 1);
  d.blocks[b] = Block{std::move(data), got};
  S().read_buffer_used += bytes;
  return &d.blocks[b];
}

Node ReadNode(const Slot& s, int32_t n) {
  Descriptor& d = *s.d;
  uint8_t buf[kNodeFixedBytes + kKeyCapacity];
  const uint8_t* record = buf;
  size_t got = 0;
  size_t r = static_cast<size_t>(d.node_size);
  if (Block* block = BlockFor(d, n)) {
    size_t at = static_cast<size_t>(n % kBlockRecords) * r;
    got = block->valid > at ? std::min(r, block->valid - at) : 0;
    record = block->bytes.get() + at;
  } else if (int code = d.file.ReadAt(static_cast<uint64_t>(n) * r, buf, r, &got)) {
    FailRead(d, code);
  }
  if (got != r) FailRead(d, 100);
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

Node& Current(const Slot& s) {
  return s.d->current;
}

void MakeCurrent(const Slot& s, const Node& node) {
  s.d->current = node;
}

void Store(const Slot& s, const Node& node) {
  Descriptor& d = *s.d;
  uint8_t buf[kNodeFixedBytes + kKeyCapacity];
  EncodeNode(node, d.key_len, buf);
  int code = d.file.WriteAt(static_cast<uint64_t>(node.self) * d.node_size, buf, d.node_size);
  if (code != 0) Fail(code, "Error writing index file: " + d.name);
  WriteThrough(d, node.self, buf);
  if (node.self >= d.records) d.records = int64_t{node.self} + 1;
  if (NodeCache* cache = CacheFor(s, node.self)) cache->nodes[node.self - 1] = node;
  if (d.current.self == node.self) d.current = node;
}

void WriteHeader(Descriptor& d) {
  uint8_t buf[kHeaderBytes];
  EncodeHeader(d.header, buf);
  int code = d.file.WriteAt(0, buf, kHeaderBytes);
  if (code != 0) Fail(code, "Error writing index file: " + d.name);
  d.on_disk = d.header;
}

void FlushHeader(Descriptor& d) {
  if (d.HeaderChanged()) WriteHeader(d);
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
    return n;
  }
  return static_cast<int32_t>(d.records);
}

void CountStep(const Slot& s, int64_t& steps, int32_t n) {
  if (++steps > s.d->records) FailNode(s, n);
}

}  // namespace indexes
