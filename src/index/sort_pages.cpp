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

// The sort of resident items, a most-significant-digit radix sort: each entry carries the next
// 16 bytes of its text as its digits (24 bytes an entry, so that the entries and their spare copy
// of a large build stay within the program's memory budget); a large range is distributed by one digit byte at a time
// (stably, so every bucket stays in item order; bytes all entries share are passed over, and a
// range already in order is left alone), a small one is sorted by comparison. A run of entries
// with equal digits, in item order (the record order), goes on to the next 16 bytes only when
// it is not in order already, so runs of equal keys and keys that differ early cost little.
constexpr size_t kDigitWords = 2;

struct Entry {
  uint64_t digit[kDigitWords];
  uint32_t item;
};
static_assert(sizeof(Entry) == 24);

class ResidentSort {
 public:
  ResidentSort(const SortPages& pages, size_t text_len) : pages_(pages), text_len_(text_len) {}

  std::vector<uint32_t> Run() {
    std::vector<Entry> entries(static_cast<size_t>(pages_.size()));
    for (size_t i = 0; i < entries.size(); ++i) entries[i].item = static_cast<uint32_t>(i);
    base_ = entries.data();
    spare_.resize(entries.size());
    SortRange(entries.data(), entries.data() + entries.size(), 0);
    std::vector<uint32_t> order(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) order[i] = entries[i].item;
    return order;
  }

 private:
  static constexpr size_t kDigitBytes = 8 * kDigitWords;
  static constexpr ptrdiff_t kSmall = 64;

  const uint8_t* Text(uint32_t item) const { return SortItemText(pages_.Resident(item)); }

  void Fill(Entry& e, size_t depth) const {
    const uint8_t* text = Text(e.item);
    for (size_t w = 0; w < kDigitWords; ++w) {
      size_t at = depth + w * 8;
      if (at + 8 <= text_len_) {
        uint64_t v;
        std::memcpy(&v, text + at, 8);
        e.digit[w] = __builtin_bswap64(v);
        continue;
      }
      uint64_t v = 0;
      for (size_t k = 0; k < 8; ++k) v = (v << 8) | (at + k < text_len_ ? text[at + k] : 0);
      e.digit[w] = v;
    }
  }

  // Fills a range's digits, reading the texts a few entries ahead of their use.
  void FillRange(Entry* first, Entry* last, size_t depth) const {
    constexpr ptrdiff_t kAhead = 8;
    for (Entry* e = first; e < last; ++e) {
      if (last - e > kAhead) __builtin_prefetch(Text(e[kAhead].item) + depth);
      Fill(*e, depth);
    }
  }

  static unsigned Byte(const Entry& e, size_t k) {
    return static_cast<unsigned>(e.digit[k / 8] >> (56 - 8 * (k % 8))) & 0xFF;
  }

  static bool SameDigits(const Entry& a, const Entry& b) {
    return a.digit[0] == b.digit[0] && a.digit[1] == b.digit[1];
  }

  bool InOrderFrom(const Entry* first, const Entry* last, size_t depth) const {
    for (const Entry* e = first + 1; e < last; ++e) {
      if (last - e > 8) __builtin_prefetch(Text(e[8].item) + depth);
      if (std::memcmp(Text(e[-1].item) + depth, Text(e->item) + depth, text_len_ - depth) > 0) {
        return false;
      }
    }
    return true;
  }

  void SortRange(Entry* first, Entry* last, size_t depth) {
    FillRange(first, last, depth);
    SortDigits(first, last, 0, depth);
  }

  // A run of equal digits in item order: sorted further when it is not in order from the
  // bytes after the digits.
  void Settle(Entry* first, Entry* last, size_t depth) {
    size_t next = depth + kDigitBytes;
    if (last - first < 2 || next >= text_len_ || InOrderFrom(first, last, next)) return;
    SortRange(first, last, next);
  }

  static bool Before(const Entry& a, const Entry& b) {
    if (a.digit[0] != b.digit[0]) return a.digit[0] < b.digit[0];
    if (a.digit[1] != b.digit[1]) return a.digit[1] < b.digit[1];
    return a.item < b.item;
  }

  // Settles the runs of equal digits of a range sorted by digits and item.
  void SettleRuns(Entry* first, Entry* last, size_t depth) {
    for (Entry* run = first; run < last;) {
      Entry* end = run + 1;
      while (end < last && SameDigits(*run, *end)) ++end;
      Settle(run, end, depth);
      run = end;
    }
  }

  void SortSmall(Entry* first, Entry* last, size_t depth) {
    std::sort(first, last, Before);
    SettleRuns(first, last, depth);
  }

  // Sorts by the digit bytes from byte k on (all entries share the bytes before k).
  void SortDigits(Entry* first, Entry* last, size_t k, size_t depth) {
    size_t count[256];
    while (true) {
      ptrdiff_t n = last - first;
      if (n < 2) return;
      if (n <= kSmall) return SortSmall(first, last, depth);
      if (std::is_sorted(first, last, Before)) return SettleRuns(first, last, depth);
      if (k == kDigitBytes) {
        std::sort(first, last, [](const Entry& a, const Entry& b) { return a.item < b.item; });
        return Settle(first, last, depth);
      }
      std::fill(std::begin(count), std::end(count), 0);
      for (const Entry* e = first; e < last; ++e) ++count[Byte(*e, k)];
      if (count[Byte(*first, k)] == static_cast<size_t>(n)) {
        ++k;
        continue;
      }
      break;
    }
    // A stable distribution, so that every bucket keeps the item order.
    size_t start[256], next[256];
    size_t at = 0;
    for (int b = 0; b < 256; ++b) {
      start[b] = next[b] = at;
      at += count[b];
    }
    Entry* spare = spare_.data() + (first - base_);
    for (const Entry* e = first; e < last; ++e) spare[next[Byte(*e, k)]++] = *e;
    std::copy(spare, spare + (last - first), first);
    for (int b = 0; b < 256; ++b) {
      if (count[b] > 1) SortDigits(first + start[b], first + start[b] + count[b], k + 1, depth);
    }
  }

  const SortPages& pages_;
  size_t text_len_;
  Entry* base_ = nullptr;
  std::vector<Entry> spare_;  // room for one distribution of any range
};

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
  platform::PutLE32Signed(out, recno);
  out[kSortItemText - 1] = static_cast<uint8_t>(key.size() + 4);
  std::memcpy(out + kSortItemText, key.data(), key.size());
  platform::PutBE32(out + kSortItemText + key.size(), static_cast<uint32_t>(recno));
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
  if (plan.items_per_page == 0)
    Fail(code::kOutOfMemory, "Insufficient memory to sort keys: [Index_On]");
  return plan;
}

SortPages::SortPages(const SortPlan& plan, int64_t count) : plan_(plan) {
  if (count <= plan.slots * plan.items_per_page) {
    block_ = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(count) * plan.item_size);
    return;
  }
  slots_.resize(plan.slots);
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
  if (code == 0 && got != plan_.page_bytes) code = code::kUnexpectedEnd;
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
  if (resident()) {
    std::memcpy(block_.get() + count_++ * plan_.item_size, item, plan_.item_size);
    return;
  }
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
  for (PageSlot& s : slots_)
    s.changed = s.page >= 0 && s.page < static_cast<int64_t>(slot_of_page_.size());
}

uint8_t* SortPages::Item(int64_t i, int64_t keep) {
  if (resident()) return block_.get() + i * plan_.item_size;
  int64_t page = i / plan_.items_per_page;
  int slot = slot_of_page_[page];
  if (slot < 0) slot = LoadPage(page, keep >= 0 ? keep / plan_.items_per_page : -1);
  return SlotData(slot) + (i % plan_.items_per_page) * plan_.item_size;
}

void SortPages::Touch(int64_t i) {
  if (!resident()) slots_[slot_of_page_[i / plan_.items_per_page]].changed = true;
}

std::vector<uint32_t> SortItems(SortPages& pages, int key_len) {
  size_t text_len = static_cast<size_t>(key_len) + 4;
  if (pages.resident()) return ResidentSort(pages, text_len).Run();
  SortPaged(pages, SortItemSize(key_len), text_len);
  return {};
}

}  // namespace indexes
