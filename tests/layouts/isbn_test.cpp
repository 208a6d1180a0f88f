// ISBN check digits, the two forms of one number, and the key that makes them one book.
#include "layouts/isbn.h"

#include <gtest/gtest.h>

namespace layouts::isbn {
namespace {

TEST(IsbnTest, Normalise) {
  struct Case {
    const char* text;
    const char* normal;
  } cases[] = {
      {"978-0-306-40615-7", "9780306406157"}, {" 0 306 40615 2 ", "0306406152"},
      {"155860832x", "155860832X"},           {"1-55860-832-X", "155860832X"},
      {"\t0306406152\r\n", "0306406152"},     {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Normalise(c.text), c.normal) << c.text;
}

TEST(IsbnTest, Validity) {
  struct Case {
    const char* isbn;  // normalised
    bool valid10, valid13;
  } cases[] = {
      {"0306406152", true, false},     {"0306406153", false, false},  // check digit off by one
      {"155860832X", true, false},     {"X558608320", false, false},  // X only last
      {"1558608320", false, false},    {"9780306406157", false, true},
      {"9780306406158", false, false}, {"9791043217654", false, true},
      {"9771234567898", false, false},  // a right check digit, but 977 is no ISBN prefix
      {"030640615", false, false},     {"97803064061571", false, false},
      {"03064O6152", false, false},    {"", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsValid10(c.isbn), c.valid10) << c.isbn;
    EXPECT_EQ(IsValid13(c.isbn), c.valid13) << c.isbn;
  }
}

TEST(IsbnTest, CheckDigits) {
  EXPECT_EQ(CheckDigit10("030640615"), '2');
  EXPECT_EQ(CheckDigit10("155860832"), 'X');
  EXPECT_EQ(CheckDigit10("020731456"), 'X');
  EXPECT_EQ(CheckDigit10("000000000"), '0');
  EXPECT_EQ(CheckDigit10("03064061"), '\0');
  EXPECT_EQ(CheckDigit10("03064061X"), '\0');
  EXPECT_EQ(CheckDigit13("978030640615"), '7');
  EXPECT_EQ(CheckDigit13("979104321765"), '4');
  EXPECT_EQ(CheckDigit13("978000000000"), '2');
  EXPECT_EQ(CheckDigit13("97803064061"), '\0');
  EXPECT_EQ(CheckDigit13("97803064061a"), '\0');
}

TEST(IsbnTest, Conversions) {
  struct Case {
    const char* from;
    const char* to13;
    const char* to10;
  } cases[] = {
      {"0306406152", "9780306406157", ""},
      {"155860832X", "9781558608320", ""},
      {"0306406153", "", ""},  // not valid: no other form
      {"9780306406157", "", "0306406152"},
      {"9781558608320", "", "155860832X"},
      {"9791043217654", "", ""},  // a 979 number has no ISBN-10
      {"9780306406158", "", ""},
      {"0-306-40615-2", "", ""},  // the conversions take normalised numbers
  };
  for (const Case& c : cases) {
    EXPECT_EQ(To13(c.from), c.to13) << c.from;
    EXPECT_EQ(To10(c.from), c.to10) << c.from;
  }
}

TEST(IsbnTest, KeyMakesBothFormsOneBook) {
  struct Case {
    const char* text;
    const char* key;
  } cases[] = {
      {"0-306-40615-2", "9780306406157"},
      {"978 0 306 40615 7", "9780306406157"},
      {"9780306406157", "9780306406157"},
      {"155860832x", "9781558608320"},
      {"979-10-4321-765-4", "9791043217654"},
      {"0306406153", ""},  // a wrong check digit matches nothing
      {"shelf 3", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Key(c.text), c.key) << c.text;
}

}  // namespace
}  // namespace layouts::isbn
