/*
 * Keeps nonzero 64-bit keys in a table probed linearly: Mix picks the starting slot and SlotOf
 * walks on, wrapping round, to the key or an empty slot. Contains and Insert both rest on that
 * walk, which ends because growth leaves at least half the slots empty.
 */
#include "companions/key_set.h"

namespace companions {
namespace {

constexpr size_t kFewestSlots = 64;

// Mixes the bits of a key, so that keys made of digits spread over the slots.
uint64_t Mix(uint64_t key) {
  key ^= key >> 30;
  key *= 0xBF58476D1CE4E5B9ull;
  key ^= key >> 27;
  key *= 0x94D049BB133111EBull;
  return key ^ (key >> 31);
}

size_t SlotsFor(size_t keys) {
  size_t slots = kFewestSlots;
  while (slots < keys * 2) slots *= 2;
  return slots;
}

}  // namespace

KeySet::KeySet(size_t expected) : slots_(SlotsFor(expected), 0) {}

size_t KeySet::SlotOf(uint64_t key) const {
  size_t mask = slots_.size() - 1;
  size_t slot = static_cast<size_t>(Mix(key)) & mask;
  while (slots_[slot] != 0 && slots_[slot] != key) slot = (slot + 1) & mask;
  return slot;
}

bool KeySet::Contains(uint64_t key) const {
  return key != 0 && slots_[SlotOf(key)] == key;
}

bool KeySet::Insert(uint64_t key) {
  if (key == 0) return false;
  size_t slot = SlotOf(key);
  if (slots_[slot] == key) return false;
  slots_[slot] = key;
  // With 64 slots the 33rd key gives 66 > 64, so the table doubles to 128.
  if (++count_ * 2 > slots_.size()) Grow();
  return true;
}

void KeySet::Grow() {
  // After the swap slots_ is the empty doubled table, so SlotOf places the old keys by the new
  // mask.
  std::vector<uint64_t> old(slots_.size() * 2, 0);
  old.swap(slots_);
  for (uint64_t key : old) {
    if (key != 0) slots_[SlotOf(key)] = key;
  }
}

}  // namespace companions
