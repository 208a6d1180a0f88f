// The map from a table record to its node in an index, so that the node of the current
// record is found without walking over every node of an equal key. The map is made on first
// use from the file's records and kept as nodes are written; a node is taken from it only when
// it holds the record and the key and its parent links to it (dead records of deleted nodes
// keep their old contents), otherwise the caller walks the tree.
#include <algorithm>
#include <vector>

#include "index/engine.h"

namespace indexes {
namespace {

constexpr int32_t kAmbiguous = -1;

// Only the table's record numbers are mapped (a damaged node may name any number).
void Map(Descriptor& d, int32_t recno, int32_t node) {
  if (recno <= 0 || recno > RecCount()) return;
  if (static_cast<size_t>(recno) >= d.node_of.size()) d.node_of.resize(recno + 1, 0);
  d.node_of[recno] = node;
}

// The record number of node n's record in bytes, 0 when the record is not that node's.
int32_t RecNoOfNode(const uint8_t* record, int32_t n) {
  return StoredSelf(record) == n ? StoredRecNo(record) : 0;
}

// Read from the file in chunks rather than through the file's mapping, so that making the map
// does not leave the whole file resident; a chunk that cannot be read is read node by node.
void MakeMap(const Slot& s) {
  constexpr int32_t kChunkNodes = 4096;
  Descriptor& d = *s.d;
  const int32_t records = RecCount();
  std::vector<int32_t>& node_of = d.node_of;
  node_of.assign(static_cast<size_t>(records) + 1, 0);
  const size_t r = static_cast<size_t>(d.node_size);
  std::vector<uint8_t> chunk(kChunkNodes * r);
  Node node;
  for (int32_t first = 1; first < d.records; first += kChunkNodes) {
    int32_t count = static_cast<int32_t>(std::min<int64_t>(kChunkNodes, d.records - first));
    size_t got = 0;
    bool read = d.file.ReadAt(first * r, chunk.data(), count * r, &got) == 0 && got == count * r;
    for (int32_t i = 0; i < count; ++i) {
      int32_t n = first + i;
      int32_t recno = 0;
      if (read) {
        recno = RecNoOfNode(chunk.data() + i * r, n);
      } else if (PeekNode(s, n, &node)) {
        recno = node.recno;
      }
      if (recno <= 0 || recno > records) continue;  // a damaged node may name any number
      int32_t& mapped = node_of[static_cast<size_t>(recno)];
      mapped = mapped != 0 ? kAmbiguous : n;
    }
  }
  d.record_map_made = true;
}

bool InTree(const Slot& s, const Node& node) {
  if (node.self == 1) return node.parent == 0;
  Node parent;
  return PeekNode(s, node.parent, &parent) &&
         (parent.left == node.self || parent.right == node.self);
}

}  // namespace

bool NodeOfRecord(const Slot& s, int32_t recno, std::string_view key, Node* out) {
  Descriptor& d = *s.d;
  if (!d.record_map_made) MakeMap(s);
  if (recno <= 0 || static_cast<size_t>(recno) >= d.node_of.size()) return false;
  int32_t n = d.node_of[recno];
  if (n <= 0 || !PeekNode(s, n, out)) return false;
  return out->recno == recno && out->Key() == key && InTree(s, *out);
}

void NoteNode(Descriptor& d, const Node& node) {
  if (d.record_map_made) Map(d, node.recno, node.self);
}

void ForgetRecord(Descriptor& d, int32_t recno) {
  if (d.record_map_made) Map(d, recno, 0);
}

}  // namespace indexes
