// Field types, shown and stored values, pictures, ranges, date and time checks and the country
// table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/country.h"
#include "base/record_types.h"
#include "base/text.h"
#include "forms/checks.h"
#include "forms/forms.h"
#include "forms_fixture.h"

namespace forms_test {
namespace {

using base::PString;
using base::Real48;

// Both helpers pass their own by-value parameter to SayGet, and the form works on that local
// variable. The field must therefore be finished with before the helper returns, either by
// ClearGets or by a completed read.
class ValuesTest : public FormsTest {
 protected:
  // Declares one field on row 5 from column 1 (no say text) and returns what it shows.
  template <class T>
  std::string Shown(T value, uint8_t type, int width, uint8_t option = 0,
                    const std::string& picture = "") {
    // The tildes mark where the field ends: drawing replaces as many of them as the field is wide,
    // and the cut at the first one left gives the shown text with its padding. A value that itself
    // holds a tilde would be cut short.
    screen::WriteAt(1, 5, std::string(80, '~'), 0x07);
    forms::SayGet(1, 5, "", value, type, width, option);
    // PICTURE acts on the field just declared and has to follow SayGet. It also redraws the field,
    // since the "@Z" cases look blank without any read.
    if (!picture.empty()) forms::PICTURE(picture);
    // Clearing drops the field while its variable still exists. The drawn characters stay on the
    // screen, so the row can be read afterwards.
    forms::ClearGets();
    std::string row = Text(5);
    return row.substr(0, row.find('~'));
  }

  // Declares one field, reads it with the keys and returns the variable.
  template <class T>
  T Edit(T value, uint8_t type, int width, uint8_t option, const std::string& keys,
         const std::string& picture = "") {
    forms::SayGet(1, 5, "", value, type, width, option);
    if (!picture.empty()) forms::PICTURE(picture);
    // The keys have to end the form themselves, by Enter, by Ctrl+Q or by filling the last
    // position, as "65535" does in a width of 5.
    Read(keys);
    return value;
  }
};

TEST_F(ValuesTest, NumbersShowRightAlignedAndAsterisksWhenTooWide) {
  // 100 needs three columns, so a width of 2 shows two asterisks and no cut number. Width 0 asks
  // for the type's default, here 3 for a byte, 6 for an integer, 5 for a word and 11 for a long
  // integer.
  EXPECT_EQ(Shown(uint8_t{100}, forms::kByte, 2), "**");
  EXPECT_EQ(Shown(uint8_t{7}, forms::kByte, 0), "  7");
  EXPECT_EQ(Shown(int16_t{-5}, forms::kInteger, 0), "    -5");
  EXPECT_EQ(Shown(uint16_t{65535}, forms::kWord, 0), "65535");
  // 2147483648 does not fit a 32-bit int, so the lowest value is written as a subtraction.
  EXPECT_EQ(Shown(int32_t{-2147483647 - 1}, forms::kLongInt, 0), "-2147483648");
  EXPECT_EQ(Shown(Real48(2.5), forms::kReal, 9, 2), "     2.50");
  // With two decimals the text is 1234567.00, ten characters for nine columns.
  EXPECT_EQ(Shown(Real48(1234567.0), forms::kReal, 9, 2), "*********");
  EXPECT_EQ(Shown(0.0, forms::kReal, 6, 1, "@Z"), "      ");
  EXPECT_EQ(Shown(int16_t{0}, forms::kInteger, 4, 0, "@Z"), "    ");
  EXPECT_EQ(Shown(int16_t{0}, forms::kInteger, 4, 0, "@z"), "   0");  // Z acts in upper case
}

TEST_F(ValuesTest, ShortIntegerTooWideForDefaultShowsAsterisks) {
  // The default width is 3: -128 takes four characters and overflows, while -99 just fits.
  EXPECT_EQ(Shown(int8_t{-128}, forms::kShortInt, 0), "***");
  EXPECT_EQ(Shown(int8_t{-99}, forms::kShortInt, 0), "-99");
}

TEST_F(ValuesTest, TextsShowPaddedWithTheirTemplateLiterals) {
  EXPECT_EQ(Shown(std::string(), forms::kDate, 0), "  /  /    ");
  EXPECT_EQ(Shown(std::string("abc"), forms::kString, 5), "abc  ");
  EXPECT_EQ(Shown(std::string("abcdef"), forms::kString, 0), "abcdef");  // the text's length
  // The template for five columns has its colon in the third, so the 3 of "1230" is lost, the 0
  // stays in the fourth column and the fifth is blank.
  EXPECT_EQ(Shown(std::string("1230"), forms::kTime, 5), "12:0 ");       // literals overwrite
  EXPECT_EQ(Shown(std::string(), forms::kTime, 0), "  :  :  ");
  EXPECT_EQ(Shown(true, forms::kLogical, 0), "Y");
  EXPECT_EQ(Shown(false, forms::kLogical, 0), "N");
  EXPECT_EQ(Shown('q', forms::kChar, 0), "q");
  EXPECT_EQ(Shown('\x82', forms::kChar, 0), "\x82");
  EXPECT_EQ(Shown(uint8_t{0xA4}, forms::kChar, 0), "\xA4");
}

TEST_F(ValuesTest, DateTemplateFollowsTheCountry) {
  struct Case {
    int code;
    const char* empty;
  } cases[] = {{0, "  /  /    "}, {1, "    .  .  "}, {2, "  /  /    "},
               {3, "  -  -    "}, {4, "  .  .    "}, {6, "  .  .    "}};
  for (const Case& c : cases) {
    forms::SetCountry(c.code);
    EXPECT_EQ(Shown(std::string(), forms::kDate, 0), c.empty) << "code " << c.code;
  }
  // The loop ends with code 6 and its dots, so code 0 is set again to get slashes. Without the
  // century the year takes two columns and the field shrinks from ten to eight.
  base::CountrySettings().century = false;
  forms::SetCountry(0);
  EXPECT_EQ(Shown(std::string(), forms::kDate, 0), "  /  /  ");
}

TEST_F(ValuesTest, CountryTable) {
  struct Case {
    int code;
    const char* settings;  // false letter, true letter, decimal point, thousands separator
  } cases[] = {{0, "NY.,"}, {2, "NY.,"}, {3, "NS,."}, {4, "NO,."},
               {5, "NJ,."}, {6, "NS,."}, {9, "NY.,"}, {-1, "NY.,"}};
  // The order of the codes matters: 9 comes straight after 6, so its "NY.," shows that a code
  // outside the table brings back the settings of code 0 and does not keep the previous ones.
  for (const Case& c : cases) {
    forms::SetCountry(c.code);
    std::string got;
    for (int i = 0; i < 4; ++i) got += forms::CountrySetting(i);
    EXPECT_EQ(got, c.settings) << "code " << c.code;
  }
  // Code 4 goes first to leave values that differ from the defaults; the O and the comma must
  // survive the switch to code 1. For the same reason code 1 is absent from the table above, where
  // its result would depend on its neighbour.
  forms::SetCountry(4);
  forms::SetCountry(1);  // only the date order changes
  EXPECT_EQ(forms::CountrySetting(1), 'O');
  EXPECT_EQ(forms::CountrySetting(2), ',');
  EXPECT_EQ(base::CountrySettings().date_format, 1);
}

TEST_F(ValuesTest, LanguageFiveUpperCasesSharpS) {
  forms::SetCountry(5);
  // One character becomes two, so the result is longer than the input, seven characters from six.
  // The literal is split because a hex escape would otherwise take the following "e" as another
  // digit.
  EXPECT_EQ(base::Upper("stra\xE1"
                        "e"),
            "STRASSE");
  forms::SetCountry(0);
  EXPECT_EQ(base::Upper("\xE1"), "\xE1");
}

TEST_F(ValuesTest, NumberTextsUnderCodeFour) {
  forms::SetCountry(4);
  EXPECT_DOUBLE_EQ(base::StrToReal("-,5"), -0.5);
  EXPECT_DOUBLE_EQ(base::StrToReal("1.234,5"), 1234.5);
  EXPECT_EQ(base::RealToStr(2.5, 9, 2), "     2,50");
  EXPECT_EQ(Shown(Real48(2.5), forms::kReal, 9, 2), "     2,50");
  EXPECT_DOUBLE_EQ(Edit(Real48(0.0), forms::kReal, 9, 2, "12,5\r"), 12.5);
  EXPECT_EQ(Beeps(), 0);
  // The refused dot leaves "12" in the field, and Ctrl+Q then ends the form with that value. The
  // beep count runs on through the test, hence 0 above and 1 below.
  EXPECT_DOUBLE_EQ(Edit(Real48(0.0), forms::kReal, 9, 2, "12.\x11"), 12.0);  // "." refused
  EXPECT_EQ(Beeps(), 1);
}

TEST_F(ValuesTest, WholeNumbersStoreTheirTypedValues) {
  EXPECT_EQ(Edit(uint16_t{0}, forms::kWord, 5, 0, "65535"), 65535);
  EXPECT_EQ(Edit(int8_t{0}, forms::kShortInt, 4, 0, "-128"), -128);
  EXPECT_EQ(Edit(int16_t{0}, forms::kInteger, 6, 0, "-32768"), -32768);
  // Ten digits do not fill eleven columns, so Enter is needed here, unlike in the three entries
  // before.
  EXPECT_EQ(Edit(int32_t{0}, forms::kLongInt, 11, 0, "2147483647\r"), 2147483647);
  EXPECT_EQ(Edit(uint8_t{0}, forms::kByte, 3, 0, "5\r"), 5);
  EXPECT_EQ(Edit(int16_t{0}, forms::kInteger, 6, 0, "12\r"), 12);
  EXPECT_EQ(Text(5, 1, 6), "    12");                             // Enter wrote it right-aligned
  // The result is 1, so nothing of the old 7 is left in the number once a digit is typed at the
  // start.
  EXPECT_EQ(Edit(int16_t{7}, forms::kInteger, 6, 0, "1a\r"), 1);  // a letter is refused
  EXPECT_EQ(Beeps(), 1);
}

TEST_F(ValuesTest, RealEntryWithTheDecimalSeparator) {
  EXPECT_DOUBLE_EQ(Edit(Real48(0.0), forms::kReal, 9, 2, "12.5\r"), 12.5);
  EXPECT_EQ(Text(5, 1, 9), "    12.50");
  EXPECT_DOUBLE_EQ(Edit(Real48(0.0), forms::kReal, 9, 2, "-.5\r"), -0.5);
  EXPECT_EQ(Text(5, 1, 9), "    -0.50");
  EXPECT_DOUBLE_EQ(Edit(0.0, forms::kReal, 6, 0, "3.\r"), 3.0);  // no decimals: "." refused
  EXPECT_EQ(Beeps(), 0);
  // "-" only first or at an earlier "-", never after the separator.
  EXPECT_DOUBLE_EQ(Edit(0.0, forms::kReal, 9, 2, "1.5-\r"), 1.5);
  EXPECT_EQ(Beeps(), 1);
}

TEST_F(ValuesTest, LogicalAndCharacterFields) {
  EXPECT_TRUE(Edit(false, forms::kLogical, 0, 0, "y"));
  EXPECT_TRUE(Edit(false, forms::kLogical, 0, 0, "t"));
  EXPECT_FALSE(Edit(true, forms::kLogical, 0, 0, "F"));
  // A refused key leaves the field at its old value and the form still open, so the script needs
  // Ctrl+Q to finish.
  EXPECT_TRUE(Edit(true, forms::kLogical, 0, 0, "x\x11"));  // refused, then Ctrl+Q
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(Edit('a', forms::kChar, 0, 0, "\x82"), '\x82');
}

TEST_F(ValuesTest, LogicalFieldUnderCodeFive) {
  forms::SetCountry(5);
  EXPECT_EQ(Shown(false, forms::kLogical, 0), "N");
  bool answer = false;
  forms::SayGet(1, 5, "", answer, forms::kLogical, 1, 0);
  // Code 5 has J as its true letter. The refused "y" costs the one beep; "j" is taken in lower
  // case, fills the single column and is shown as a capital.
  Read("yj");  // "y" is no letter of code 5
  EXPECT_TRUE(answer);
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(Text(5, 1, 1), "J");
}

TEST_F(ValuesTest, StringsStoreTheWholeFieldOrTrimmed) {
  // The last argument of the declaration decides what is stored: with 0 the text keeps the padding
  // to the field width, with 1 the blanks at both ends go.
  EXPECT_EQ(Edit(std::string("abc"), forms::kString, 5, 0, "\r"), "abc  ");
  EXPECT_EQ(Edit(std::string(), forms::kString, 6, 1, " ab\r"), "ab");
  PString<8> name;
  name = "Smith";
  // Unlike in a number field, the first key replaces only its own position: J takes the place of S
  // and "mith" stays.
  EXPECT_EQ(Edit(name, forms::kString, 8, 0, "J\r").str(), "Jmith   ");
}

TEST_F(ValuesTest, PicturesUpperCaseAsAsked) {
  EXPECT_EQ(Edit(std::string(), forms::kString, 15, 0, "hello\r", "@!"), "HELLO          ");
  // In a picture without "@" the characters stand for positions: "!" raises the first letter and X
  // takes the others as typed.
  EXPECT_EQ(Edit(std::string(), forms::kString, 15, 0, "smith\r", "!XXXXXXXXXXXXXX"),
            "Smith          ");
  // The letters x and a are refused with a beep and do not move the cursor, so the four digits
  // fill the field and end the form.
  EXPECT_EQ(Edit(std::string(), forms::kString, 4, 0, "x19a95", "@9"), "1995");
  EXPECT_EQ(Beeps(), 2);
  // Code page 437 letters: "A" takes and upper-cases them, "a" keeps them, "9" refuses them.
  EXPECT_EQ(Edit(std::string(), forms::kString, 3, 0, "\x84\x82\xA4", "@A"), "\x8E\x90\xA5");
  EXPECT_EQ(Edit(std::string(), forms::kString, 2, 0, "\x84\x94", "aa"), "\x84\x94");
  EXPECT_EQ(Edit(std::string(), forms::kString, 3, 0,
                 "\x81"
                 "de",
                 "@!"),
            "\x9A"
            "DE");
  // Y raises the letter in its position, while X leaves q alone. The count below is still 2, so
  // none of the entries after the digits was refused.
  EXPECT_EQ(Edit(std::string(), forms::kString, 2, 0, "yq", "YX"), "Yq");
  EXPECT_EQ(Beeps(), 2);
}

TEST_F(ValuesTest, TypedUtf8ReachesFieldsAsCodePage437) {
  std::string text;
  forms::SayGet(1, 5, "", text, forms::kString, 4, 0);
  forms::PICTURE("@!");
  // FeedInput takes raw terminal bytes, not key codes. The eight bytes decode to four characters,
  // which fill the width of 4 and end the form without Enter; "@!" has raised them to capitals on
  // the way.
  platform::headless::FeedInput("\xC3\xA4\xC3\xA9\xC3\xB1\xC3\xBC");  // ä é ñ ü
  forms::ReadGets();
  EXPECT_EQ(text, "\x8E\x90\xA5\x9A");
}

TEST_F(ValuesTest, MultipleChoiceCyclesWithSpace) {
  // Space moves to the next choice in the list and wraps from the last to the first. A text that
  // equals no choice, whether empty or only the start of one such as "Ye", goes to the first. The
  // stored choice is padded to the width of 5.
  EXPECT_EQ(Edit(std::string("No"), forms::kString, 5, 0, " \r", "@M Yes;No;Maybe"), "Maybe");
  EXPECT_EQ(Edit(std::string("Maybe"), forms::kString, 5, 0, " \r", "@M Yes;No;Maybe"), "Yes  ");
  EXPECT_EQ(Edit(std::string(), forms::kString, 5, 0, "x \r", "@M Yes;No;Maybe"), "Yes  ");
  EXPECT_EQ(Edit(std::string("Ye"), forms::kString, 5, 0, " \r", "@M Yes;No;Maybe"), "Yes  ");
}

TEST_F(ValuesTest, DateCheck) {
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {
      {"  /  /    ", true},  {"02/29/1995", false}, {"02/29/1996", true},  {"12/31/1999", true},
      {"04/31/1999", false}, {"02/30/1996", false}, {"02/29/1900", false}, {"02/29/2000", true},
      {"13/01/1999", false}, {"00/10/1999", false}, {"05/00/1999", false}, {" 1/05/1999", false},
      {"1 /05/1999", false}, {"05/  /1999", false}, {"05/03/199 ", false}, {"05/03/    ", false},
  };
  for (const Case& c : cases) {
    // CheckDate may rewrite its argument, so it gets a string of its own. An empty date passes;
    // blanks within the day, month or a partial year such as "199 " do not. 1900 is no leap year
    // because it divides by 100 but not by 400, while 2000 is one.
    std::string text = c.text;
    EXPECT_EQ(forms::CheckDate(text), c.valid) << c.text;
  }
}

TEST_F(ValuesTest, DateCheckInOtherOrders) {
  // The text is taken apart in the order of the country code: 29.02.1996 is valid only with the
  // day first, and under code 1 the same day is written with the year first.
  forms::SetCountry(5);
  std::string leap = "29.02.1996", april = "31.04.1999";
  EXPECT_TRUE(forms::CheckDate(leap));
  EXPECT_FALSE(forms::CheckDate(april));
  forms::SetCountry(1);
  std::string year_first = "1995.02.29";
  EXPECT_FALSE(forms::CheckDate(year_first));
  year_first = "1996.02.29";
  EXPECT_TRUE(forms::CheckDate(year_first));
}

TEST_F(ValuesTest, YearOfOneToNinetyNineGetsTheCurrentCentury) {
  struct Case {
    const char* text;
    const char* after;
  } cases[] = {
      {"05/03/94  ", "05/03/1994"}, {"05/03/  94", "05/03/1994"}, {"05/03/0094", "05/03/1994"},
      {"05/03/094 ", "05/03/1994"}, {"05/03/1   ", "05/03/1901"}, {"05/03/1994", "05/03/1994"},
      {"05/03/0000", "05/03/0000"}, {"05/03/9 4 ", "05/03/9 4 "}, {"05/03/0100", "05/03/0100"},
  };
  // The century comes from the fixture's clock in 1995, so 94 becomes 1994 and 1 becomes 1901. The
  // years 0 and 100 lie outside the range and stay, as does "9 4 ", whose inner blank keeps it
  // from being read as a number.
  for (const Case& c : cases) {
    std::string text = c.text;
    forms::CheckDate(text);
    EXPECT_EQ(text, c.after) << c.text;
  }
}

// The date and time checks are made whenever the field is left, also when Ctrl+End, PgDn or
// PgUp end the form; only moving to another field is refused by a failed check.
TEST_F(ValuesTest, DateAndTimeChecksRunWhenTheFormEnds) {
  struct Case {
    uint8_t type;
    std::string keys;
    const char* stored;
    int beeps;
  } cases[] = {
      {forms::kDate, "050394\r", "05/03/1994", 0},
      {forms::kDate, "050394" + kCtrlEnd, "05/03/1994", 0},
      {forms::kDate, "050394" + kPgDn, "05/03/1994", 0},
      // An invalid date is refused with the beep; mended, it ends the form.
      {forms::kDate, "023095" + kPgUp + kHome + "0228" + kPgUp, "02/28/1995", 1},
      {forms::kTime, "123" + kCtrlEnd, "12:30:00", 0},
      {forms::kTime, "1261" + kCtrlEnd, "12:61:00", 1},
      {forms::kDate, "050394" + kCtrlQ, "05/03/94  ", 0},  // no check at all
  };
  for (const Case& c : cases) {
    std::string text;
    // The tone count is not reset between cases, so the difference is compared.
    const int before = Beeps();
    forms::SayGet(1, 5, "", text, c.type, 0, 0);
    Read(c.keys);
    EXPECT_EQ(text, c.stored) << testing::PrintToString(c.keys);
    EXPECT_EQ(Beeps() - before, c.beeps) << testing::PrintToString(c.keys);
  }
}

TEST_F(ValuesTest, TimeCheck) {
  struct Case {
    const char* text;
    bool hours_minutes;
    bool valid;
    const char* after;
  } cases[] = {
      {"12:30:00", false, true, "12:30:00"},  {"12:60:00", false, false, "12:60:00"},
      {"12:30:61", false, false, "12:30:61"}, {"99:59:59", false, true, "99:59:59"},
      {" 1:2 :  ", false, true, "01:20:00"},  {"59:59", false, true, "59:59"},
      {"60:00", false, false, "60:00"},       {"60:00", true, true, "60:00"},
      {"12:60", true, false, "12:60"},
  };
  // A blank digit becomes 0 where it stands: " 1" turns into 01, but "2 " into 20. Hours may go up
  // to 99 here. With only two parts the flag decides about the first: 60:00 fails without it and
  // passes with it, while the second part must stay below 60 either way.
  for (const Case& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(forms::CheckTime(text, c.hours_minutes), c.valid) << c.text;
    EXPECT_EQ(text, c.after);
  }
}

TEST_F(ValuesTest, HoursAndMinutesPicture) {
  std::string time = "60:00";
  forms::SayGet(1, 5, "", time, forms::kTime, 5, 0);
  // The picture makes the first part hours, so 60 passes. The second declaration has no picture;
  // there Enter is refused with a beep and Ctrl+Q has to end the form.
  forms::PICTURE("HH:MM");
  Read("\r");
  EXPECT_EQ(Beeps(), 0);
  forms::SayGet(1, 5, "", time, forms::kTime, 5, 0);
  Read("\r\x11");
  EXPECT_EQ(Beeps(), 1);
}

// The range message and the refused leave, read while the editor waits for the key after it.
class RangeTest : public ValuesTest {
 protected:
  void SetUp() override {
    // The base set-up must come first because it opens the terminal and starts the screen that the
    // next lines write to. The row of equals signs lets a test see whether the message gives back
    // what it covered.
    ValuesTest::SetUp();
    screen::SetCoordMode(0);  // the message row is 2, as in the catalogue
    screen::WriteAt(1, 2, std::string(80, '='), 0x07);
  }

  // Reads the form with the keys `typed`, takes the message row while the message waits, and
  // after a key blanks the field (Ctrl+Y) and types the keys `fixed`.
  std::string Message(const std::string& typed, const std::string& fixed) {
    std::string message;
    // Step 0 runs while the message waits for a key, and the space then dismisses it. Step 1 runs
    // with the editor back in the field, before the correction is fed. The typed keys must attempt
    // to leave the field, and the fixed ones must end the form, by Enter or by filling it.
    ReadInSteps({typed, " ", "\x19" + fixed}, [&](int step) {
      if (step == 0) message = base::LTrim(base::RTrim(Text(2)));
      if (step == 1) {
        EXPECT_EQ(Text(2), std::string(80, '='));  // the row is back
      }
    });
    return message;
  }
};

TEST_F(RangeTest, IntegerOfWidthSixRefuses40000) {
  int16_t n = 0;
  forms::SayGet(1, 5, "", n, forms::kInteger, 6, 0);
  EXPECT_EQ(Message("40000\r", "123\r"), "Range = -32768 to 32767   Press any key...");
  EXPECT_EQ(n, 123);
  EXPECT_EQ(Beeps(), 1);
}

TEST_F(RangeTest, MessageStartsInColumnNineteen) {
  int16_t n = 0;
  forms::SayGet(1, 5, "", n, forms::kInteger, 6, 0);
  std::string row;
  ReadInSteps({"40000\r", " ", "\x11"}, [&](int step) {
    if (step == 0) row = Text(2);
  });
  // The blanks replace the equals signs written in the set-up, so the message clears the row to
  // its left as well.
  EXPECT_EQ(row.substr(0, 18), std::string(18, ' '));
  EXPECT_EQ(row.substr(18, 8), "Range = ");
}

TEST_F(RangeTest, BoundsBeyondTheTypeAreReplaced) {
  uint16_t w = 0;
  forms::SayGet(1, 5, "", w, forms::kWord, 5, 0);
  forms::SetRange("0", "99999");
  // 99999 is above what a word holds and becomes 65535, while the 0 is kept. Five digits fill the
  // field, so the check runs without Enter.
  EXPECT_EQ(Message("70000", "1\r"), "Range = 0 to 65535   Press any key...");
  int32_t l = 0;
  forms::SayGet(1, 5, "", l, forms::kLongInt, 11, 0);
  forms::SetRange("-3000000000", "3000000000");
  EXPECT_EQ(Message("-2147483649", "5\r"),
            "Range = -2,147,483,648 to 2,147,483,647   Press any key...");
  EXPECT_EQ(l, 5);
}

// SetRange's replacements for long integers are written with grouping commas; they hold as the
// type's limits under every decimal separator.
TEST_F(RangeTest, ReplacedLongBoundsHoldUnderADecimalComma) {
  forms::SetCountry(4);
  int32_t l = 0;
  forms::SayGet(1, 5, "", l, forms::kLongInt, 11, 0);
  forms::SetRange("-3000000000", "3000000000");
  // If the commas in the replaced bounds counted as decimal commas, the upper limit would be about
  // 2 and 5000 would be refused.
  Read("5000\r");
  EXPECT_EQ(l, 5000);
  EXPECT_EQ(Beeps(), 0);
  forms::SayGet(1, 5, "", l, forms::kLongInt, 11, 0);
  forms::SetRange("-3000000000", "3000000000");
  EXPECT_EQ(Message("-2147483649", "7\r"),
            "Range = -2,147,483,648 to 2,147,483,647   Press any key...");
  EXPECT_EQ(l, 7);
}

// After a refused leave the cursor is back on the first position; Enter again must not read the
// empty text before it as a new number.
TEST_F(RangeTest, EnterAgainAfterARefusedLeaveKeepsRefusing) {
  int16_t n = 5;
  forms::SayGet(1, 5, "", n, forms::kInteger, 6, 0);
  std::vector<std::string> messages;
  // The even steps see a message and the odd ones the field after it was dismissed. Ctrl+Q ends
  // the form before a fifth call, so two messages are collected.
  ReadInSteps({"40000\r", " ", "\r", " ", "\x11"}, [&](int step) {
    if (step % 2 == 0) messages.push_back(base::LTrim(base::RTrim(Text(2))));
  });
  // The refused text is still 40000; it is stored as the type's highest value and does not wrap
  // round to -25536.
  EXPECT_EQ(n, 32767);  // Ctrl+Q stores the text unchecked, read as an integer
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1], "Range = -32768 to 32767   Press any key...");
  EXPECT_EQ(Beeps(), 2);
}

TEST_F(RangeTest, CharacterAndDateRanges) {
  char c = 'A';
  forms::SayGet(1, 5, "", c, forms::kChar, 1, 0);
  // For a character the first string lists the allowed characters and the second is empty.
  forms::SetRange("ABC", "");
  EXPECT_EQ(Message("D", "B"), "Range = ABC   Press any key...");
  EXPECT_EQ(c, 'B');
  std::string date;
  forms::SayGet(1, 5, "", date, forms::kDate, 0, 0);
  // Dates are compared as dates: as plain text 01/01/2000 would sort between these bounds and
  // pass. The accepted 12/31/1999 is the upper bound itself, so the bounds are inclusive.
  forms::SetRange("01/01/1990", "12/31/1999");
  EXPECT_EQ(Message("01012000", "12311999"), "Range = 01/01/1990 to 12/31/1999   Press any key...");
  EXPECT_EQ(date, "12/31/1999");
}

TEST_F(RangeTest, AutomaticRanges) {
  struct Case {
    uint8_t type;
    int width;
    const char* typed;  // out of range when a message is expected
    const char* message;
  } cases[] = {
      {forms::kByte, 3, "256", "Range = 0 to 255   Press any key..."},
      {forms::kInteger, 5, "40000", "Range = -9999 to 32767   Press any key..."},
      {forms::kShortInt, 3, "200", "Range = -99 to 127   Press any key..."},
      {forms::kShortInt, 4, "-129", "Range = -128 to 127   Press any key..."},
      {forms::kLongInt, 10, "3000000000", "Range = -999999999 to 2147483647   Press any key..."},
  };
  for (const Case& c : cases) {
    int32_t v = 0;
    forms::SayGet(1, 5, "", v, c.type, c.width, 0);
    EXPECT_EQ(Message(c.typed, "1\r"), c.message) << c.typed;
    EXPECT_EQ(v, 1);
  }
}

TEST_F(ValuesTest, NoAutomaticRangeForNarrowFields) {
  // Nothing that fits these widths can leave the type: four columns hold -999 to 9999 for an
  // integer, two hold -9 to 99 for a short integer, and nine hold -99999999 to 999999999 for a
  // long integer.
  EXPECT_EQ(Edit(int16_t{0}, forms::kInteger, 4, 0, "-999"), -999);
  EXPECT_EQ(Edit(int8_t{0}, forms::kShortInt, 2, 0, "-9"), -9);
  EXPECT_EQ(Edit(int32_t{0}, forms::kLongInt, 9, 0, "-99999999"), -99999999);
  EXPECT_EQ(Beeps(), 0);
}

}  // namespace
}  // namespace forms_test
