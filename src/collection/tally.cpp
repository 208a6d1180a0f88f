/*
 * Reads amounts from field text and totals books, cost and value per distinct text. ParseAmount
 * tries exact hundredths first and falls back to the table engine's reading. Tally::Add hashes the
 * text, probes slot by slot, and either claims an empty slot or adds to the entry it finds. An
 * insertion may end in Grow, which moves the entries, so pointers from Entries hold only until
 * then.
 */
#include "collection/tally.h"

#include <cstring>

#include "base/record_types.h"
#include "table/convert.h"

namespace collection {
namespace {

// Must be a power of two: size - 1 serves as the probe mask, and Grow only doubles.
constexpr size_t kFirstSlots = 64;
constexpr int kMostWholeDigits = 15;

// A hash of a short text taken eight bytes at a time.
uint64_t HashText(std::string_view text) {
  // The length goes into the seed because the last bytes are padded with zeros below.
  uint64_t h = 0x9E3779B97F4A7C15ull ^ text.size();
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    h = (h ^ word) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 29;
  }
  if (i < text.size()) {
    uint64_t word = 0;
    std::memcpy(&word, text.data() + i, text.size() - i);
    h = (h ^ word) * 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 29;
  }
  return h ^ (h >> 32);
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The hundredths of a plain decimal of at most two places; false for any other text.
bool PlainHundredths(std::string_view text, int64_t* hundredths) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  int64_t whole = 0;
  int digits = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i, ++digits) whole = whole * 10 + (text[i] - '0');
  int64_t fraction = 0;
  int places = 0;
  if (i < text.size() && text[i] == '.') {
    // A third place is read only so that "1.234" is refused below.
    for (++i; i < text.size() && IsDigit(text[i]) && places < 3; ++i, ++places) {
      fraction = fraction * 10 + (text[i] - '0');
    }
  }
  if (i != text.size() || places > 2 || digits > kMostWholeDigits) return false;
  // Blank text passes as exact 0, and "5." as 500; a lone "-" or "." does not.
  if (digits == 0 && places == 0 && (negative || (i > 0 && text[i - 1] == '.'))) return false;
  // For "-12.5" the 5 becomes 50, giving -1250.
  if (places == 1) fraction *= 10;
  int64_t magnitude = whole * 100 + fraction;
  *hundredths = negative ? -magnitude : magnitude;
  return true;
}

}  // namespace

Amount ParseAmount(std::string_view text) {
  Amount amount;
  if (PlainHundredths(text, &amount.hundredths)) return amount;
  amount.exact = false;
  amount.inexact = static_cast<double>(base::Real48(table::ParseReal(text))) * 100;
  return amount;
}

Tally::Tally() : slots_(kFirstSlots) {}

void Tally::Add(std::string_view text, const Amount& cost, const Amount& value) {
  const uint64_t hash = HashText(text);
  const size_t mask = slots_.size() - 1;
  // Ends because at least half the slots are empty.
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    Entry& entry = slots_[at];
    if (entry.books == 0) {
      entry.hash = hash;
      entry.key_at = static_cast<uint32_t>(keys_.size());
      entry.key_length = static_cast<uint32_t>(text.size());
      keys_.append(text);
      ++entry.books;
      collection::Add(entry.cost, cost);
      collection::Add(entry.value, value);
      // With 64 slots the 33rd text triggers growth. The entry reference is dead afterwards.
      if (++used_ * 2 > slots_.size()) Grow();
      return;
    }
    if (entry.hash == hash && Key(entry) == text) {
      ++entry.books;
      collection::Add(entry.cost, cost);
      collection::Add(entry.value, value);
      return;
    }
  }
}

void Tally::Grow() {
  std::vector<Entry> old(slots_.size() * 2);
  old.swap(slots_);
  const size_t mask = slots_.size() - 1;
  for (const Entry& entry : old) {
    if (entry.books == 0) continue;
    // The stored hash suffices; the texts are already distinct, so none are compared.
    size_t at = entry.hash & mask;
    while (slots_[at].books != 0) at = (at + 1) & mask;
    slots_[at] = entry;
  }
}

std::vector<const Tally::Entry*> Tally::Entries() const {
  std::vector<const Entry*> entries;
  entries.reserve(used_);
  for (const Entry& entry : slots_) {
    if (entry.books != 0) entries.push_back(&entry);
  }
  return entries;
}

}  // namespace collection
