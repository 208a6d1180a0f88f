// Little-endian (and one big-endian) integers in byte buffers, written and read byte by byte, so
// that no codec of a file format depends on the host's byte order or alignment. Every codec of
// the table, index and sort-file formats uses these and no others.
#pragma once

#include <cstdint>

namespace platform {

inline void PutLE16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

inline void PutLE32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

// Big-endian, so that the bytes of a number compare in the order of its value.
inline void PutBE32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

inline uint16_t GetLE16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t GetLE32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// A signed 32-bit number (a longint of the formats) in two's complement.
inline void PutLE32Signed(uint8_t* p, int32_t v) {
  PutLE32(p, static_cast<uint32_t>(v));
}

inline int32_t GetLE32Signed(const uint8_t* p) {
  return static_cast<int32_t>(GetLE32(p));
}

}  // namespace platform
