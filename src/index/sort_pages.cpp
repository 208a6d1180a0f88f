// The paged sort array of a build, its work file, and the two ways of sorting it.
#include "index/sort_pages.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "index/engine.h"

namespace indexes {
namespace {

constexpr int64_t kPageStep = 65536;

int CompareItems(const uint8_t* a, const uint8_t* b, size_t text_len) {
  return std::memcmp(SortItemText(a), SortItemText(b), text_len);
}

// The sort of resident items: (first 8 text bytes, item number) pairs, ties broken by the
// rest of the text.
std::vector<uint32_t> SortResident(const SortPages& pages, size_t text_len) {
  struct Entry {
    uint64_t prefix;
    uint32_t item;
  };
  int64_t n = pages.size();
  std::vector<Entry> entries(static_cast<size_t>(n));
  size_t head = std::min<size_t>(8, text_len);
  for (int64_t i = 0; i < n; ++i) {
    const uint8_t* text = SortItemText(pages.Resident(i));
    uint64_t prefix = 0;
    for (size_t k = 0; k < 8; ++k) prefix = (prefix << 8) | (k < head ? text[k] : 0);
    entries[i] = Entry{prefix, static_cast<uint32_t>(i)};
  }
  size_t rest = text_len - head;
  std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    if (rest == 0) return false;
    const uint8_t* ta = SortItemText(pages.Resident(a.item)) + head;
    const uint8_t* tb = SortItemText(pages.Resident(b.item)) + head;
    return std::memcmp(ta, tb, rest) < 0;
  });
  std::vector<uint32_t> order(static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i) order[i] = entries[i].item;
  return order;
}

// The iterative quicksort over the pages; its stack of pending ranges grows as the data needs.
void SortPaged(SortPages& pages, size_t item_size, size_t text_len) {
  std::vector<uint8_t> pivot(item_size);
  std::vector<uint8_t> swap(item_size);
  std::vector<std::pair<int64_t, int64_t>> pending;
  pending.emplace_back(0, pages.size() - 1);
  while (!pending.empty()) {
    auto [lo, hi] = pending.back();
    pending.pop_back();
    do {
      int64_t i = lo;
      int64_t j = hi;
      std::memcpy(pivot.data(), pages.Item((lo + hi) / 2), item_size);
      do {
        ActivityTick();
        while (CompareItems(pages.Item(i), pivot.data(), text_len) < 0) ++i;
        while (CompareItems(pivot.data(), pages.Item(j), text_len) < 0) --j;
        if (i <= j) {
          if (i != j) {
            uint8_t* a = pages.Item(i, j);
            uint8_t* b = pages.Item(j, i);
            std::memcpy(swap.data(), a, item_size);
            std::memcpy(a, b, item_size);
            std::memcpy(b, swap.data(), item_size);
            pages.Touch(i);
            pages.Touch(j);
          }
          ++i;
          --j;
        }
      } while (i <= j);
      if (j - lo < hi - i) {
        if (i < hi) pending.emplace_back(i, hi);
        hi = j;
      } else {
        if (lo < j) pending.emplace_back(lo, j);
        lo = i;
      }
    } while (lo < hi);
  }
}

}  // namespace

void EncodeSortItem(int32_t recno, std::string_view key, uint8_t* out) {
  PutLE32(out, recno);
  out[4] = static_cast<uint8_t>(key.size() + 4);
  std::memcpy(out + 5, key.data(), key.size());
  PutBE32(out + 5 + key.size(), recno);
}

SortPlan PlanSort(size_t memory, size_t item_size) {
  SortPlan plan;
  plan.item_size = item_size;
  size_t reserve = 2 * item_size + 2000;
  int64_t a = memory > reserve ? static_cast<int64_t>(memory - reserve) : 0;
  plan.slots = static_cast<int>(std::max<int64_t>(3, a / kPageStep + 1));
  int64_t u = (a / kWorkRecord) / plan.slots;
  if (u > 20) u -= u % 4;
  while (u * kWorkRecord > static_cast<int64_t>(kMaxPageBytes)) u -= 4;
  plan.page_records = static_cast<int>(u);
  plan.page_bytes = static_cast<size_t>(u) * kWorkRecord;
  plan.items_per_page = static_cast<int64_t>(plan.page_bytes / item_size);
  if (plan.items_per_page == 0) Fail(217, "Insufficient memory to sort keys: [Index_On]");
  return plan;
}

SortPages::SortPages(const SortPlan& plan) : plan_(plan), slots_(plan.slots) {
  for (int i = 0; i < plan.slots; ++i) slots_[i].page = i;
}

SortPages::~SortPages() {
  if (!work_.IsOpen()) return;
  std::string path = work_.path();
  work_.Close();
  platform::EraseFile(path);
}

uint8_t* SortPages::SlotData(int slot) {
  PageSlot& s = slots_[slot];
  if (!s.data) s.data = std::make_unique_for_overwrite<uint8_t[]>(plan_.page_bytes);
  return s.data.get();
}

void SortPages::ReadPage(int slot, int64_t page) {
  size_t got = 0;
  uint64_t offset = static_cast<uint64_t>(page) * plan_.page_bytes;
  int code = work_.ReadAt(offset, SlotData(slot), plan_.page_bytes, &got);
  if (code == 0 && got != plan_.page_bytes) code = 213;
  if (code != 0) Fail(code, "Error reading sort page. [Index_On]");
}

void SortPages::WritePage(int slot) {
  uint64_t offset = static_cast<uint64_t>(slots_[slot].page) * plan_.page_bytes;
  int code = work_.WriteAt(offset, SlotData(slot), plan_.page_bytes);
  if (code != 0) Fail(code, "Write error - disk full. [Index_On]");
  slots_[slot].changed = false;
}

int SortPages::LoadPage(int64_t page, int64_t keep_page) {
  int slot = slots_[0].page == keep_page ? 1 : 0;
  PageSlot& s = slots_[slot];
  if (s.changed) WritePage(slot);
  if (s.page >= 0) slot_of_page_[s.page] = -1;
  s.page = -1;
  ReadPage(slot, page);
  s.page = page;
  slot_of_page_[page] = slot;
  return slot;
}

void SortPages::Append(const uint8_t* item) {
  int64_t page = count_ / plan_.items_per_page;
  int64_t offset = count_ % plan_.items_per_page;
  int last = plan_.slots - 1;
  if (offset == 0 && page >= plan_.slots) {
    if (page == plan_.slots) {
      int code = work_.Create(kWorkFileName);
      if (code != 0) Fail(code, "Failure sorting keys. [Index_On]");
      for (int slot = 0; slot < last; ++slot) WritePage(slot);
    }
    WritePage(last);
    slot_of_page_[slots_[last].page] = -1;
    slots_[last].page = page;
  }
  if (offset == 0) slot_of_page_.push_back(page < plan_.slots ? static_cast<int>(page) : last);
  uint8_t* at = SlotData(slot_of_page_[page]) + offset * plan_.item_size;
  std::memcpy(at, item, plan_.item_size);
  ++count_;
}

void SortPages::FinishGeneration() {
  for (PageSlot& s : slots_) s.changed = s.page >= 0 && s.page < static_cast<int64_t>(slot_of_page_.size());
}

uint8_t* SortPages::Item(int64_t i, int64_t keep) {
  int64_t page = i / plan_.items_per_page;
  int slot = slot_of_page_[page];
  if (slot < 0) slot = LoadPage(page, keep >= 0 ? keep / plan_.items_per_page : -1);
  return SlotData(slot) + (i % plan_.items_per_page) * plan_.item_size;
}

void SortPages::Touch(int64_t i) { slots_[slot_of_page_[i / plan_.items_per_page]].changed = true; }

std::vector<uint32_t> SortItems(SortPages& pages, int key_len) {
  size_t text_len = static_cast<size_t>(key_len) + 4;
  if (!pages.spilled()) return SortResident(pages, text_len);
  SortPaged(pages, SortItemSize(key_len), text_len);
  return {};
}

}  // namespace indexes
