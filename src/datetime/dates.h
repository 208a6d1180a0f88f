// Dates as short texts in the user's national format: the century flag, conversion between the
// display format and the working month/day/year form ("MM/DD/YYYY" or "MM/DD/YY", always "/"),
// building a date from its numbers with validation, today's date, leap years, the day of the
// week, day and month names in five languages and the long written-out date.
//
// The display format follows base::CountrySettings().date_format:
//   0 MM/DD/YYYY   1 YYYY.MM.DD   2 DD/MM/YYYY   3 DD-MM-YYYY   4, 5, 6 DD.MM.YYYY
// (two-digit years, 8 characters, when the century flag is off). The language of the names
// follows base::CountrySettings().country_format: 3 Italian, 4 French, 5 German, 6 Spanish,
// anything else English. Names are code page 437 texts.
//
// Invariants: the century flag lives in base::CountrySettings().century so that the table
// engine below can read it; it is off until the application turns it on. A date is empty when it
// holds only blanks and separators. Texts that are not numeric where numbers are expected count
// as 0. Only DateFrom reports an error (kInvalidParameter, through errors::SetError).
//
// Today's date, the time of day and the tick count all come from platform::Now(), so the tick
// count is in step with the system's time from the start and nothing has to be written into it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/country.h"

namespace datetime {

void SetCenturyOn();
void SetCentury(bool on);
bool CenturyOn();

// The current year (from the clock source) truncated to a multiple of 100, e.g. 1900.
int CurrentCentury();
bool IsLeapYear(int year);

// The date text of the given numbers in the display format. An invalid date (month outside
// 1-12, day outside 1-31, February 30 or 31, or 29 outside a leap year; other months are not
// checked against their length) raises kInvalidParameter with the message
// "[DateFrom(YYYY,MM,DD)]" and the text is still returned; a valid one clears the error code.
// A year below 100 gets CurrentCentury() added.
std::string DateFrom(int year, int month, int day);
// DateFrom of the clock source's date (the year mod 100 when the century flag is off).
std::string Today();

// A display-format date turned into month/day/year form; a text without separator unchanged.
std::string NormalizeDate(std::string_view date);
// A month/day/year form turned into the display format.
std::string DisplayDate(std::string_view mdy);

// 1 (Sunday) to 7 (Saturday).
int DayOfWeek(std::string_view date);
// The names, blank-padded to their slot width; blanks for an empty date.
std::string DayName(std::string_view date);
std::string MonthName(std::string_view date);
// The year as 4 characters (2 with the century flag off and a two-digit year); 4 blanks when
// the date is empty.
std::string YearOf(std::string_view date);
// The day as a number, 0 when it is not numeric.
int DayOfMonth(std::string_view date);
// The day without a leading zero ("5", "19"); 2 blanks for an empty date.
std::string DayText(std::string_view date);
// "Monday, December 19th, 1994"; in German "Montag, den 19. Dezember 1994".
std::string LongDate(std::string_view date);

// True when the text holds only blanks and the separators "/", "." and "-".
bool IsEmptyDate(std::string_view date);

// Day numbers count days from 1 January of the year 1 (day 1), so that the difference of two is
// the days between them and adding to one moves a date on by days. DayNumber gives 0 for an
// empty date and for one whose month or day lies outside the calendar (February 30 as well).
int32_t DayNumber(std::string_view date);
// The date text of a day number in the display format; blanks and separators for 0 and below.
std::string DateOfDay(int32_t day_number);
// The date as "YYYYMMDD" (the form a table stores), 8 blanks for an empty or impossible date.
std::string SortableDate(std::string_view date);

}  // namespace datetime
