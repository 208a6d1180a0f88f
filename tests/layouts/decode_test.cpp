// A file's bytes read as UTF-8, UTF-16 or Windows-1252, the refusal of binary files, and the
// separator of a file's records.
#include "layouts/decode.h"

#include <gtest/gtest.h>

#include <string>

#include "fixture.h"

namespace layouts {
namespace {

using namespace std::string_literals;

TEST(DecodeTest, ChoosesTheEncodingAndConverts) {
  struct Case {
    std::string bytes;
    Encoding requested;
    std::string text;
    Encoding encoding;
    size_t replaced;
  } cases[] = {
      {"abc", Encoding::kDetect, "abc", Encoding::kUtf8, 0},
      {"\xEF\xBB\xBF"
       "abc",
       Encoding::kDetect, "abc", Encoding::kUtf8, 0},
      {"caf\xC3\xA9 \xF0\x9F\x8E\xBB", Encoding::kDetect, "caf\xC3\xA9 \xF0\x9F\x8E\xBB",
       Encoding::kUtf8, 0},
      // Not UTF-8: Windows-1252, with its signs at 0x80-0x9F.
      {"caf\xE9 \x80 \x93x\x94 \x8A", Encoding::kDetect,
       "caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D \xC5\xA0", Encoding::kWindows1252, 0},
      {"\x81\x8D\x8F\x90\x9D", Encoding::kDetect,
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", Encoding::kWindows1252, 5},
      // Eight plain bytes, then one that is not UTF-8 (the fast path must not skip it).
      {"abcdefgh\xE9", Encoding::kDetect, "abcdefgh\xC3\xA9", Encoding::kWindows1252, 0},
      // An overlong form and an encoded surrogate are not UTF-8.
      {"\xC0\xAF", Encoding::kDetect, "\xC3\x80\xC2\xAF", Encoding::kWindows1252, 0},
      {"\xED\xA0\x80", Encoding::kDetect, "\xC3\xAD\xC2\xA0\xE2\x82\xAC", Encoding::kWindows1252,
       0},
      // UTF-16 by its mark, either byte order, with a surrogate pair.
      {"\xFF\xFE"
       "A\0\xE9\0"s,
       Encoding::kDetect, "A\xC3\xA9", Encoding::kUtf16Le, 0},
      {"\xFE\xFF\0A\0\xE9"s, Encoding::kDetect, "A\xC3\xA9", Encoding::kUtf16Be, 0},
      {"\xFF\xFE\x3C\xD8\xBB\xDF", Encoding::kDetect, "\xF0\x9F\x8E\xBB", Encoding::kUtf16Le, 0},
      {"\xFE\xFF\xD8\x3C\xDF\xBB", Encoding::kDetect, "\xF0\x9F\x8E\xBB", Encoding::kUtf16Be, 0},
      // Half a pair, and an odd last byte.
      {"\xFF\xFE\x3C\xD8"
       "A\0"s,
       Encoding::kDetect,
       "\xEF\xBF\xBD"
       "A",
       Encoding::kUtf16Le, 1},
      {"\xFF\xFE"
       "A\0B"s,
       Encoding::kDetect, "A\xEF\xBF\xBD", Encoding::kUtf16Le, 1},
      // A named encoding wins over what the bytes show.
      {"caf\xC3\xA9", Encoding::kWindows1252, "caf\xC3\x83\xC2\xA9", Encoding::kWindows1252, 0},
      {"caf\xE9", Encoding::kUtf8, "caf\xEF\xBF\xBD", Encoding::kUtf8, 1},
      {"\xEF\xBB\xBF"
       "a",
       Encoding::kUtf8, "a", Encoding::kUtf8, 0},
      {"A\0B\0"s, Encoding::kUtf16, "AB", Encoding::kUtf16Le, 0},
      {"\0A\0B"s, Encoding::kUtf16, "AB", Encoding::kUtf16Be, 0},
      {"\xFE\xFF\0A"s, Encoding::kUtf16, "A", Encoding::kUtf16Be, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Decoded decoded = Decode(c.bytes, c.requested);
    EXPECT_EQ(decoded.error, "");
    EXPECT_EQ(decoded.text, c.text);
    EXPECT_EQ(decoded.encoding, c.encoding);
    EXPECT_EQ(decoded.replaced, c.replaced);
  }
}

TEST(DecodeTest, RefusesWhatHoldsNul) {
  const std::string kRefused = "is not a text file (it holds NUL bytes)";
  for (const std::string& bytes : {
           "a\0b"s,
           "12345678abcdefg\0"s,  // in the eight bytes the fast path reads at once
           "A\0B\0,\0C\0"s,       // UTF-16 without its mark
           "\xFF\xFE"
           "A\0\0\0"s,                     // UTF-16 holding U+0000
           "\x03\x7C\x01\x04\x02\0\0\0"s,  // the start of a table
           "caf\xE9\0"s,                   // Windows-1252
       }) {
    EXPECT_EQ(Decode(bytes).error, kRefused) << bytes.size();
  }
  EXPECT_EQ(Decode("A\0B\0"s, Encoding::kUtf16).error, "");
}

TEST(DecodeTest, ValidUtf8IsReadWhereItLies) {
  struct Case {
    std::string bytes;
    Encoding requested;
    size_t mark;
    bool as_is;
  } cases[] = {
      {"abc", Encoding::kDetect, 0, true},
      {"\xEF\xBB\xBF"
       "caf\xC3\xA9",
       Encoding::kDetect, 3, true},
      {"caf\xE9", Encoding::kDetect, 0, false},
      {"abc", Encoding::kWindows1252, 0, true},  // ASCII is the same in both
      {"\xEF\xBB\xBF"
       "abc",
       Encoding::kWindows1252, 0, false},
      {"\xFF\xFE"
       "a\0"s,
       Encoding::kDetect, 2, false},
  };
  for (const Case& c : cases) {
    Reading reading = ChooseReading(c.bytes, c.requested);
    EXPECT_EQ(reading.mark, c.mark) << c.bytes;
    EXPECT_EQ(reading.as_is, c.as_is) << c.bytes;
  }
  // A converted text is the same whole or in pieces at its records' ends.
  std::string bytes = "caf\xE9\r\nna\xEFve\r\n";
  Reading reading = ChooseReading(bytes);
  std::string whole, pieces;
  DecodeInto(bytes, reading, whole);
  DecodeInto(bytes.substr(0, 6), reading, pieces);
  DecodeInto(bytes.substr(6), Reading{reading.encoding, 0, false, ""}, pieces);
  EXPECT_EQ(whole, "caf\xC3\xA9\r\nna\xC3\xAFve\r\n");
  EXPECT_EQ(pieces, whole);
}

TEST(DecodeTest, EncodingNames) {
  EXPECT_EQ(EncodingNamed("utf-8"), Encoding::kUtf8);
  EXPECT_EQ(EncodingNamed("UTF-8"), Encoding::kUtf8);
  EXPECT_EQ(EncodingNamed("Windows-1252"), Encoding::kWindows1252);
  EXPECT_EQ(EncodingNamed("utf-16"), Encoding::kUtf16);
  EXPECT_EQ(EncodingNamed("latin-1"), std::nullopt);
  EXPECT_EQ(EncodingNamed(""), std::nullopt);
  EXPECT_EQ(EncodingName(Encoding::kWindows1252), "Windows-1252");
  EXPECT_EQ(EncodingName(Encoding::kUtf16Le), "UTF-16LE");
  EXPECT_EQ(EncodingName(Encoding::kUtf16Be), "UTF-16BE");
  EXPECT_EQ(EncodingName(Encoding::kUtf8), "UTF-8");
}

TEST(DecodeTest, FixturesInOtherEncodings) {
  Fixture utf16 = ReadFixture("utf16le.csv");
  EXPECT_EQ(utf16.decoded.encoding, Encoding::kUtf16Le);
  ASSERT_EQ(utf16.records.size(), 3u);
  EXPECT_EQ(utf16.records[0],
            (std::vector<std::string>{"Title", "Author", "ISBN", "Date Added", "Notes"}));
  EXPECT_EQ(utf16.records[1][4], "Violin \xF0\x9F\x8E\xBB case");
  EXPECT_EQ(utf16.records[2][0], "\xCE\xA3\xCE\xBA\xCE\xB9\xCE\xAD\xCF\x82");  // Σκιές

  Fixture sheet = ReadFixture("spreadsheet_1252.csv");
  EXPECT_EQ(sheet.decoded.encoding, Encoding::kWindows1252);
  EXPECT_EQ(sheet.separator, ';');
  ASSERT_EQ(sheet.records.size(), 5u);
  EXPECT_EQ(sheet.records[1][0], "\xC3\x89mile Brandt");
  EXPECT_EQ(sheet.records[1][4], "12,50 \xE2\x82\xAC");
  EXPECT_EQ(sheet.records[2][1],
            "Zw\xC3\xB6lf Br\xC3\xBC"
            "cken; Band 1");

  Fixture calibre = ReadFixture("calibre.csv");
  EXPECT_EQ(calibre.decoded.encoding, Encoding::kUtf8);
  EXPECT_EQ(calibre.records[0][0], "title");  // the mark is not part of the first name
}

TEST(DecodeTest, Separator) {
  struct Case {
    const char* text;
    char separator;
  } cases[] = {
      {"a,b,c\n1;2;3;4;5", ','},  // only the first record counts
      {"a;b;c\n", ';'},
      {"a\tb\tc", '\t'},
      {"\"x;y;z\",b", ','},                // separators inside quotes do not count
      {"\"x\ny,z,w\";b;c\n1,2,3,4", ';'},  // nor a line break inside them
      {"a;b,c", ','},                      // a tie goes to the comma
      {"a;b\tc", ';'},                     // without commas, the semicolon before the tab
      {"a;b;c\td\te", ';'},
      {"title", ','},
      {"", ','},
  };
  for (const Case& c : cases) EXPECT_EQ(DetectSeparator(c.text), c.separator) << c.text;
}

}  // namespace
}  // namespace layouts
