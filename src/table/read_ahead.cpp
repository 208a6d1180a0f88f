/*
 * Serves reads from one cached run of file bytes, which Fill loads and Write patches in place.
 */
#include "table/read_ahead.h"

#include <algorithm>
#include <cstring>

namespace table {

bool ReadAhead::Get(uint64_t offset, void* out, size_t n) const {
  if (offset < start_ || offset + n > start_ + length_) return false;
  std::memcpy(out, data_.data() + (offset - start_), n);
  return true;
}

int ReadAhead::Fill(platform::File& file, uint64_t offset, size_t n, size_t* got) {
  // Emptied first, so a failed read leaves no window over half-overwritten bytes.
  Clear();
  if (data_.size() < n) data_.resize(n);
  int rc = file.ReadAt(offset, data_.data(), n, got);
  if (rc != 0) return rc;
  start_ = offset;
  length_ = *got;
  return 0;
}

void ReadAhead::Write(uint64_t offset, const void* data, size_t n) {
  // Window 100 to 199, 8 bytes written at 96: lo 100, hi 104, four bytes copied from data + 4.
  uint64_t lo = std::max(offset, start_);
  uint64_t hi = std::min(offset + n, start_ + length_);
  if (lo >= hi) return;
  std::memcpy(data_.data() + (lo - start_), static_cast<const uint8_t*>(data) + (lo - offset),
              hi - lo);
}

void ReadAhead::Clear() {
  start_ = 0;
  length_ = 0;
  last_record = 0;
}

}  // namespace table
