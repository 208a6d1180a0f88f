// The sort array of an index build: items 0..N-1 in pages of P bytes, at most M pages in
// memory (one per page slot); when the items outgrow the slots the array spills to the work
// file "843~~567.$$$" in the current directory, which is erased when the array is destroyed,
// also after a failure.
//
// Sort item, S = K + 9 bytes:
//   offset  width  field
//        0      4  RecNo, little-endian
//        4      1  length of the text that follows: K + 4
//        5      K  the key as the index stores it
//    5 + K      4  RecNo, most significant byte first
// Items compare as the K + 4 bytes of text from offset 5, so equal keys sort by record number.
//
// Work file: records of 128 bytes; page p is U records from record p * U (P = U * 128).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/coding.h"
#include "platform/files.h"

namespace indexes {

constexpr int kWorkRecord = 128;
constexpr int kSortItemText = 5;  // the offset of the compared text
constexpr size_t kMaxPageBytes = 65520;
// The work file's one fixed name: no table, index or user's file is called so, only one build
// runs at a time, and the manual names it, so that one a power cut left behind is known for
// what it is and can be deleted.
constexpr const char* kWorkFileName = "843~~567.$$$";

inline size_t SortItemSize(int key_len) {
  return static_cast<size_t>(key_len) + 9;
}
void EncodeSortItem(int32_t recno, std::string_view key, uint8_t* out);
inline int32_t SortItemRecNo(const uint8_t* item) {
  return platform::GetLE32Signed(item);
}
inline const uint8_t* SortItemText(const uint8_t* item) {
  return item + kSortItemText;
}

struct SortPlan {
  size_t item_size = 0;   // S
  int slots = 0;          // M, at least 3
  int page_records = 0;   // U
  size_t page_bytes = 0;  // P
  int64_t items_per_page = 0;
};

// The plan for memory bytes: A = memory - 2S - 2000; M = A / 65536 + 1 (at least 3);
// U = (A / 128) / M, rounded down to a multiple of 4 above 20, and kept below 65,520 bytes.
// Refused with 217 when a page cannot hold one item.
SortPlan PlanSort(size_t memory, size_t item_size);

// When the plan's slots can hold all the items the array is one block of memory, item i at
// i * S; otherwise it is paged and spills as described above.
class SortPages {
 public:
  SortPages(const SortPlan& plan, int64_t count);
  ~SortPages();
  SortPages(const SortPages&) = delete;
  SortPages& operator=(const SortPages&) = delete;

  // Adds an item at the end (key generation); spills the last slot's pages once all slots are
  // in use.
  void Append(const uint8_t* item);
  // Ends generation: every slot counts as changed.
  void FinishGeneration();

  int64_t size() const { return count_; }
  bool resident() const { return block_ != nullptr; }
  // Item i, its page made resident without evicting the page of item keep (-1: none).
  uint8_t* Item(int64_t i, int64_t keep = -1);
  // Marks the slot holding item i's page changed (it must be resident).
  void Touch(int64_t i);
  // Item i of a resident array.
  const uint8_t* Resident(int64_t i) const { return block_.get() + i * plan_.item_size; }

 private:
  struct PageSlot {
    std::unique_ptr<uint8_t[]> data;
    int64_t page = -1;
    bool changed = false;
  };

  uint8_t* SlotData(int slot);
  void ReadPage(int slot, int64_t page);
  void WritePage(int slot);
  int LoadPage(int64_t page, int64_t keep_page);

  SortPlan plan_;
  std::unique_ptr<uint8_t[]> block_;  // all items, when resident
  std::vector<PageSlot> slots_;
  std::vector<int> slot_of_page_;  // -1 when the page is not resident
  int64_t count_ = 0;
  platform::File work_;
};

// Sorts the items. Resident items are left in place and the sorted order is returned (item
// numbers by position); paged items are sorted in place by the paged quicksort, and the
// returned order is empty. Items are all distinct (they end in the record number), so both
// give the same order.
std::vector<uint32_t> SortItems(SortPages& pages, int key_len);

}  // namespace indexes
