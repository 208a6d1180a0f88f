// Index sets and orders: opening into an order, choosing the controlling order, rebuilding and
// closing a work area's indexes, and what the hook table reports about the slots.
#include "base/text.h"
#include "errors/errors.h"
#include "index/engine.h"

namespace indexes {
namespace {

// SET_INDEX_TO once the name has been checked: the opened index's keys are remembered.
void OpenIntoOrder(KeyMaker key_maker, const std::string& name, int order, IndexOptions options) {
  // Only order 1 takes control as it opens; opening any other order leaves the controlling order
  // as it was.
  if (order == 1) CurrentAreaState().current_order = 1;
  OpenIndex(key_maker, name, order, options);
  SaveAllKeys();
}

}  // namespace

void SetIndexTo(KeyMaker key_maker, std::string_view text, int order) {
  if (order < 1 || order > kMaxOrders) {
    Fail(code::kInvalidParameter, "Index Order parameter out of range [Set_Index_To(<>," +
                                      std::string(text) + "," + Num(order) + ")]");
  }
  // The close comes before the name is looked at, so an empty or blank name simply closes this
  // order, and a call refused below for a nil key maker has closed it too.
  CloseIndex(AreaNumber(), order, false);
  std::string name = base::RTrim(text);
  if (name.empty()) return;
  IndexOptions options = TakeOptions(name);
  std::string call = " [SET_INDEX_TO(<>," + name + "," + Num(order) + ")]";
  if (key_maker == nullptr)
    Fail(code::kInvalidParameter, "Attempt to open index with NIL KeyMaker." + call);
  if (DbfFileName().empty()) {
    Fail(code::kNoTableInUse,
         "Attempt to open " + name + " index file with no DBF file open." + call);
  }
  OpenIntoOrder(key_maker, name, order, options);
}

void SetOrderTo(int order) {
  std::string call = " [SET_ORDER_TO(" + Num(order) + ")]";
  if (DbfFileName().empty())
    Fail(code::kNoTableInUse, "No database open in current work area" + call);
  Area& a = CurrentAreaState();
  std::string dbf = "(DBF=" + DbfFileName() + ")";
  if (a.Active(1) == nullptr) Fail(code::kIndexNotOpen, "No primary index active. " + dbf + call);
  // Asking for the order already in control returns here without moving the table or clearing the
  // cache.
  if (order == a.current_order) return;
  if (order < 1 || order > kMaxOrders) {
    Fail(code::kInvalidParameter, "Invalid Index Order Specified: SET_ORDER_TO. " + dbf + call);
  }
  if (!a.opened[order]) Fail(code::kIndexNotOpen, "Index not open.. " + dbf + call);

  // Read before current_order changes, while slot 1 still stands for the old controlling index;
  // the new index's own flag says nothing about where the table was.
  bool was_at_end = a.Active(1)->at_end;
  int old_order = a.current_order;
  a.current_order = order;
  if (a.cache) a.cache->Clear();
  try {
    Slot s = WorkSlot(1);
    // A table past its end has no record whose key could be looked up, so the new index goes to
    // its last key and is then marked at end. LastKey must come first, since PositionAfterEnd
    // takes the node it leaves current. With no records, neither branch runs and only the order
    // changes.
    if (RecCount() > 0 && was_at_end) {
      GoPhysical(RecCount() + 1);
      LastKey(s);
      s.d->at_end = true;
      PositionAfterEnd(s, s.d->current.self);
    } else if (RecCount() > 0) {
      SyncControlling();
    }
    SaveAllKeys();
  } catch (const Abandon&) {
    // Only the order number is put back; the cache stays empty and the exception goes on to the
    // caller.
    a.current_order = old_order;
    throw;
  }
}

uint8_t CurrentOrderOf() {
  if (DbfFileName().empty())
    Fail(code::kNoTableInUse, "No database open in current work area [CurrentOrder]");
  const Area& a = CurrentAreaState();
  // With no index open the answer is 0, whatever current_order still holds.
  return a.AnyOpen() ? static_cast<uint8_t>(a.current_order) : 0;
}

void Reindex() {
  if (DbfFileName().empty())
    Fail(code::kNoTableInUse, "No database open in current work area [REINDEX]");
  Area& a = CurrentAreaState();
  if (!a.AnyOpen())
    Fail(code::kIndexNotOpen, "No open indexes with " + DbfFileName() + " [REINDEX]");
  int remembered = a.current_order;
  // Every index is rebuilt, so order 1 is taken without positioning on it: after a pack the
  // old files no longer match the table.
  a.current_order = 1;
  if (a.cache) a.cache->Clear();
  for (int order = 1; order <= kMaxOrders; ++order) {
    const Descriptor* d = a.opened[order].get();
    if (d == nullptr) continue;
    IndexOptions options;
    options.cache = order == 1 && a.cache != nullptr;
    options.soundex = d->soundex;
    options.descending = d->descending;
    // The key maker and path are copied, like the options above, because CloseIndex gives up the
    // descriptor d points to.
    KeyMaker key_maker = d->key_maker;
    std::string path = d->path;
    CloseIndex(AreaNumber(), order, false);
    BuildIndex(key_maker, path, options);
    OpenIntoOrder(key_maker, path, order, options);
  }
  // If order 1 was in control this returns at once; for order 3, say, it switches from 1 to 3 and
  // finds the current record in the rebuilt index.
  SetOrderTo(remembered);
}

std::string IndexFileName(int slot) {
  const Descriptor* d = CurrentAreaState().Active(slot);
  return d != nullptr ? d->name : std::string();
}

KeyMaker IndexKeyMaker(int slot) {
  const Descriptor* d = CurrentAreaState().Active(slot);
  return d != nullptr ? d->key_maker : nullptr;
}

bool IndexAscending(int slot) {
  const Descriptor* d = CurrentAreaState().Active(slot);
  // A slot with no index counts as ascending.
  return d == nullptr || !d->descending;
}

bool IndexSoundex(int slot) {
  const Descriptor* d = CurrentAreaState().Active(slot);
  return d != nullptr && d->soundex;
}

}  // namespace indexes
