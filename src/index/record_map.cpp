// The map from a table record to its node in an index, so that the node of the current
// record is found without walking over every node of an equal key. The map is made on first
// use from the file's records and kept as nodes are written; a node is taken from it only when
// it holds the record and the key and its parent links to it (dead records of deleted nodes
// keep their old contents), otherwise the caller walks the tree.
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

void MakeMap(const Slot& s) {
  Descriptor& d = *s.d;
  d.node_of.assign(static_cast<size_t>(RecCount()) + 1, 0);
  Node node;
  for (int32_t n = 1; n < d.records; ++n) {
    int32_t recno = 0;
    if (const uint8_t* record = PeekRecord(s, n)) {
      if (StoredSelf(record) != n) continue;
      recno = StoredRecNo(record);
    } else if (PeekNode(s, n, &node)) {
      recno = node.recno;
    }
    if (recno <= 0) continue;
    bool taken = static_cast<size_t>(recno) < d.node_of.size() && d.node_of[recno] != 0;
    Map(d, recno, taken ? kAmbiguous : n);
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
