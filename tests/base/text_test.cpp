// Text helpers and number texts under the country settings.
#include "base/text.h"

#include <gtest/gtest.h>

#include "base/country.h"

namespace base {
namespace {

// Runs the text helpers over tables of inputs and expected texts or numbers, with the decimal
// point and again with the decimal comma. The number helpers and Upper depend on the shared
// CountrySettings, which a test changes before its calls. TearDown resets the settings, so the
// tests do not depend on their order.
class TextTest : public ::testing::Test {
 protected:
  void TearDown() override { base::Reset(); }
  // Country code 4: day.month.year, "," as decimal point, "." between thousands.
  static void UseCommaDecimal() {
    CountrySettings().date_format = 4;
    CountrySettings().decimal_point = ',';
    CountrySettings().thousands_separator = '.';
  }
};

TEST_F(TextTest, TrimsAndRuns) {
  EXPECT_EQ(RTrim("  ab c  "), "  ab c");
  EXPECT_EQ(LTrim("  ab c  "), "ab c  ");
  EXPECT_EQ(RTrim("    "), "");
  EXPECT_EQ(LTrim(""), "");
  EXPECT_EQ(RTrim("a\t"), "a\t");  // spaces only
  EXPECT_EQ(Trim("  ab c  "), "ab c");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Spaces(3), "   ");
  EXPECT_EQ(Spaces(0), "");
  EXPECT_EQ(Spaces(-4), "");
  // Results stop at 255 characters, the longest text a one-byte length can describe; a count of
  // zero or below gives an empty text.
  EXPECT_EQ(Spaces(300).size(), 255u);
  EXPECT_EQ(Replicate('-', 80), std::string(80, '-'));
  EXPECT_EQ(Replicate('x', -1), "");
  EXPECT_EQ(Replicate('x', 256), std::string(255, 'x'));
}

// '`' and '{' are the neighbours of 'a' and 'z', so they catch a range that is one too wide. Bytes
// above 0x7F are mapped one by one, and some, such as 0x83 and 0xE1, stay as they are.
TEST_F(TextTest, UpCaseCharTable) {
  struct Case {
    uint8_t in, out;
  } cases[] = {
      {'a', 'A'},   {'z', 'Z'},   {'A', 'A'},   {'{', '{'},   {'`', '`'},   {'1', '1'},
      {0x81, 0x9A}, {0x82, 0x90}, {0x84, 0x8E}, {0x86, 0x8F}, {0x87, 0x80}, {0x91, 0x92},
      {0x94, 0x99}, {0xA4, 0xA5}, {0x83, 0x83}, {0xE1, 0xE1}, {0x9A, 0x9A}, {0xFF, 0xFF},
  };
  // The cast prints the byte as a number; a uint8_t would be streamed as a character.
  for (const Case& c : cases) EXPECT_EQ(UpCaseChar(c.in), c.out) << int(c.in);
}

TEST_F(TextTest, UpperAsciiLeavesEveryOtherByte) {
  EXPECT_EQ(UpperAscii("name_1 az{@`} m\x81ller \xE1"), "NAME_1 AZ{@`} M\x81LLER \xE1");
}

TEST_F(TextTest, UpperTurnsSharpSIntoSSOnlyInGerman) {
  // The literal is split because 'e' is a hex digit and would otherwise be read as part of the
  // \xE1 escape.
  const std::string strasse =
      "stra\xE1"
      "e";
  EXPECT_EQ(Upper(strasse),
            "STRA\xE1"
            "E");
  EXPECT_EQ(Upper("m\x81ller \xA4"), "M\x9ALLER \xA5");
  CountrySettings().language = 5;
  EXPECT_EQ(Upper(strasse), "STRASSE");
  // 200 bytes would grow to 400 letters, so the result is cut to 255.
  EXPECT_EQ(Upper(std::string(200, '\xE1')), std::string(255, 'S'));
}

TEST_F(TextTest, CountAndNthPosition) {
  EXPECT_EQ(CountChar(',', "a,b,,c"), 3);
  EXPECT_EQ(CountChar(';', "abc"), 0);
  // Positions count from 1, so 0 is free to mean that there is no such occurrence. The commas here
  // stand at 2, 4 and 5.
  EXPECT_EQ(NthPos(1, ',', "a,b,,c"), 2);
  EXPECT_EQ(NthPos(3, ',', "a,b,,c"), 5);
  EXPECT_EQ(NthPos(4, ',', "a,b,,c"), 0);
  EXPECT_EQ(NthPos(0, ',', "a,b,,c"), 0);
}

// The width is only a minimum: shorter numbers are padded on the left, longer ones come out whole.
TEST_F(TextTest, IntToStrIsNeverCut) {
  EXPECT_EQ(IntToStr(42, 5), "   42");
  EXPECT_EQ(IntToStr(-7, 3), " -7");
  EXPECT_EQ(IntToStr(-123456, 3), "-123456");
  EXPECT_EQ(IntToStr(0, 0), "0");
  // Written as a subtraction because 2147483648 does not fit an int, so its negation would not be
  // an int constant.
  EXPECT_EQ(IntToStr(-2147483647 - 1, 1), "-2147483648");
}

TEST_F(TextTest, RealToStr) {
  struct Case {
    double x;
    int width, decimals;
    const char* text;
  } cases[] = {
      {2.5, 9, 2, "     2.50"},   {0.125, 0, 2, "0.13"},  // a tie rounds away from zero
      {2.675, 0, 2, "2.68"},  // as written, not as the nearest double falls
      {-2.5, 0, 0, "-3"},         {1234.5, 6, 0, "  1235"},
      {99.999, 0, 2, "100.00"},   {-0.001, 6, 2, "  0.00"},  // no negative zero
      {1e6, 0, 2, "1000000.00"},  {12.5, 2, 1, "12.5"},
      {-19.95, 8, 2, "  -19.95"}, {7, 3, 0, "  7"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RealToStr(c.x, c.width, c.decimals), c.text) << c.x;
  }
  UseCommaDecimal();
  EXPECT_EQ(RealToStr(2.5, 9, 2), "     2,50");
  // The thousands separator is set here but is not written into the result.
  EXPECT_EQ(RealToStr(1234.5, 0, 0), "1235");
}

// A double holds every 16-bit and 32-bit limit exactly, so one case type serves all the StrTo
// tests.
struct NumberCase {
  const char* text;
  double value;
};

// Thousands separators are skipped and reading stops at a blank or a unit after the digits, but a
// minus sign inside the number makes the whole result 0. Values outside the 16-bit range are
// clamped to -32768 or 32767.
TEST_F(TextTest, StrToIntWithDecimalPoint) {
  NumberCase cases[] = {
      {" +1,234 kg", 1234}, {"$12", 12},        {"abc", 0},
      {"99999", 32767},     {"-99999", -32768}, {"", 0},
      {"   ", 0},           {"12-3", 0},        {"-", 0},
      {"  -45", -45},       {"1.5", 1},         {"99999999999", 32767},
      {"+ 7", 7},           {"--1", 0},         {"12 34", 12},
      {"$-5", -5},
  };
  for (const NumberCase& c : cases) EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
}

TEST_F(TextTest, StrToIntWithDecimalComma) {
  UseCommaDecimal();
  NumberCase cases[] = {{"1.234", 1234}, {"1,5", 1}, {" +12.345.678", 32767}};
  for (const NumberCase& c : cases) EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
}

// The rules differ from StrToInt: "3-4" gives 3 instead of 0, and several signs are accepted,
// where one minus makes the result negative. A second decimal point gives 0, and an exponent is
// not read, so "1e5" is 1.
TEST_F(TextTest, StrToRealWithDecimalPoint) {
  NumberCase cases[] = {
      {"-.5", -0.5}, {"1,234.5", 1234.5}, {"$ 12.50", 12.5}, {"12.5 kg", 12.5},
      {"1.2.3", 0},  {"abc", 0},          {"", 0},           {"5.", 5},
      {"-", 0},      {"+-3", -3},         {"- -3", -3},      {".5", 0.5},
      {"12abc", 12}, {"1e5", 1},          {"  +7", 7},       {"3-4", 3},
  };
  for (const NumberCase& c : cases) EXPECT_EQ(StrToReal(c.text), c.value) << c.text;
}

// "1.5" is 15 because the dot is now a thousands separator and is skipped wherever it stands.
TEST_F(TextTest, StrToRealWithDecimalComma) {
  UseCommaDecimal();
  NumberCase cases[] = {
      {"-,5", -0.5}, {"1.234,5", 1234.5}, {"1,5", 1.5}, {"1.5", 15}, {",25", 0.25},
  };
  for (const NumberCase& c : cases) EXPECT_EQ(StrToReal(c.text), c.value) << c.text;
}

// The fraction is cut toward zero, so -12.9 gives -12, and the result is clamped to the 32-bit
// range.
TEST_F(TextTest, StrToLongIsTruncatedAndLimited) {
  NumberCase cases[] = {
      {"3000000000", 2147483647},
      {"-3000000000", -2147483648.0},
      {"-12.9", -12},
      {"12.9", 12},
      {"1,000,000", 1000000},
      {"x", 0},
  };
  for (const NumberCase& c : cases) EXPECT_EQ(StrToLong(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace base
