// The 6-byte real: byte patterns, exact round trips, rounding, clamping.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/record_types.h"

namespace base {
namespace {

// Checks Real48 against double in both directions: the stored bytes, the way back, and the
// rounding and clamping between them. Bytes builds an expected value in storage order, with the
// exponent in b0 and the sign in the top bit of b5. Expected limits and neighbours come from
// std::ldexp, so they are exact powers of two and can be compared with EXPECT_EQ.
Real48 Bytes(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4, uint8_t b5) {
  Real48 r;
  r.b[0] = b0;
  r.b[1] = b1;
  r.b[2] = b2;
  r.b[3] = b3;
  r.b[4] = b4;
  r.b[5] = b5;
  return r;
}

TEST(Real48, BytePatterns) {
  struct Case {
    double value;
    Real48 bytes;
  } cases[] = {
      {0.0, Bytes(0, 0, 0, 0, 0, 0)},
      {1.0, Bytes(0x81, 0, 0, 0, 0, 0)},
      {-1.0, Bytes(0x81, 0, 0, 0, 0, 0x80)},
      {0.5, Bytes(0x80, 0, 0, 0, 0, 0)},
      {12.5, Bytes(0x84, 0, 0, 0, 0, 0x48)},
      {-12.5, Bytes(0x84, 0, 0, 0, 0, 0xC8)},
      {std::ldexp(1.0, -128), Bytes(0x01, 0, 0, 0, 0, 0)},  // the smallest
      {std::ldexp(1.0, 126) * (2 - std::ldexp(1.0, -39)),
       Bytes(0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F)},
      {1.0 + std::ldexp(1.0, -39), Bytes(0x81, 0x01, 0, 0, 0, 0)},  // the lowest fraction bit
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Real48(c.value), c.bytes) << c.value;
    EXPECT_EQ(static_cast<double>(c.bytes), c.value) << c.value;
  }
}

TEST(Real48, RoundTrips) {
  for (double x : {12.5, 1234567.89, -0.01, 19.95, 0.1, 1e30, 123456789.0}) {
    Real48 once(x);
    double back = once;
    EXPECT_EQ(Real48(back), once) << x;  // Real48 -> double -> Real48 is exact
    // Rounding to nearest is off by at most half the lowest fraction bit, which is never more than
    // |x| * 2^-40.
    EXPECT_NEAR(back, x, std::fabs(x) * std::ldexp(1.0, -40)) << x;
  }
  EXPECT_EQ(static_cast<double>(Real48(12.5)), 12.5);
  // 2^40 - 1 fills the leading 1 and all 39 fraction bits, so it must come back unrounded.
  double forty_bits = std::ldexp(static_cast<double>((uint64_t{1} << 40) - 1), -20);
  EXPECT_EQ(static_cast<double>(Real48(forty_bits)), forty_bits);
}

TEST(Real48, RoundsToNearestTiesToEven) {
  const double ulp = std::ldexp(1.0, -39);  // of the fraction at 1.0
  struct Case {
    double in;
    double out;
  } cases[] = {
      {1.0 + ulp / 2, 1.0},                 // tie, even stays
      {1.0 + ulp * 0.75, 1.0 + ulp},        // above half
      {1.0 + ulp * 0.25, 1.0},              // below half
      {1.0 + ulp * 1.5, 1.0 + 2 * ulp},     // tie, odd goes up
      {2.0 - ulp / 4, 2.0},                 // carries into the exponent
      {-(1.0 + ulp * 0.75), -(1.0 + ulp)},  // the same for negatives
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<double>(Real48(c.in)), c.out) << std::hexfloat << c.in;
  }
}

TEST(Real48, BeyondTheFormat) {
  // This is about 1.7e38, so 1e39 clamps to it; 1e-40 lies below the smallest value 2^-128, about
  // 2.9e-39, and becomes 0.
  const double largest = std::ldexp(1.0, 126) * (2 - std::ldexp(1.0, -39));
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double in;
    double out;
  } cases[] = {
      {1e39, largest},
      {-1e300, -largest},
      {inf, largest},
      {-inf, -largest},
      {1e-40, 0.0},
      {-1e-300, 0.0},
      {std::numeric_limits<double>::denorm_min(), 0.0},
      {std::numeric_limits<double>::quiet_NaN(), 0.0},
  };
  for (const Case& c : cases) EXPECT_EQ(static_cast<double>(Real48(c.in)), c.out) << c.in;
  // As doubles 0.0 and -0.0 compare equal, so NaN is also compared as a Real48.
  EXPECT_EQ(Real48(std::numeric_limits<double>::quiet_NaN()), Real48());
  EXPECT_EQ(static_cast<double>(Bytes(0, 0x12, 0x34, 0, 0, 0x80)), 0.0);  // exponent 0 is 0
}

}  // namespace
}  // namespace base
