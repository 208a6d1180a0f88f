// A set of 64-bit keys in one open-addressed table, for telling whether a book has been seen
// among a million others without holding their texts: eight bytes a slot, at most half the slots
// used, so a million keys take 16 MiB.
//
// Invariants: 0 is no key (never stored, never found); the slot count is a power of two and at
// least twice the keys held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace companions {

class KeySet {
 public:
  // Room for expected keys without growing.
  explicit KeySet(size_t expected = 0);

  bool Contains(uint64_t key) const;
  // Adds the key; false when it was there already (or is 0).
  bool Insert(uint64_t key);
  size_t size() const { return count_; }

 private:
  size_t SlotOf(uint64_t key) const;
  void Grow();

  std::vector<uint64_t> slots_;
  size_t count_ = 0;
};

}  // namespace companions
