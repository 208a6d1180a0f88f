// A read-ahead window over a table file: one contiguous run of file bytes kept in memory so
// that a pass over the records reads the file in large blocks.
//
// Invariant: the window holds exactly what the file held at those offsets, because every write
// to the table goes through Write() (which copies the bytes into an overlapping window) and
// every truncation clears it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/files.h"

namespace table {

class ReadAhead {
 public:
  // Copies n bytes at offset into out when the window holds all of them.
  bool Get(uint64_t offset, void* out, size_t n) const;
  // Replaces the window with up to n bytes read at offset; *got receives the count.
  int Fill(platform::File& file, uint64_t offset, size_t n, size_t* got);
  // Keeps the window equal to the file after n bytes were written at offset.
  void Write(uint64_t offset, const void* data, size_t n);
  void Clear();

  // The record read last, to tell a sequential pass from random access.
  int32_t last_record = 0;

 private:
  std::vector<uint8_t> data_;
  uint64_t start_ = 0;
  size_t length_ = 0;
};

}  // namespace table
