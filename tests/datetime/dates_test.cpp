/*
 * Checks the date functions against tables of expected texts, day numbers and error codes. Format
 * settings, the clock and the error state are shared by the whole process, so a test first sets
 * what it depends on and then calls the function with plain arguments. The fixed clock matters as
 * much as the settings, because its century completes two-digit years. Invalid input is checked
 * through what comes back in its place: blanks, a zero or error 220.
 */
#include "datetime/dates.h"

#include <gtest/gtest.h>

#include <string>

#include "base/country.h"
#include "fixed_clock.h"
#include "platform/reset.h"
#include "runtime/runtime.h"

namespace datetime {
namespace {

using testing::At;
using testing::FixClock;
using testing::SetFormats;

// Each test starts afresh on 19 December 1994 with format code 0, country 0 and the century on, so
// a test may change these without putting them back. Expected values that complete a two-digit
// year to 19xx rest on this clock.
class DatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::StartErrors();
    FixClock(At(1994, 12, 19));
    // The arguments are the code of the date layout, the country whose language gives the names,
    // and whether years are written with their century.
    SetFormats(0, 0, true);
  }
  void TearDown() override {
    platform::SetClockSource({});
    platform::ResetAll();
  }
};

TEST_F(DatesTest, CenturyFlagIsTheCountrySettingsFlag) {
  // SetUp left the flag on, so it goes off first; otherwise SetCenturyOn could do nothing and the
  // test would still pass.
  SetFormats(0, 0, false);
  SetCenturyOn();
  EXPECT_TRUE(base::CountrySettings().century);
  EXPECT_TRUE(CenturyOn());
  SetCentury(false);
  EXPECT_FALSE(base::CountrySettings().century);
}

// The year is cut down to its hundred, not rounded: 2099 gives 2000, and 2000 itself already
// belongs to the new hundred.
TEST_F(DatesTest, CurrentCenturyTruncatesTheYear) {
  EXPECT_EQ(CurrentCentury(), 1900);
  FixClock(At(2000, 1, 1));
  EXPECT_EQ(CurrentCentury(), 2000);
  FixClock(At(2099, 12, 31));
  EXPECT_EQ(CurrentCentury(), 2000);
}

// A century year is a leap year only if 400 divides it, hence 1900 and 2100 against 2000 and 2400.
// Year 0 counts as one too.
TEST_F(DatesTest, LeapYears) {
  struct Case {
    int year;
    bool leap;
  } cases[] = {{1996, true},  {1995, false}, {1900, false}, {2000, true},
               {2100, false}, {2400, true},  {4, true},     {0, true}};
  for (const Case& c : cases) EXPECT_EQ(IsLeapYear(c.year), c.leap) << c.year;
}

// Code 0 puts the month first, code 1 the year, and the others the day; 4, 5 and 6 expect the same
// dotted layout. With the century on, a year below 100 gets the clock's century, so 94 becomes
// 1994 and 5 becomes 1905.
TEST_F(DatesTest, DateFromInEveryFormat) {
  struct Case {
    uint8_t code;
    bool century;
    int year, month, day;
    const char* text;
  } cases[] = {
      {0, true, 94, 12, 19, "12/19/1994"},
      {5, true, 94, 12, 19, "19.12.1994"},
      {1, true, 94, 12, 19, "1994.12.19"},
      {2, true, 1994, 12, 19, "19/12/1994"},
      {3, true, 1994, 1, 5, "05-01-1994"},
      {4, true, 1994, 1, 5, "05.01.1994"},
      {6, true, 1994, 1, 5, "05.01.1994"},
      {0, false, 94, 12, 19, "12/19/94"},
      {1, false, 94, 1, 5, "94.01.05"},
      {5, false, 94, 1, 5, "05.01.94"},
      {0, true, 5, 3, 7, "03/07/1905"},
      {0, true, 1996, 2, 29, "02/29/1996"},
      // A year of 100 or more keeps its four digits even with the century off.
      {0, false, 1994, 12, 19, "12/19/1994"},
      {0, true, 999, 1, 1, "01/01/0999"},
  };
  for (const Case& c : cases) {
    SetFormats(c.code, 0, c.century);
    // An old error is planted so that the zero expected below proves that a valid date clears it,
    // not merely that none was raised.
    errors::SetError(1, "stale");
    EXPECT_EQ(DateFrom(c.year, c.month, c.day), c.text) << c.text;
    EXPECT_EQ(errors::ErrorCode(), 0) << c.text;
  }
}

// The message has its own fixed order, year, month, day, with month and day padded to two digits,
// whatever layout the returned text has.
TEST_F(DatesTest, DateFromValidation) {
  struct Case {
    int year, month, day;
    const char* message;  // nullptr when the date is valid
  } cases[] = {
      {1996, 2, 29, nullptr},
      {1900, 2, 29, "[DateFrom(1900,02,29)]"},
      {1995, 2, 29, "[DateFrom(1995,02,29)]"},
      {2000, 2, 29, nullptr},
      // Only February's length is known: April 31 passes.
      {1995, 4, 31, nullptr},
      {1995, 2, 28, nullptr},
      {1995, 13, 1, "[DateFrom(1995,13,01)]"},
      {1995, 0, 10, "[DateFrom(1995,00,10)]"},
      {1995, 1, 0, "[DateFrom(1995,01,00)]"},
      {1995, 1, 32, "[DateFrom(1995,01,32)]"},
      // A two-digit year is shown with its century.
      {95, 2, 30, "[DateFrom(1995,02,30)]"},
      // February never has a 30th or 31st, not even in a leap year.
      {1996, 2, 30, "[DateFrom(1996,02,30)]"},
      {2000, 2, 31, "[DateFrom(2000,02,31)]"},
  };
  for (const Case& c : cases) {
    // Without this, a 220 left by the previous row could pass for this row's own error.
    errors::ClearError();
    std::string text = DateFrom(c.year, c.month, c.day);
    if (c.message == nullptr) {
      EXPECT_EQ(errors::ErrorCode(), 0) << text;
      continue;
    }
    EXPECT_EQ(errors::ErrorCode(), 220) << c.message;
    EXPECT_EQ(errors::ErrorMessage(), c.message);
  }
}

// Outside report-at-once mode the result alone does not reveal a bad date: the caller gets
// ordinary-looking text and has to look at ErrorCode.
TEST_F(DatesTest, InvalidDateStillReturnsItsText) {
  EXPECT_EQ(DateFrom(1995, 2, 29), "02/29/1995");
  EXPECT_EQ(errors::ErrorCode(), 220);
}

// In this mode the same call throws Halt with the code, so the caller never gets the text.
TEST_F(DatesTest, InvalidDateHaltsWhenReportingAtOnce) {
  errors::SetReportAtOnce(true);
  try {
    DateFrom(1995, 2, 29);
    FAIL() << "no halt";
  } catch (const errors::Halt& halt) {
    EXPECT_EQ(halt.code, 220);
  }
}

TEST_F(DatesTest, TodayFollowsTheCenturyFlag) {
  FixClock(At(2004, 3, 7));
  EXPECT_EQ(Today(), "03/07/2004");
  SetFormats(5, 5, false);
  EXPECT_EQ(Today(), "07.03.04");
}

// Day numbers are the proleptic Gregorian ordinals (1 January of the year 1 is day 1).
TEST_F(DatesTest, DayNumbersCountDaysAndGiveDatesBack) {
  // Day 0 and eight blanks stand for an empty date and an impossible one alike. From 12/31/1999 to
  // 03/01/2000 is 31 + 29 + 1 = 61 days, and 730119 + 61 = 730180.
  struct {
    uint8_t code;
    const char* date;
    int32_t day;
    const char* sortable;
  } cases[] = {
      {0, "12/31/1999", 730119, "19991231"},
      {0, "03/01/2000", 730180, "20000301"},  // after 29 February of a leap century
      {0, "01/30/2027", 740011, "20270130"},
      {5, "30.01.2027", 740011, "20270130"},
      {1, "2027.01.30", 740011, "20270130"},
      {0, "  /  /    ", 0, "        "},
      {0, "02/29/2027", 0, "        "},
      {0, "13/01/2027", 0, "        "},
  };
  for (const auto& c : cases) {
    SetFormats(c.code, c.code, true);
    EXPECT_EQ(DayNumber(c.date), c.day) << c.date;
    EXPECT_EQ(SortableDate(c.date), c.sortable) << c.date;
    // Day 0 cannot give back the text it came from, so only real dates make the round trip.
    if (c.day > 0) {
      EXPECT_EQ(DateOfDay(c.day), c.date) << c.date;
    }
  }
  SetFormats(0, 0, true);
  // 28 days on, across a month's and a leap year's end.
  EXPECT_EQ(DateOfDay(DayNumber("02/15/2024") + 28), "03/14/2024");
  // Eleven days reach 31 December and the other 17 run into January of the next year.
  EXPECT_EQ(DateOfDay(DayNumber("12/20/2026") + 28), "01/17/2027");
  EXPECT_EQ(DateOfDay(0), "  /  /    ");
}

// Reads a date in the current layout and gives month/day/year with slashes. Single digits are
// padded, so 5/1/94 under code 2 becomes 01/05/94, but the year keeps its two digits even with the
// century on. Text without separators comes back unchanged.
TEST_F(DatesTest, NormalizeDate) {
  struct Case {
    uint8_t code;
    const char* date;
    const char* mdy;
  } cases[] = {
      {5, "19.12.1994", "12/19/1994"}, {1, "1994.12.19", "12/19/1994"},
      {0, "12/19/1994", "12/19/1994"}, {3, "19-12-1994", "12/19/1994"},
      {2, "19/12/1994", "12/19/1994"}, {2, "5/1/94", "01/05/94"},
      {0, "19941219", "19941219"},     {5, "  .  .    ", "  /  /    "},
      {1, "94.12.19", "12/19/94"},
  };
  for (const Case& c : cases) {
    SetFormats(c.code, 0, true);
    EXPECT_EQ(NormalizeDate(c.date), c.mdy) << c.date;
  }
}

// The opposite direction to NormalizeDate: month/day/year goes in and the current layout comes
// out. An empty date keeps its blanks and only changes separators.
TEST_F(DatesTest, DisplayDate) {
  const char* by_code[] = {"12/19/1994", "1994.12.19", "19/12/1994", "19-12-1994",
                           "19.12.1994", "19.12.1994", "19.12.1994"};
  for (uint8_t code = 0; code < 7; ++code) {
    SetFormats(code, 0, true);
    EXPECT_EQ(DisplayDate("12/19/1994"), by_code[code]) << int(code);
  }
  SetFormats(3, 0, false);
  EXPECT_EQ(DisplayDate("12/19/94"), "19-12-94");
  SetFormats(4, 0, true);
  EXPECT_EQ(DisplayDate("  /  /    "), "  .  .    ");
}

// Days count from Sunday as 1 to Saturday as 7: 12/11/1994 was a Sunday, 01/01/2000 a Saturday.
// The date is read in the current layout.
TEST_F(DatesTest, DayOfWeek) {
  struct Case {
    uint8_t code;
    const char* date;
    int day;
  } cases[] = {
      {0, "01/01/2000", 7}, {0, "12/19/1994", 2}, {0, "01/01/1900", 2}, {0, "03/01/2000", 4},
      {0, "02/29/1996", 5}, {0, "12/31/1994", 7}, {0, "12/11/1994", 1}, {5, "01.01.2000", 7},
      {1, "1994.12.19", 2}, {0, "12/19/94", 2},  // the current century, 1900, completes a two-digit
                                                 // year
  };
  for (const Case& c : cases) {
    SetFormats(c.code, 0, true);
    EXPECT_EQ(DayOfWeek(c.date), c.day) << c.date;
  }
}

// Names are padded to a width that depends on the language: Monday takes 9 characters in English,
// 8 in French and 10 in German. The umlaut in the German March is a single byte, so four bytes and
// five blanks make 9.
TEST_F(DatesTest, NamesInEveryLanguage) {
  struct Case {
    uint8_t country;
    const char* day;    // of Monday 12/19/1994
    const char* month;  // of December
    const char* march;
  } cases[] = {
      {0, "Monday   ", "December ", "March    "},     {2, "Monday   ", "December ", "March    "},
      {3, "Lunedi   ", "Dicembre ", "Marzo    "},     {4, "Lundi   ", "Decembre ", "Mars     "},
      {5, "Montag    ", "Dezember ", "M\x84rz     "}, {6, "Lunes    ", "Diciembre ", "Marzo     "},
  };
  for (const Case& c : cases) {
    SetFormats(0, c.country, true);
    EXPECT_EQ(DayName("12/19/1994"), c.day) << int(c.country);
    EXPECT_EQ(MonthName("12/19/1994"), c.month) << int(c.country);
    EXPECT_EQ(MonthName("03/01/1994"), c.march) << int(c.country);
  }
}

TEST_F(DatesTest, EveryDayAndMonthHasItsName) {
  SetFormats(0, 0, true);
  const char* days[] = {"Sunday   ", "Monday   ", "Tuesday  ", "Wednesday",
                        "Thursday ", "Friday   ", "Saturday "};
  for (int d = 0; d < 7; ++d) {
    // 18 December 1994 was a Sunday, so adding d walks through the table in order.
    EXPECT_EQ(DayName(DateFrom(1994, 12, 18 + d)), days[d]);
  }
  const char* months[] = {"January  ", "February ", "March    ", "April    ",
                          "May      ", "June     ", "July     ", "August   ",
                          "September", "October  ", "November ", "December "};
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(MonthName(DateFrom(1994, m, 1)), months[m - 1]);
  SetFormats(0, 6, true);
  // The longest names fill their column exactly and show that nothing is cut off.
  EXPECT_EQ(MonthName("09/01/1994"), "Septiembre");
  EXPECT_EQ(DayName("12/21/1994"), "Miercoles");
  SetFormats(0, 5, true);
  EXPECT_EQ(DayName("12/22/1994"), "Donnerstag");
}

TEST_F(DatesTest, EmptyAndBrokenDates) {
  // The blank result is ten wide although the English day names are padded to nine, so code that
  // lines up columns cannot take the two widths as equal.
  EXPECT_EQ(DayName("  /  /    "), std::string(10, ' '));
  EXPECT_EQ(MonthName("  /  /    "), std::string(9, ' '));
  EXPECT_EQ(YearOf("  /  /    "), "    ");
  EXPECT_EQ(DayText("  /  /    "), "  ");
  EXPECT_EQ(DayOfMonth("  /  /    "), 0);
  EXPECT_TRUE(IsEmptyDate("  .  .    "));
  EXPECT_TRUE(IsEmptyDate(""));
  // A single filled-in part is enough to make a date not empty, even with month and year blank.
  EXPECT_FALSE(IsEmptyDate("  /01/    "));
  EXPECT_EQ(DayOfMonth("12/ab/1994"), 0);
  // A month outside 1-12 has no name rather than one read from past the table.
  EXPECT_EQ(MonthName("13/01/1994"), std::string(9, ' '));
  EXPECT_EQ(MonthName("xx/01/1994"), std::string(9, ' '));
}

// The century flag only ever lengthens a year: 94 becomes 1994 when it is on, yet 1994 stays whole
// when it is off. DayText drops the leading zero, so 05 gives 5.
TEST_F(DatesTest, YearAndDayTexts) {
  struct Case {
    bool century;
    const char* date;
    const char* year;
    const char* day_text;
    int day;
  } cases[] = {
      {true, "12/19/1994", "1994", "19", 19}, {true, "12/05/1994", "1994", "5", 5},
      {false, "12/05/94", "94", "5", 5},      {true, "12/05/94", "1994", "5", 5},
      {false, "12/05/1994", "1994", "5", 5},
  };
  for (const Case& c : cases) {
    SetFormats(0, 0, c.century);
    EXPECT_EQ(YearOf(c.date), c.year) << c.date;
    EXPECT_EQ(DayText(c.date), c.day_text) << c.date;
    EXPECT_EQ(DayOfMonth(c.date), c.day) << c.date;
  }
}

// The layout code says how the date is read, the country chooses language and word order; the row
// with code 1 and country 0 shows them apart. English days 11 to 13 take "th" although 1, 2 and 3
// otherwise give "st", "nd" and "rd", as in 21st. The padding of the names is gone here.
TEST_F(DatesTest, LongDate) {
  struct Case {
    uint8_t code;
    uint8_t country;
    bool century;
    const char* date;
    const char* text;
  } cases[] = {
      {0, 0, true, "12/19/1994", "Monday, December 19th, 1994"},
      {0, 0, true, "12/01/1994", "Thursday, December 1st, 1994"},
      {0, 0, true, "12/21/1994", "Wednesday, December 21st, 1994"},
      {0, 0, true, "12/31/1994", "Saturday, December 31st, 1994"},
      {0, 0, true, "12/02/1994", "Friday, December 2nd, 1994"},
      {0, 0, true, "12/22/1994", "Thursday, December 22nd, 1994"},
      {0, 0, true, "12/03/1994", "Saturday, December 3rd, 1994"},
      {0, 0, true, "12/23/1994", "Friday, December 23rd, 1994"},
      {0, 0, true, "12/11/1994", "Sunday, December 11th, 1994"},
      {0, 0, true, "12/12/1994", "Monday, December 12th, 1994"},
      {0, 0, true, "12/13/1994", "Tuesday, December 13th, 1994"},
      {2, 2, true, "19/12/1994", "Monday, December 19th, 1994"},
      {1, 0, true, "1994.12.01", "Thursday, December 1st, 1994"},
      // The year is written with four digits even with the century off.
      {0, 0, false, "12/19/94", "Monday, December 19th, 1994"},
      {5, 5, true, "19.12.1994", "Montag, den 19. Dezember 1994"},
      {5, 5, true, "01.03.1994", "Dienstag, den 1. M\x84rz 1994"},
      {3, 3, true, "19-12-1994", "Lunedi, Dicembre 19, 1994"},
      {4, 4, true, "01.12.1994", "Jeudi, Decembre 1, 1994"},
      {6, 6, true, "21.12.1994", "Miercoles, Diciembre 21, 1994"},
  };
  for (const Case& c : cases) {
    SetFormats(c.code, c.country, c.century);
    EXPECT_EQ(LongDate(c.date), c.text) << c.date;
  }
}

}  // namespace
}  // namespace datetime
