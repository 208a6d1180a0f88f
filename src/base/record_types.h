// The building blocks of record buffers, laid out byte for byte as the table engine expects:
// PString<N> (a length byte, then N characters) for text and date fields, Real48, the 6-byte
// real, for numbers with decimals, and Int32 for whole numbers. All are trivially copyable with
// no padding, so packed record structs can static_assert their sizes.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace base {

template <int N>
struct PString {
  static_assert(N >= 1 && N <= 255);
  uint8_t len = 0;
  char s[N] = {};

  static constexpr int capacity() { return N; }
  std::string str() const { return std::string(s, len > N ? N : len); }
  std::string_view view() const { return std::string_view(s, len > N ? N : len); }
  // Stores text cut to the capacity.
  void assign(std::string_view text) {
    len = static_cast<uint8_t>(text.size() > N ? N : text.size());
    // An empty view may carry no buffer at all; memcpy must not be given a null source.
    if (len > 0) std::memcpy(s, text.data(), len);
  }
  PString& operator=(std::string_view text) {
    assign(text);
    return *this;
  }
};

// The 6-byte real: byte 0 the exponent with bias 129 (0 means the value 0), bytes 1-5 a 39-bit
// fraction with an implied leading 1, least significant byte first, the top bit of byte 5 the
// sign. Converts to double exactly; from double exactly where the value fits, rounded to nearest
// (a tie to even) otherwise. Magnitudes beyond the largest (about 1.7e38) are clamped to it, those
// below the smallest (about 2.9e-39) and NaN become 0.
struct Real48 {
  uint8_t b[6] = {};

  Real48() = default;
  Real48(double value);  // NOLINT: implicit, as record code assigns numbers
  operator double() const;
  bool operator==(const Real48&) const = default;
};
static_assert(sizeof(Real48) == 6);

// A whole number of an N field without decimals (the engine's int32_t) held byte by byte, so that
// a record struct with one stays packed.
struct Int32 {
  uint8_t b[4] = {};

  Int32() = default;
  Int32(int32_t value) { std::memcpy(b, &value, 4); }  // NOLINT: implicit, as for Real48
  operator int32_t() const {
    int32_t value;
    std::memcpy(&value, b, 4);
    return value;
  }
};
static_assert(sizeof(Int32) == 4 && alignof(Int32) == 1);

}  // namespace base
