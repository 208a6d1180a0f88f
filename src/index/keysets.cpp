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

void ReplaceAllKeys() {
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
      Fail(254, "Stored Key " + d.stored_key + " not found. " + d.name + " [REPLACE]");
    }
    DeleteKey(s);
    InsertKey(s, key);
    d.stored_key = std::move(key);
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
// one record less than the table, so that opening it again refuses it (222).
void AppendAllKeys() {
  for (int slot = 1; slot <= kMaxOrders; ++slot) {
    Slot s = WorkSlot(slot);
    if (s.d == nullptr) continue;
    std::string key = CheckedKey(*s.d, "");
    int32_t count = s.d->header.record_count + 1;
    InsertKey(s, key);
    s.d->header.record_count = count;
    s.d->stored_key = std::move(key);
    EndChange(*s.d);
  }
}

}  // namespace indexes
