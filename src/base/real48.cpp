// The 6-byte real and double.
//
// A double has 53 significant bits and the 6-byte real 40 (39 stored and the implied one), so
// every 6-byte real converts to a double exactly. A double is rounded to the nearest 40-bit
// significand, a tie to the even one. Beyond the largest magnitude (2^126 * (2 - 2^-39), about
// 1.7e38), infinities included, the value is clamped to that magnitude with its sign; below the
// smallest (2^-128, about 2.9e-39) it becomes 0, and so does NaN.
#include <cmath>

#include "base/record_types.h"

namespace base {
namespace {

constexpr int kBias = 129;
constexpr int kFractionBits = 39;
constexpr uint64_t kImpliedOne = uint64_t{1} << kFractionBits;
constexpr uint64_t kFractionMask = kImpliedOne - 1;
constexpr int kLargestExponent = 255;

void Store(Real48* r, int exponent, uint64_t fraction, bool negative) {
  r->b[0] = static_cast<uint8_t>(exponent);
  for (int i = 0; i < 5; ++i) r->b[1 + i] = static_cast<uint8_t>(fraction >> (8 * i));
  if (negative) r->b[5] |= 0x80;
}

}  // namespace

Real48::Real48(double value) {
  if (value == 0 || std::isnan(value)) return;
  bool negative = std::signbit(value);
  double magnitude = std::fabs(value);
  if (std::isinf(magnitude)) {
    Store(this, kLargestExponent, kFractionMask, negative);
    return;
  }
  int power;
  double scaled = std::ldexp(std::frexp(magnitude, &power), kFractionBits + 1);  // [2^39, 2^40)
  double whole = std::floor(scaled);
  double rest = scaled - whole;
  auto significand = static_cast<uint64_t>(whole);
  if (rest > 0.5 || (rest == 0.5 && (significand & 1) != 0)) ++significand;
  if (significand > kImpliedOne * 2 - 1) {
    significand >>= 1;
    ++power;
  }
  int exponent = power - 1 + kBias;  // magnitude = 1.fraction * 2^(power - 1)
  if (exponent > kLargestExponent) {
    Store(this, kLargestExponent, kFractionMask, negative);
    return;
  }
  if (exponent < 1) return;
  Store(this, exponent, significand & kFractionMask, negative);
}

Real48::operator double() const {
  if (b[0] == 0) return 0.0;
  uint64_t fraction = 0;
  for (int i = 0; i < 5; ++i) fraction |= static_cast<uint64_t>(b[1 + i]) << (8 * i);
  fraction &= kFractionMask;
  double magnitude =
      std::ldexp(static_cast<double>(kImpliedOne | fraction), b[0] - kBias - kFractionBits);
  return (b[5] & 0x80) != 0 ? -magnitude : magnitude;
}

}  // namespace base
