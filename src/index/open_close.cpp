// Opening an index file into a slot (validating header, record count and key length) and
// closing it again.
#include "base/text.h"
#include "errors/errors.h"
#include "index/engine.h"

namespace indexes {
namespace {

// Removes the first occurrence of word; true when there was one.
bool TakeWord(std::string& text, std::string_view word) {
  size_t at = text.find(word);
  if (at == std::string::npos) return false;
  text.erase(at, word.size());
  return true;
}

// Searches by pointer because slot and order numbers differ once another order is made the
// controlling one; 0 means not active.
int ActiveSlotOf(const Area& a, const Descriptor* d) {
  for (int slot = 1; slot <= kMaxOrders; ++slot) {
    if (a.Active(slot) == d) return slot;
  }
  return 0;
}

void ReadRecordZero(Descriptor& d, uint8_t* buf, size_t n) {
  size_t got = 0;
  int code = d.file.ReadAt(0, buf, n, &got);
  // A short read returns no error code of its own, so it is turned into one here.
  if (code == 0 && got != n) code = code::kDiskReadError;
  if (code != 0) Fail(code, "Error reading index file: " + d.name);
}

// Reads and checks the header of a just opened file.
void ReadHeader(Descriptor& d) {
  uint8_t buf[kNodeFixedBytes + 255];
  ReadRecordZero(d, buf, kHeaderBytes);
  d.header = DecodeHeader(buf);
  // The first read exists to learn the key length, which gives the record size. The second then
  // demands the whole of record zero, so a file that ends inside it is refused.
  d.key_len = d.header.key_len;
  d.node_size = d.key_len + kNodeFixedBytes;
  ReadRecordZero(d, buf, d.node_size);
  d.header = d.on_disk = DecodeHeader(buf);
  d.at_start = d.header.first_rec == 0;
  d.at_end = d.header.last_rec == 0;
  uint64_t size = 0;
  int code = d.file.Size(&size);
  if (code != 0) Fail(code, "Error reading index file: " + d.name);
  // Rounds up, so a partial last record still counts: 95 bytes at a node size of 30 give 4. Record
  // zero is included, which makes the valid node numbers 1 to records - 1.
  d.records = static_cast<int64_t>((size + d.node_size - 1) / d.node_size);
  if (d.header.signature != kSignature)
    Fail(code::kIndexVersionMismatch, "Index file version mismatch: " + d.name);
  MapFile(d);
  if (d.key_len < 1 || d.key_len > kKeyCapacity) {
    Fail(code::kInvalidSize, KeyLengthMessage(d.key_len, MakeKey(d), d.name, " [Set_Index_To]"));
  }
}

// Positions a just opened index on its first key; the controlling index moves the table there
// too, on to the first visible record.
void PositionOpened(const Slot& s) {
  Descriptor& d = *s.d;
  // With no records there is no first key to seek, so node 1 is made current directly.
  if (RecCount() == 0) {
    MakeCurrent(s, Load(s, 1));
    return;
  }
  int32_t r = FirstKey(s);
  if (s.slot != 1) return;
  GoPhysical(r);
  // at_end ends the loop when no record is visible.
  while (!RecordVisible() && !d.at_end) {
    r = NextKey(s);
    GoPhysical(r);
  }
}

}  // namespace

// What stays in text is the upper-cased file name: "cust soundex" becomes "CUST" with soundex set.
// Caching is on unless refused.
IndexOptions TakeOptions(std::string& text) {
  text = base::Upper(text);
  IndexOptions options;
  options.cache = !TakeWord(text, " NOCACHE");
  options.soundex = TakeWord(text, " SOUNDEX");
  options.descending = TakeWord(text, " DESCENDING");
  return options;
}

std::string WithIndexExtension(std::string_view name) {
  return platform::WithDefaultExtension(name, "IND");
}

const Descriptor* OpenElsewhere(std::string_view path, std::string_view name, int area, int order) {
  for (int a = 1; a < kAreaRows; ++a) {
    for (int o = 1; o <= kMaxOrders; ++o) {
      // The place about to be filled is skipped, so an index may be opened again in its own order.
      if (a == area && o == order) continue;
      const Descriptor* d = S().areas[a].opened[o].get();
      if (d == nullptr) continue;
      if (d->name == name || platform::SameFile(d->path, std::string(path))) return d;
    }
  }
  return nullptr;
}

void OpenIndex(KeyMaker key_maker, const std::string& text, int order, IndexOptions options) {
  int area = AreaNumber();
  Area& a = S().areas[area];
  std::string path = WithIndexExtension(text);
  std::string name = platform::DisplayPath(path);
  if (const Descriptor* other = OpenElsewhere(path, name, area, order)) {
    Fail(code::kInvalidParameter, "Index file already open: " + name + " for " + other->table_name +
                                      "\n\rAttempting to set index of same name for " +
                                      DbfFileName() + ". [Index_On]");
  }
  std::unique_ptr<Descriptor> owned;
  try {
    owned = std::make_unique<Descriptor>();
  } catch (const std::bad_alloc&) {
    Fail(code::kOutOfMemory, "Insufficient memory to open index: " + name);
  }
  Descriptor& d = *owned;
  d.name = name;
  d.key_maker = key_maker;
  d.soundex = options.soundex;
  d.descending = options.descending;
  d.table_name = DbfFileName();
  // The node cache recognises its owner by this number, so each opening needs a fresh one or old
  // nodes could be served.
  d.id = S().next_id++;
  int code = d.file.Open(path, platform::File::Mode::kReadWrite);
  if (code != 0) Fail(code, "Unable to open index: " + name);
  d.path = d.file.path();
  ReadHeader(d);

  // Until here a failure leaves the area untouched. An index still open in this order must go
  // through CloseIndex first, since the assignment destroys it without writing its changed header.
  a.opened[order] = std::move(owned);
  try {
    // CacheFor serves slot 1 only, so other orders do not create a cache.
    if (order == 1 && options.cache) a.cache = std::make_unique<NodeCache>();
  } catch (const std::bad_alloc&) {
    a.cache.reset();  // the area runs without a cache
  }
  try {
    Slot s{area, ActiveSlotOf(a, &d), &a, &d};
    if (d.header.record_count != RecCount()) {
      Fail(code::kCorruptIndex, "Index file corrupted. \r\nRecord count mismatch between " + name +
                                    " and " + DbfFileName());
    }
    CheckedKey(d, " [Set_Index_To]");
    PositionOpened(s);
    // Made again because PositionOpened may have moved the table. ReplaceAllKeys later compares
    // against this key to decide whether a node must move, so it has to belong to the record now
    // current.
    d.stored_key = CheckedKey(d, " [Set_Index_To]");
  } catch (...) {
    if (order == 1) a.cache.reset();
    a.opened[order].reset();
    throw;
  }
}

void CloseIndex(int area, int order, bool force) {
  Area& a = S().areas[area];
  std::unique_ptr<Descriptor>& d = a.opened[order];
  if (!d) return;
  // An index whose change did not end keeps its mark: the next check finds it stale.
  if (!d->changing && d->HeaderChanged()) {
    try {
      WriteHeader(*d);
    } catch (const Abandon&) {
      // Without force a failed header write leaves the index open; with force the close goes on
      // and the header change is lost.
      if (!force) throw;
    }
  }
  if (order == 1) a.cache.reset();
  std::string name = d->name;
  int code = d->file.Close();
  // The descriptor goes before the close error is raised, so the order is free even then. Its name
  // was copied for the message.
  d.reset();
  if (code != 0) Fail(code, "Error closing index file: " + name);
}

void CloseAreaIndexes(int area) {
  ScopedReportOff report_off;
  errors::ClearError();
  for (int order = 1; order <= kMaxOrders; ++order) {
    try {
      // Each failure is swallowed here so that the remaining orders still get closed.
      CloseIndex(area, order, true);
    } catch (const Abandon&) {
    }
  }
  // With order 1 current again, slot and order numbers coincide for the next indexes opened.
  S().areas[area].current_order = 1;
}

}  // namespace indexes
