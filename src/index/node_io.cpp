// Reading and writing nodes and the header, through the node cache of the controlling index.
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

Node ReadNode(const Slot& s, int32_t n) {
  Descriptor& d = *s.d;
  uint8_t buf[kNodeFixedBytes + kKeyCapacity];
  size_t got = 0;
  int code = d.file.ReadAt(static_cast<uint64_t>(n) * d.node_size, buf, d.node_size, &got);
  if (code == 0 && got != static_cast<size_t>(d.node_size)) code = 100;
  if (code != 0) Fail(code, "Error reading index file: " + d.name);
  Node node = DecodeNode(buf, d.key_len);
  if (node.self != n) FailNode(s, n);
  return node;
}

}  // namespace

Node Load(const Slot& s, int32_t n) {
  if (n <= 0 || n >= s.d->records) FailNode(s, n);
  NodeCache* cache = CacheFor(s, n);
  if (cache == nullptr) return ReadNode(s, n);
  Node& cached = cache->nodes[n - 1];
  if (cached.self == 0) cached = ReadNode(s, n);
  return cached;
}

Node& Current(const Slot& s) { return s.d->current; }

void MakeCurrent(const Slot& s, const Node& node) { s.d->current = node; }

void Store(const Slot& s, const Node& node) {
  Descriptor& d = *s.d;
  uint8_t buf[kNodeFixedBytes + kKeyCapacity];
  EncodeNode(node, d.key_len, buf);
  int code = d.file.WriteAt(static_cast<uint64_t>(node.self) * d.node_size, buf, d.node_size);
  if (code != 0) Fail(code, "Error writing index file: " + d.name);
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
