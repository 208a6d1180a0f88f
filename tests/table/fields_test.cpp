// Field queries and the conversions between file record and record buffer.
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>

#include "base/country.h"
#include "table/convert.h"
#include "table_fixture.h"

namespace table_test {
namespace {

// The offsets in these tests follow from the record layout: one deletion flag byte, NAME 10, AGE
// 3, PAY 7, BORN 8 and OK 1 make 30 bytes, with AGE at 11, PAY at 14, BORN at 21 and OK at 29. The
// records start at 193, after a 32-byte file header, five 32-byte field descriptors and one
// closing byte.
class FieldsTest : public TableTest {
 protected:
  // The bytes of the current record in the file.
  std::string StoredRecord() {
    std::string bytes = FileBytes("PEOPLE.DBF");
    // Record numbers start at 1, so record 2 begins at 193 + 30 = 223. There must be a current
    // record: with RecNo() at 0 the result would be bytes of the header.
    return bytes.substr(193 + (table::RecNo() - 1) * 30, 30);
  }
};

struct DateCase {
  int format;
  bool century;
  const char* text;
  const char* empty;
};

TEST_F(FieldsTest, DatesInEveryFormatBothWays) {
  const DateCase cases[] = {
      {0, true, "01/05/1994", "  /  /    "}, {0, false, "01/05/94", "  /  /  "},
      {1, true, "1994.01.05", "  .  .    "}, {1, false, "94.01.05", "  .  .  "},
      {2, true, "05/01/1994", "  /  /    "}, {2, false, "05/01/94", "  /  /  "},
      {3, true, "05-01-1994", "  -  -    "}, {3, false, "05-01-94", "  -  -  "},
      {4, true, "05.01.1994", "  .  .    "}, {4, false, "05.01.94", "  .  .  "},
      {5, true, "05.01.1994", "  .  .    "}, {5, false, "05.01.94", "  .  .  "},
      {6, true, "05.01.1994", "  .  .    "}, {6, false, "05.01.94", "  .  .  "},
  };
  OpenPeople();
  for (const DateCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.format) + (c.century ? " century" : " no century"));
    // The settings change while the table stays open, so the conversions and FieldLen have to
    // follow them at each use, not as they stood at the open.
    base::CountrySettings().date_format = static_cast<uint8_t>(c.format);
    base::CountrySettings().century = c.century;
    // Without the century the text says only 94, and the 19 comes from the clock's year; the next
    // test moves the clock to 2031 and gets 2094.
    AddPerson("X", 1, 1, c.text);
    EXPECT_EQ(StoredRecord().substr(21, 8), "19940105");
    EXPECT_EQ(person_.born.str(), c.text);
    EXPECT_EQ(table::FieldLen(4), c.century ? 10 : 8);
    table::ClearRecord();
    EXPECT_EQ(person_.born.str(), c.empty);
    // The buffer now holds the empty pattern with its separators, yet the file must get eight
    // blanks.
    table::Append();
    EXPECT_EQ(StoredRecord().substr(21, 8), "        ");
    EXPECT_EQ(person_.born.str(), c.empty);
  }
}

TEST_F(FieldsTest, TwoDigitYearsTakeTheCenturyOfToday) {
  platform::SetClockSource([] {
    platform::LocalTime t;
    t.year = 2031;
    return t;
  });
  base::CountrySettings().century = false;
  OpenPeople();
  AddPerson("X", 1, 1, "12/25/94");
  EXPECT_EQ(StoredRecord().substr(21, 8), "20941225");
}

TEST_F(FieldsTest, EmptyDatePatternsOfOtherFormatsStoreBlanks) {
  OpenPeople();
  // The table's own format is month/day/year with slashes here, but patterns with other
  // separators, with either year length, or of blanks alone count as empty too.
  for (const char* empty : {"", "        ", "          ", "  .  .    ", "  -  -  ", "  /  /  "}) {
    AddPerson("X", 1, 1, empty);
    EXPECT_EQ(StoredRecord().substr(21, 8), "        ") << "'" << empty << "'";
  }
}

TEST_F(FieldsTest, ValuesAreStoredAsTextAndNormalisedOnTheWayBack) {
  OpenPeople();
  AddPerson(std::string(12, 'W'), 42, 12.5, "12/25/1994", true);
  // Twelve letters are cut to the field's ten, 42 is set right in three places, and 12.5 gets its
  // two decimals and fills seven places as "  12.50".
  EXPECT_EQ(StoredRecord(), " WWWWWWWWWW 42  12.5019941225T");
  EXPECT_EQ(person_.name.str(), std::string(10, 'W'));
  AddPerson("Ada", 0, 0, "", false);
  EXPECT_EQ(StoredRecord(), " Ada         0   0.00        F");
  // Appending also brings the buffer into the form a read would give, here the name padded to the
  // field's width.
  EXPECT_EQ(person_.name.str(), "Ada       ");
  // Numbers that do not fit are filled with stars.
  AddPerson("Big", 1234, 12345.678, "", false);
  EXPECT_EQ(StoredRecord().substr(11, 10), std::string(10, '*'));
  // -12 just fits its three places. -0.001 rounds to zero and is stored without a minus sign.
  AddPerson("Neg", -12, -0.001, "", false);
  EXPECT_EQ(StoredRecord().substr(11, 10), "-12   0.00");
}

// Numbers are written from their exact binary value and read back as the nearest double, as the
// library's fixed formatting and parsing do (which the engine falls back to for rare values).
TEST(NumberText, WritesAndReadsExactlyAsTheLibrary) {
  // The fixed seed gives the same cases on every run, so a failure can be repeated.
  std::mt19937_64 random(1994);
  // 0.125, 0.375, 2.5 and 3.5 are exact ties in binary and go to the even digit: 0.12, 0.38, 2 and
  // 4. 0.015 and 9.995 lie just below their decimal text and round down to 0.01 and 9.99, while
  // 0.005 lies just above and gives 0.01.
  std::vector<std::pair<double, int>> cases = {
      {0.125, 2},  {0.375, 2},   {2.5, 0},           {3.5, 0},  {0.005, 2},
      {0.015, 2},  {-0.004, 2},  {-0.0, 2},          {1e15, 2}, {1e-7, 3},
      {5e-324, 2}, {1.7e308, 2}, {123456789.125, 2}, {0.05, 1}, {9.995, 2}};
  for (int i = 0; i < 20000; ++i) {
    const int decimals = static_cast<int>(random() % 8);
    const int64_t cents = static_cast<int64_t>(random() % 2000000) - 1000000;
    // The cases take turns: hundredths from -10000.00 to 9999.99, 40-bit integers scaled by powers
    // of two from -55 to 14, and raw bit patterns that reach every exponent.
    double value = i % 3 == 0   ? static_cast<double>(cents) / 100.0
                   : i % 3 == 1 ? std::ldexp(static_cast<double>(random() % (1ull << 40)),
                                             static_cast<int>(random() % 70) - 55)
                                : std::bit_cast<double>(random());
    // Raw bit patterns can be infinite or not a number, which have no fixed decimal text.
    if (!std::isfinite(value)) value = 1;
    cases.push_back({value, decimals});
  }
  for (auto [value, decimals] : cases) {
    // The largest double has 309 digits before the point; with a sign, the point and seven
    // decimals that is 318 characters, so 400 is enough.
    char buf[400];
    std::string want(
        buf, std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals).ptr);
    // The library keeps the sign of a value that rounds to zero, as in "-0.00" for -0.004, but
    // FormatReal drops it.
    if (want.find_first_not_of("-0.") == std::string::npos && want[0] == '-') want.erase(0, 1);
    ASSERT_EQ(table::FormatReal(value, 0, decimals), want) << value << " " << decimals;
    double read = 0;
    // The expected number is parsed from the rounded text, not taken from value, because the
    // digits cut off by the rounding cannot come back.
    std::from_chars(want.data(), want.data() + want.size(), read);
    ASSERT_EQ(table::ParseReal(want), read) << want;
  }
}

struct ReadCase {
  const char* age;  // N 3 stored text
  const char* pay;  // N 7.2 stored text
  char ok;          // L stored character
  int32_t want_age;
  double want_pay;
  bool want_ok;
};

TEST_F(FieldsTest, StoredTextReadsIntoTheBuffer) {
  // Text that is not wholly a number of the field's kind reads as 0: "1.5" and "12 " for the
  // integer, a decimal comma or "inf" for the real. A leading plus and an exponent are accepted.
  // T, t, Y and y are true; the other characters tried are false.
  const ReadCase cases[] = {
      {"  7", "  12.50", 'T', 7, 12.5, true},   {"   ", "       ", 'F', 0, 0, false},
      {" -3", "  -1.25", 'Y', -3, -1.25, true}, {"1.5", " 1.5E01", 'y', 0, 15, true},
      {"  x", "  12,50", 't', 0, 0, true},      {"+12", "  +2.00", ' ', 12, 2, false},
      {"12 ", "   inf", 'N', 0, 0, false},
  };
  OpenPeople();
  AddPerson("A");
  table::CloseDbf();
  std::string bytes = FileBytes("PEOPLE.DBF");
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(std::string(c.age) + "|" + c.pay + "|" + c.ok);
    // Each case patches a fresh copy, so nothing of the previous case remains in the record.
    std::string record = bytes;
    std::memcpy(&record[193 + 11], c.age, 3);
    std::string pay = std::string(7, ' ');
    // Shorter text is set to the right, as the field stores it. The text must not be longer than
    // 7, or the unsigned start position would wrap.
    pay.replace(7 - std::strlen(c.pay), std::strlen(c.pay), c.pay);
    std::memcpy(&record[193 + 14], pay.data(), 7);
    record[193 + 29] = c.ok;
    WriteBytes(platform::ResolvePath("PEOPLE.DBF"), record);
    // Opening reads record 1 into the buffer, so the values can be checked without a move.
    table::USE("people", person_);
    ASSERT_EQ(errors::ErrorCode(), 0);
    EXPECT_EQ(person_.age, c.want_age);
    EXPECT_EQ(static_cast<double>(person_.pay), c.want_pay);
    EXPECT_EQ(person_.ok, c.want_ok);
    table::CloseDbf();
  }
}

// Zeros are how other writers store an empty date.
TEST_F(FieldsTest, StoredDatesReadIntoTheBuffer) {
  const struct {
    const char* stored;
    const char* text;
  } cases[] = {{"19941225", "12/25/1994"}, {"        ", "  /  /    "}, {"00000000", "  /  /    "}};
  OpenPeople();
  AddPerson("A");
  table::CloseDbf();
  std::string bytes = FileBytes("PEOPLE.DBF");
  for (const auto& c : cases) {
    std::memcpy(&bytes[193 + 21], c.stored, 8);
    WriteBytes(platform::ResolvePath("PEOPLE.DBF"), bytes);
    table::USE("people", person_);
    ASSERT_EQ(errors::ErrorCode(), 0);
    EXPECT_EQ(person_.born.str(), c.text) << c.stored;
    table::CloseDbf();
  }
}

TEST_F(FieldsTest, LogicalYIsWrittenBackAsT) {
  OpenPeople();
  AddPerson("A");
  table::CloseDbf();
  std::string bytes = FileBytes("PEOPLE.DBF");
  bytes[193 + 29] = 'Y';
  WriteBytes(platform::ResolvePath("PEOPLE.DBF"), bytes);
  table::USE("people", person_);
  EXPECT_TRUE(person_.ok);
  // Replace writes the whole record anew from the buffer, where only true is left of the Y.
  table::Replace();
  EXPECT_EQ(StoredRecord()[29], 'T');
}

TEST_F(FieldsTest, Queries) {
  OpenPeople();
  EXPECT_EQ(table::FieldCount(), 5);
  EXPECT_EQ(table::FieldType(3), 'N');
  EXPECT_EQ(table::FieldLen(3), 7);
  EXPECT_EQ(table::FieldDec(3), 2);
  EXPECT_EQ(table::Field(1), "NAME");
  // Names are found without regard to case or trailing blanks. An unknown name gives 0 and is not
  // an error.
  EXPECT_EQ(table::FieldNo("pay "), 3);
  EXPECT_EQ(table::FieldNo("nothing"), 0);
  EXPECT_EQ(errors::ErrorCode(), 0);
  auto* base = reinterpret_cast<uint8_t*>(&person_);
  // Number 0 stands for the start of the buffer, where the deletion flag is. The other addresses
  // follow the Person structure, not the offsets in the file.
  EXPECT_EQ(table::FieldAddress(0), base);
  EXPECT_EQ(table::FieldAddress(1), base + 1);
  EXPECT_EQ(table::FieldAddress(3), reinterpret_cast<uint8_t*>(&person_.pay));
  EXPECT_EQ(table::FieldAddress(5), reinterpret_cast<uint8_t*>(&person_.ok));
}

TEST_F(FieldsTest, InvalidFieldNumbersReport220) {
  OpenPeople();
  struct Case {
    std::function<void()> call;
    const char* message;
  };
  // The table has five fields, so 6 is the first number beyond them. The message repeats the call
  // with the number it was given.
  const Case cases[] = {
      {[] { table::FieldType(0); }, "Invalid field number. [FieldType(0)]"},
      {[] { table::FieldLen(12); }, "Invalid field number. [FieldLen(12)]"},
      {[] { table::FieldDec(6); }, "Invalid field number. [FieldDec(6)]"},
      {[] { table::Field(-1); }, "Invalid field number. [Field(-1)]"},
      {[] { table::FieldAddress(6); }, "Invalid field number. [FieldAddress(6)]"},
  };
  for (const Case& c : cases) {
    c.call();
    EXPECT_EQ(errors::ErrorCode(), 220);
    EXPECT_EQ(errors::ErrorMessage(), c.message);
  }
  // A caller that ignores the error gets a blank as the type.
  EXPECT_EQ(table::FieldType(9), ' ');
}

TEST_F(FieldsTest, FieldTextForDisplay) {
  OpenPeople();
  AddPerson("Ada", 7, 1234.5, "01/02/1994", true);
  EXPECT_EQ(table::FieldText(1), "Ada       ");
  EXPECT_EQ(table::FieldText(2), "  7");
  EXPECT_EQ(table::FieldText(3), "1234.50");
  EXPECT_EQ(table::FieldText(4), "01/02/1994");
  EXPECT_EQ(table::FieldText(5), "Y");
  // Both settings act on the display text of the record already in the buffer; no new read is
  // needed.
  base::CountrySettings().decimal_point = ',';
  // The second character is the one shown for true.
  table::SetLogicalChars('F', 'W');
  EXPECT_EQ(table::FieldText(3), "1234,50");
  EXPECT_EQ(table::FieldText(5), "W");
}

TEST_F(FieldsTest, MemoFieldsHoldBlockNumbers) {
#pragma pack(push, 1)
  // Packed, the block number follows the one-byte flag directly; with normal alignment it would
  // start at offset 4 and no longer match the table's buffer layout.
  struct MemoRecord {
    bool deleted;
    int32_t notes;
  };
#pragma pack(pop)
  table::CreateDbf("memo", {{"NOTES", 'M', 10, 0}});
  MemoRecord memo{};
  table::USE("memo", memo);
  ASSERT_EQ(errors::ErrorCode(), 0);
  // Lower case means that the record has no memo, upper case that its block number is not 0.
  EXPECT_EQ(table::FieldText(1), "memo");
  memo.notes = 17;
  table::Append();
  EXPECT_EQ(table::FieldText(1), "MEMO");
  // With a single field the records start at 32 + 32 + 1 = 65. The 11 bytes are the blank flag and
  // 17 set right in ten places.
  EXPECT_EQ(FileBytes("MEMO.DBF").substr(65, 11), "         17");
}

}  // namespace
}  // namespace table_test
