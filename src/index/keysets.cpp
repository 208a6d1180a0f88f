// Keeping every open index of a work area current: the stored keys after each read, a node
// for each appended record, and a moved node for each replaced record whose key changed (each
// leaving the stored keys those of the record written).
#include "index/engine.h"

namespace indexes {

void MarkAllChanging() {
  for (int slot = 1; slot <= kMaxOrders; ++slot) {
    if (Descriptor* d = WorkSlot(slot).d) MarkChanging(*d);
  }
}

// Every node to move is found before the first moves, and the new keys' descents are taken
// side by side.
void ReplaceAllKeys() {
  std::vector<Slot> moving;
  std::vector<std::string> keys;
  for (int slot = 1; slot <= kMaxOrders; ++slot) {
    Slot s = WorkSlot(slot);
    if (s.d == nullptr) continue;
    Descriptor& d = *s.d;
    std::string key = CheckedKey(d, " [REPLACE]");
    if (key == d.stored_key) {
      EndChange(d);
      continue;
    }
    if (RecCount() == 1) {
      Node root;
      root.recno = 1;
      root.self = 1;
      root.SetKey(key);
      Store(s, root);
      MakeCurrent(s, root);
      d.stored_key = key;
      EndChange(d);
      continue;
    }
    // Only the node that has both the stored key and this record's number may move: with a
    // stale index another record's node of an equal key would be lost.
    if (!WalkToStoredKey(s, d.stored_key)) {
      FailDamaged(d, code::kInternalError, "Stored Key " + d.stored_key + " not found. " + d.name + " [REPLACE]");
    }
    moving.push_back(s);
    keys.push_back(std::move(key));
  }
  for (const Slot& s : moving) DeleteKey(s);
  std::vector<int32_t> leaves = DescendSideBySide(moving, keys);
  for (size_t i = 0; i < moving.size(); ++i) {
    Descriptor& d = *moving[i].d;
    InsertKey(moving[i], keys[i], leaves[i]);
    d.stored_key = std::move(keys[i]);
    EndChange(d);
  }
}

void SaveAllKeys() {
  for (int slot = 1; slot <= kMaxOrders; ++slot) {
    Slot s = WorkSlot(slot);
    if (s.d != nullptr) s.d->stored_key = CheckedKey(*s.d, " [REPLACE/APPEND]");
  }
}

// The record count goes up only with the node: an index whose insertion failed keeps counting
// one record less than the table, so that opening it again refuses it (222). The keys are all
// made, and their descents taken side by side, before the first node is written.
void AppendAllKeys() {
  std::vector<Slot> slots;
  std::vector<std::string> keys;
  for (int slot = 1; slot <= kMaxOrders; ++slot) {
    Slot s = WorkSlot(slot);
    if (s.d == nullptr) continue;
    keys.push_back(CheckedKey(*s.d, ""));
    slots.push_back(s);
  }
  std::vector<int32_t> leaves = DescendSideBySide(slots, keys);
  for (size_t i = 0; i < slots.size(); ++i) {
    Descriptor& d = *slots[i].d;
    int32_t count = d.header.record_count + 1;
    InsertKey(slots[i], keys[i], leaves[i]);
    d.header.record_count = count;
    d.stored_key = std::move(keys[i]);
    EndChange(d);
  }
}

}  // namespace indexes
