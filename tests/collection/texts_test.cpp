// The figures' texts in both number formats, amounts up to the Real48 range and beyond it, and
// the sums and amounts they are made from.
#include "collection/texts.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/country.h"
#include "collection/tally.h"

namespace collection {
namespace {

// The separators are shared settings, so a test that calls German() would change the texts of
// later tests without the reset in TearDown.
class TextsTest : public ::testing::Test {
 protected:
  void TearDown() override { base::Reset(); }
  static void German() {
    base::CountrySettings().decimal_point = ',';
    base::CountrySettings().thousands_separator = '.';
  }
};

TEST_F(TextsTest, CountsAndAmountsAreGroupedByThrees) {
  EXPECT_EQ(CountText(0), "0");
  EXPECT_EQ(CountText(999), "999");
  EXPECT_EQ(CountText(1000), "1,000");
  EXPECT_EQ(CountText(1000000), "1,000,000");
  EXPECT_EQ(CountText(-1234), "-1,234");
  EXPECT_EQ(AmountText(0), "0.00");
  // Rounded to two places this is zero, and the minus sign must go with the lost digits.
  EXPECT_EQ(AmountText(-0.004), "0.00");
  // Rounding carries into a fourth integer digit, so grouping has to follow rounding.
  EXPECT_EQ(AmountText(999.995), "1,000.00");
  EXPECT_EQ(AmountText(-123456.5), "-123,456.50");
  EXPECT_EQ(CsvAmount(1234.5), "1234.50");
  EXPECT_EQ(CsvAmount(-0.001), "0.00");
  German();
  EXPECT_EQ(CountText(1000000), "1.000.000");
  EXPECT_EQ(AmountText(1234.5), "1.234,50");
  EXPECT_EQ(AmountText(-123456.5), "-123.456,50");
  // The CSV form keeps its point and has no grouping, even with the German settings still in
  // force.
  EXPECT_EQ(CsvAmount(1234.5), "1234.50");
}

struct FitCase {
  const char* name;
  bool german;
  double amount;
  // Columns available for the whole text, currency sign included.
  int width;
  const char* text;
};

// Deriving from TextsTest brings in German() and the reset after each case.
class FitTest : public TextsTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(FitTest, AnAmountTooWideTakesAnExponent) {
  if (GetParam().german) German();
  EXPECT_EQ(FitAmount("$", GetParam().amount, GetParam().width), GetParam().text);
}

// At width 18, 99999999999.99 takes 1 column for the sign, 14 for the grouped digits and 3 for the
// decimals, exactly 18. One more digit makes 19, so 100000000000.0 switches to the exponent form,
// which still uses the country's decimal character.
INSTANTIATE_TEST_SUITE_P(
    Amounts, FitTest,
    ::testing::Values(FitCase{"Fits", false, 1234.56, 18, "$1,234.56"},
                      FitCase{"JustFits", false, 99999999999.99, 18, "$99,999,999,999.99"},
                      FitCase{"OneTooMany", false, 100000000000.0, 18, "$1.00E+11"},
                      FitCase{"Negative", false, -250000000000000.0, 18, "$-2.50E+14"},
                      FitCase{"LargestReal48", false, 1.7014118346e38, 29, "$1.70E+38"},
                      FitCase{"BeyondReal48", false, 3.4e44, 29, "$3.40E+44"},
                      FitCase{"German", true, 1.7014118346e38, 18, "$1,70E+38"},
                      FitCase{"GermanFits", true, 1234567.5, 18, "$1.234.567,50"}),
    [](const auto& info) { return std::string(info.param.name); });

struct AmountCase {
  const char* name;
  const char* text;
  bool exact;
  // Expected value in hundredths whether exact or not, so 12.345 is 1234.5 here.
  double hundredths;
};

class AmountTest : public ::testing::TestWithParam<AmountCase> {};

// Texts as the engine writes them, and as other programs may have left them in the file.
TEST_P(AmountTest, FieldTextsAreReadAsTheEngineReadsThem) {
  Amount amount = ParseAmount(GetParam().text);
  EXPECT_EQ(amount.exact, GetParam().exact);
  if (amount.exact) {
    EXPECT_EQ(static_cast<double>(amount.hundredths), GetParam().hundredths);
  } else {
    // As a Real48 holds it: to 40 binary digits.
    EXPECT_NEAR(amount.inexact, GetParam().hundredths, std::abs(GetParam().hundredths) * 1e-11);
  }
}

// A blank field is an exact zero, while asterisks and letters give an inexact zero. The tolerance
// scales with the expected value, so for those two it is zero as well. "12abc" yields 0, not its
// leading 12.
INSTANTIATE_TEST_SUITE_P(Texts, AmountTest,
                         ::testing::Values(AmountCase{"Engine", "    12.50", true, 1250},
                                           AmountCase{"OnePlace", "12.5", true, 1250},
                                           AmountCase{"NoPlaces", "  999999999", true, 99999999900},
                                           AmountCase{"Negative", "    -3.25", true, -325},
                                           AmountCase{"PointOnly", "     .05", true, 5},
                                           AmountCase{"Blank", "         ", true, 0},
                                           AmountCase{"ThreePlaces", "   12.345", false, 1234.5},
                                           AmountCase{"Exponent", "   9.9E37", false, 9.9e39},
                                           AmountCase{"Overflowed", "*********", false, 0},
                                           AmountCase{"Letters", "   12abc", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SumTest, HundredthsAddUpExactlyAndLargeSumsDoNotOverflow) {
  Sum dimes;
  // Repeatedly adding 0.10 as a double would drift, hence the strict comparison below.
  for (int i = 0; i < 1000000; ++i) dimes.AddHundredths(10);
  EXPECT_EQ(dimes.Amount(), 100000.0);
  // Ten quintillion hundredths: beyond 64 bits, carried on in the double.
  Sum large;
  // A signed 64-bit count would overflow at the 923rd addition.
  for (int i = 0; i < 1000; ++i) large.AddHundredths(10000000000000000);
  EXPECT_EQ(large.Amount(), 1e17);
  Sum huge;
  // Inexact amounts are also in hundredths: 1.98e40 in total, or 1.98e38 in units.
  huge.AddInexact(9.9e39);
  huge.AddInexact(9.9e39);
  EXPECT_DOUBLE_EQ(huge.Amount(), 1.98e38);
  // A difference of two sums near the limit of a double's digits, still to the hundredth.
  Sum a, b;
  a.AddHundredths(123456789012345);
  b.AddHundredths(123456789012344);
  // Converting each sum to units first rounds both, and the subtraction exposes that error, as the
  // next check shows.
  EXPECT_EQ(Sum::Difference(a, b), 0.01);
  EXPECT_NE(a.Amount() - b.Amount(), 0.01);
}

}  // namespace
}  // namespace collection
