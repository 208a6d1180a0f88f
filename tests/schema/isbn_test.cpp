// ISBN normalising, check digits and the two conversions over a table of written-out cases.
#include "schema/isbn.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// One input with the result expected from each function. An empty to13 or to10 means that there is
// no conversion: the text is invalid, already has that length, or is a 979 number, which has no
// ten-digit form.
struct IsbnCase {
  const char* name;
  const char* text;
  // Computed from the digits before the last, so a wrong final digit still yields the right one.
  // For 0-306-40615 the weights 10 down to 2 sum to 130, which is 9 modulo 11, and 11 - 9 gives
  // '2'. It is nullopt when the text has neither ISBN shape.
  std::optional<char> check;  // ExpectedCheckDigit
  bool valid;
  const char* to13;  // Isbn10To13
  const char* to10;  // Isbn13To10
  // The thirteen-digit form for a valid ISBN; otherwise the text without blanks and hyphens, so
  // other identifiers still get a key.
  const char* key;   // IsbnKey
};

class IsbnCases : public testing::TestWithParam<IsbnCase> {};

TEST_P(IsbnCases, CheckDigitConversionsAndKey) {
  const IsbnCase& c = GetParam();
  EXPECT_EQ(schema::ExpectedCheckDigit(c.text), c.check);
  EXPECT_EQ(schema::ValidIsbn(c.text), c.valid);
  EXPECT_EQ(schema::Isbn10To13(c.text), c.to13);
  EXPECT_EQ(schema::Isbn13To10(c.text), c.to10);
  EXPECT_EQ(schema::IsbnKey(c.text), c.key);
}

// The name field becomes the test name's suffix, so it must be unique and hold no blanks or
// hyphens.
INSTANTIATE_TEST_SUITE_P(
    Isbn, IsbnCases,
    testing::Values(
        IsbnCase{"TenHyphenated", "0-306-40615-2", '2', true, "9780306406157", "", "9780306406157"},
        IsbnCase{"TenWithBlanks", " 0 306 40615 2   ", '2', true, "9780306406157", "",
                 "9780306406157"},
        IsbnCase{"TenWrongCheckDigit", "0-306-40615-3", '2', false, "", "", "0306406153"},
        IsbnCase{"TenEndingInX", "0-8044-2957-X", 'X', true, "9780804429573", "", "9780804429573"},
        IsbnCase{"TenEndingInSmallX", "080442957x", 'X', true, "9780804429573", "",
                 "9780804429573"},
        IsbnCase{"TenWithXWhereADigitBelongs", "0-8044-2957-5", 'X', false, "", "", "0804429575"},
        IsbnCase{"XInsideIsNoIsbn", "03064X6152", std::nullopt, false, "", "", "03064X6152"},
        IsbnCase{"Thirteen978", "978-0-306-40615-7", '7', true, "", "0306406152", "9780306406157"},
        IsbnCase{"Thirteen978ToTenEndingInX", "9780804429573", '3', true, "", "080442957X",
                 "9780804429573"},
        IsbnCase{"Thirteen979StaysThirteen", "979-10-90636-07-1", '1', true, "", "",
                 "9791090636071"},
        IsbnCase{"ThirteenWrongCheckDigit", "9780306406158", '7', false, "", "", "9780306406158"},
        IsbnCase{"ThirteenWithX", "978030640615X", std::nullopt, false, "", "", "978030640615X"},
        IsbnCase{"NineDigits", "030640615", std::nullopt, false, "", "", "030640615"},
        IsbnCase{"TwelveDigits", "978030640615", std::nullopt, false, "", "", "978030640615"},
        IsbnCase{"OtherIdentifier", "LCCN 2001-12345", std::nullopt, false, "", "",
                 "LCCN200112345"},
        IsbnCase{"Blank", "    ", std::nullopt, false, "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IsbnTest, TheTwoFormsOfOneBookHaveOneKey) {
  // Both sides become 9780804429573, although the check digits X and 3 differ.
  EXPECT_EQ(schema::IsbnKey("0-8044-2957-X"), schema::IsbnKey("978-0-8044-2957-3"));
  // The 979 number of the same nine digits is another book.
  EXPECT_NE(schema::IsbnKey("0-306-40615-2"), schema::IsbnKey("979-0-306-40615-6"));
  // A mistyped number is not converted, so it cannot share a key with the real book.
  EXPECT_NE(schema::IsbnKey("0-306-40615-2"), schema::IsbnKey("0-306-40615-3"));
}

// The whole trimmed label must match; starting with ISBN is not enough.
TEST(IsbnTest, TheLabelIsIsbnInAnyCaseTrimmed) {
  EXPECT_TRUE(schema::IsIsbnLabel("      ISBN"));
  EXPECT_TRUE(schema::IsIsbnLabel("isbn "));
  EXPECT_FALSE(schema::IsIsbnLabel("ISBN-13"));
  EXPECT_FALSE(schema::IsIsbnLabel("Shelf"));
  EXPECT_FALSE(schema::IsIsbnLabel(""));
}

}  // namespace
