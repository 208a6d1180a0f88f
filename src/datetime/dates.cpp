/*
 * Reads and writes dates as short texts whose field order and separator follow the country
 * settings. Readers first bring a text into month/day/year form with NormalizeDate, then cut
 * fields at fixed positions: month at 1, day at 4, year at 7. Writers build that form from numbers
 * and pass it through DisplayDate. Day arithmetic goes through PartsOf, which rejects impossible
 * dates, and a pair of functions that convert between calendar dates and day counts. The settings
 * are read again at each call, so a text must be read under the format it was written in.
 */
#include "datetime/dates.h"

#include <algorithm>
#include <cstdio>

#include "base/country.h"
#include "base/text.h"
#include "datetime/digits.h"
#include "datetime/names.h"
#include "errors/codes.h"
#include "errors/errors.h"
#include "platform/ticker.h"

namespace datetime {

using internal::IntOrZero;
using internal::Mid;
using internal::RightAligned;

namespace {

uint8_t DateFormat() {
  return base::CountrySettings().date_format;
}

// RightAligned pads with blanks, so 5 March 1994 arrives as " 3/ 5/1994" and leaves as
// "03/05/1994".
std::string Zeroed(std::string s) {
  std::replace(s.begin(), s.end(), ' ', '0');
  return s;
}

// A part of a date cut to 4 characters and padded on the left with "0" to at least 2.
std::string DatePart(std::string_view part) {
  std::string s(part.substr(0, 4));
  if (s.size() < 2) s.insert(0, 2 - s.size(), '0');
  return s;
}

// The length of the whole text tells the year's width: 10 characters hold four digits, 8 hold two.
// With century set, "12/19/94" gives "1994" while the clock is in the 1900s.
std::string YearOf(std::string_view date, bool century) {
  if (IsEmptyDate(date)) return "    ";
  std::string mdy = NormalizeDate(date);
  if (mdy.size() == 10) return std::string(Mid(mdy, 7, 4));
  if (mdy.size() == 8 && century) {
    return std::to_string(CurrentCentury()).substr(0, 2) + std::string(Mid(mdy, 7, 2));
  }
  return std::string(Mid(mdy, 7, 2));
}

std::string_view OrdinalSuffix(int day) {
  switch (day) {
    case 1:
    case 21:
    case 31:
      return "st";
    case 2:
    case 22:
      return "nd";
    case 3:
    case 23:
      return "rd";
    // 11, 12 and 13 end up here too, unlike 21, 22 and 23.
    default:
      return "th";
  }
}

}  // namespace

void SetCenturyOn() {
  SetCentury(true);
}
void SetCentury(bool on) {
  base::CountrySettings().century = on;
}
bool CenturyOn() {
  return base::CountrySettings().century;
}

int CurrentCentury() {
  return platform::Now().year / 100 * 100;
}

bool IsLeapYear(int year) {
  return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

std::string DateFrom(int year, int month, int day) {
  std::string mm = RightAligned(month, 2);
  std::string dd = RightAligned(day, 2);
  bool two_digit = year < 100;
  // February 29 is checked against the completed year: year 0 means 2000, a leap year, when the
  // clock is in the 2000s, but 1900, a common year, when it is in the 1900s.
  int full_year = two_digit ? year + CurrentCentury() : year;
  std::string yyyy = RightAligned(full_year, 4);
  std::string yy = two_digit && !CenturyOn() ? yyyy.substr(yyyy.size() - 2) : yyyy;
  std::string result = DisplayDate(Zeroed(mm + "/" + dd + "/" + yy));

  // February 30 and 31 are refused in a leap year too; other months may have day 31.
  bool valid = month >= 1 && month <= 12 && day >= 1 && day <= 31 &&
               (month != 2 || day <= 28 || (day == 29 && IsLeapYear(full_year)));
  if (valid) {
    errors::ClearError();
  } else {
    errors::SetError(errors::code::kInvalidParameter,
                     "[DateFrom(" + Zeroed(yyyy) + "," + Zeroed(mm) + "," + Zeroed(dd) + ")]");
  }
  return result;
}

std::string Today() {
  platform::LocalTime now = platform::Now();
  // With the flag off the year is cut to two digits because DateFrom writes a short year only when
  // given one below 100; it adds the century back for its own checks.
  return DateFrom(CenturyOn() ? now.year : now.year % 100, now.month, now.day);
}

std::string NormalizeDate(std::string_view date) {
  char sep = 0;
  // Tried in this order; the first separator present anywhere makes both cuts, whatever the
  // current format's own separator is.
  for (char c : {'-', '.', '/'}) {
    if (date.find(c) != std::string_view::npos) {
      sep = c;
      break;
    }
  }
  if (sep == 0) return std::string(date);

  size_t first = date.find(sep);
  std::string_view rest = date.substr(first + 1);
  size_t second = rest.find(sep);
  // Padding keeps the fixed positions valid: "1/5/94" becomes "01/05/94" under format 0.
  std::string a = DatePart(date.substr(0, first));
  std::string b = DatePart(rest.substr(0, second));
  // Without a second separator the third part is empty and becomes "00"; npos + 1 would wrap to 0
  // and read the middle part again.
  std::string c = DatePart(second == std::string_view::npos ? "" : rest.substr(second + 1));
  // The parts are still in display order: year, month, day for 1, and day, month, year from 2 up,
  // where "19.12.1994" gives "12/19/1994".
  switch (DateFormat()) {
    case 0:
      return a + "/" + b + "/" + c;
    case 1:
      return b + "/" + c + "/" + a;
    default:
      return b + "/" + a + "/" + c;
  }
}

std::string DisplayDate(std::string_view mdy) {
  uint8_t code = DateFormat();
  if (code == 0) return std::string(mdy);
  std::string month(Mid(mdy, 1, 2));
  std::string day(Mid(mdy, 4, 2));
  if (code == 1) return std::string(Mid(mdy, 7, CenturyOn() ? 4 : 2)) + "." + month + "." + day;

  std::string text = day + "/" + month + "/" + std::string(Mid(mdy, 7, std::string_view::npos));
  char sep = code == 2 ? '/' : code == 3 ? '-' : '.';
  // A short input may not reach these positions, so the length is checked before each write.
  if (text.size() >= 3) text[2] = sep;
  if (text.size() >= 6) text[5] = sep;
  return text;
}

// Uses Zeller's congruence. For "12/19/1994" the sum is 33 + 19 + 94 + 23 + 4 - 38 = 135, and 135
// mod 7 is 2, Monday.
int DayOfWeek(std::string_view date) {
  std::string mdy = NormalizeDate(date);
  int month = IntOrZero(Mid(mdy, 1, 2));
  int day = IntOrZero(Mid(mdy, 4, 2));
  int year =
      mdy.size() == 8 ? IntOrZero(Mid(mdy, 7, 2)) + CurrentCentury() : IntOrZero(Mid(mdy, 7, 4));
  int c = year / 100;
  int y = year % 100;
  // January and February count as months 13 and 14 of the year before, which for a year ending in
  // 00 lies in the previous century.
  if (month < 3) {
    month += 12;
    if (y == 0) {
      y = 99;
      --c;
    } else {
      --y;
    }
  }
  int h = (26 * (month + 1)) / 10 + day + y + y / 4 + c / 4 - 2 * c;
  // The term -2 * c can make h negative, and % keeps the sign: 1 March 2000 gives -24, then -3,
  // then 4, Wednesday. Remainder 0 is Saturday, returned as 7.
  int r = ((h % 7) + 7) % 7;
  return r == 0 ? 7 : r;
}

std::string DayName(std::string_view date) {
  if (IsEmptyDate(date)) return std::string(10, ' ');
  const internal::NameTable& names = internal::NamesFor(base::CountrySettings().country_format);
  // DayOfWeek stays within 1 to 7 whatever the text holds, so this slot needs no range check,
  // unlike the month's.
  size_t slot = static_cast<size_t>(DayOfWeek(date) - 1);
  return std::string(names.days.substr(slot * names.day_width, names.day_width));
}

std::string MonthName(std::string_view date) {
  if (IsEmptyDate(date)) return std::string(9, ' ');
  const internal::NameTable& names = internal::NamesFor(base::CountrySettings().country_format);
  int month = IntOrZero(Mid(NormalizeDate(date), 1, 2));
  // A month outside 1-12 has no name; blanks rather than a read past the table.
  if (month < 1 || month > 12) return std::string(names.month_width, ' ');
  size_t slot = static_cast<size_t>(month - 1);
  return std::string(names.months.substr(slot * names.month_width, names.month_width));
}

std::string YearOf(std::string_view date) {
  return YearOf(date, CenturyOn());
}

int DayOfMonth(std::string_view date) {
  return IntOrZero(Mid(NormalizeDate(date), 4, 2));
}

std::string DayText(std::string_view date) {
  if (IsEmptyDate(date)) return "  ";
  std::string mdy = NormalizeDate(date);
  std::string_view day = Mid(mdy, 4, 2);
  // Drops one zero at most, so "00" gives "0".
  if (!day.empty() && day.front() == '0') day.remove_prefix(1);
  return std::string(day);
}

std::string LongDate(std::string_view date) {
  // The suffix hangs on date_format but the language on country_format, so an English text under
  // format 3 reads "December 19, 1994".
  std::string_view suffix = DateFormat() <= 2 ? OrdinalSuffix(DayOfMonth(date)) : "";
  // Passing true completes a two-digit year even when the century flag is off.
  std::string year = YearOf(date, true);
  std::string month = base::RTrim(MonthName(date));
  std::string weekday = base::RTrim(DayName(date));
  std::string day = DayText(date);
  if (base::CountrySettings().country_format == 5) {
    return weekday + ", den " + day + ". " + month + " " + year;
  }
  return weekday + ", " + month + " " + day + std::string(suffix) + ", " + year;
}

bool IsEmptyDate(std::string_view date) {
  return date.find_first_not_of(" /.-") == std::string_view::npos;
}

namespace {

// Year 0 marks "no date": PartsOf accepts years from 1 on, so its callers test that field alone.
struct Ymd {
  int year = 0, month = 0, day = 0;
};

// The numbers of a date text; all 0 when it is empty or not a date of the calendar.
Ymd PartsOf(std::string_view date) {
  if (IsEmptyDate(date)) return {};
  std::string mdy = NormalizeDate(date);
  Ymd d{IntOrZero(Mid(mdy, 7, 4)), IntOrZero(Mid(mdy, 1, 2)), IntOrZero(Mid(mdy, 4, 2))};
  if (mdy.size() == 8) d.year += CurrentCentury();
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is tested before it indexes kDays. The table grants February 29 days; the last term
  // then refuses the 29th outside leap years.
  bool valid = d.year >= 1 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
               d.day <= kDays[d.month - 1] && (d.month != 2 || d.day < 29 || IsLeapYear(d.year));
  return valid ? d : Ymd{};
}

// Days before 1 March of the year (counted from 1 March of year 0), the usual shift that puts
// the leap day at the end of the counting year.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2;
  // An era is 400 years or 146097 days. Subtracting 399 first makes the division round down for
  // negative years.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Months count from March as 0, and (153 * month + 2) / 5 gives the days before each: 0, 31, 61,
  // 92. 1 January of year 1 is in month 10 of counting year 0, day 306.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe;
}

// The inverse of DaysFromCivil; a change to one needs the matching change in the other.
Ymd CivilFromDays(int64_t z) {
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // The corrections take out leap days, so the last day of a 4-year or 400-year run does not spill
  // into the next year: day 1460 gives 1459 / 365 = 3.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Day 306 gives mp = 1532 / 153 = 10, hence month 1 and day 306 - 306 + 1 = 1; the year then
  // goes up by one, as January closes the counting year.
  const int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(yoe + era * 400 + (month <= 2)), month, day};
}

// Day 1 is 1 January of the year 1.
const int64_t kDayOne = DaysFromCivil(1, 1, 1) - 1;

}  // namespace

int32_t DayNumber(std::string_view date) {
  Ymd d = PartsOf(date);
  if (d.year == 0) return 0;
  // kDayOne is 305, so 1 January of year 1 gives 306 - 305 = 1 and 19 December 1994 gives 728586 -
  // 305 = 728281.
  return static_cast<int32_t>(DaysFromCivil(d.year, d.month, d.day) - kDayOne);
}

std::string DateOfDay(int32_t day_number) {
  // DayNumber gives 0 for an empty date, so such a date comes back empty. The error code is left
  // alone on this path.
  if (day_number <= 0) return DisplayDate(CenturyOn() ? "  /  /    " : "  /  /  ");
  Ymd d = CivilFromDays(day_number + kDayOne);
  return DateFrom(CenturyOn() ? d.year : d.year % 100, d.month, d.day);
}

std::string SortableDate(std::string_view date) {
  Ymd d = PartsOf(date);
  if (d.year == 0) return std::string(8, ' ');
  char text[16];
  // Zero-padded fields from year down to day make text order match date order, as in "19941219".
  std::snprintf(text, sizeof text, "%04d%02d%02d", d.year % 10000, d.month, d.day);
  return text;
}

}  // namespace datetime
