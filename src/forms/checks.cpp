// Date, time, required and range checks of fields being left.
#include "forms/checks.h"

#include <algorithm>
#include <array>

#include "base/country.h"
#include "base/text.h"
#include "datetime/dates.h"
#include "errors/errors.h"
#include "forms/picture.h"
#include "forms/value.h"
#include "platform/terminal.h"
#include "screen/screen.h"

namespace forms {
namespace {

constexpr int kMessageCol = 19;

// Where month, day and year stand in a date text of the current date order (0-based).
struct DateLayout {
  size_t month, day, year, year_len;
};

// Format 0 puts the month first, 1 the year and the others the day. With the century on,
// year-first has the month at 4 + 1 = 5 and the day at 4 + 4 = 8.
DateLayout CurrentLayout() {
  const base::Country& country = base::CountrySettings();
  size_t year_len = country.century ? 4 : 2;
  switch (country.date_format) {
    case 0:
      return {0, 3, 6, year_len};
    case 1:
      return {year_len + 1, year_len + 4, 0, year_len};
    default:
      return {3, 0, 6, year_len};
  }
}

// A part of the text, blank-padded when the text is short.
std::string Part(const std::string& text, size_t at, size_t len) {
  // substr throws when the start lies beyond the end, so a short text gives an empty part that the
  // resize fills with blanks.
  std::string part = at < text.size() ? text.substr(at, len) : std::string();
  part.resize(len, ' ');
  return part;
}

bool IsBlank(const std::string& s) {
  return s.find_first_not_of(' ') == std::string::npos;
}

bool AllDigits(const std::string& s) {
  // all_of is true for an empty range, so a blank year, trimmed to nothing, has to be refused
  // separately.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// With the century on, a year part whose number is 1 to 99 ("94  ", "  94", "0094") gets the
// current century.
void CompleteCentury(std::string& text, const DateLayout& at) {
  if (!base::CountrySettings().century) return;
  std::string digits = base::Trim(Part(text, at.year, at.year_len));
  if (!AllDigits(digits)) return;
  int year = base::StrToInt(digits);
  if (year < 1 || year > 99) return;
  // If CurrentCentury() returns 1900, "94  " becomes 1994.
  std::string full = std::to_string(datetime::CurrentCentury() + year);
  // Padding to four digits keeps the subtraction of year_len below from going under zero.
  full.insert(0, 4 - std::min<size_t>(full.size(), 4), '0');
  // Trailing blanks may be missing from the text, and replace throws if the year starts beyond its
  // end.
  if (text.size() < at.year + at.year_len) text.resize(at.year + at.year_len, ' ');
  text.replace(at.year, at.year_len, full.substr(full.size() - at.year_len));
}

// The date as the number year-month-day, for range comparisons.
double DateNumber(const std::string& text) {
  // Putting the year first makes numeric order follow the calendar: "12/31/1994" in month-first
  // order becomes 19941231.
  DateLayout at = CurrentLayout();
  return base::StrToReal(Part(text, at.year, at.year_len) + Part(text, at.month, 2) +
                         Part(text, at.day, 2));
}

// A time as the number its digits form.
double TimeNumber(const std::string& text) {
  // Separators drop out, so "12:30:05" compares as 123005.
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return base::StrToReal(digits);
}

double Compared(const Get& g, const std::string& text) {
  if (g.type == kDate) return DateNumber(text);
  if (g.type == kTime) return TimeNumber(text);
  return base::StrToReal(text);
}

bool HasNonLiteral(const Get& g, const std::string& text) {
  // IsLiteralAt is given positions counted from 1, hence the -1 for the text index.
  for (int pos = 1; pos <= static_cast<int>(text.size()); ++pos) {
    if (!IsLiteralAt(g, pos) && text[pos - 1] != ' ') return true;
  }
  return false;
}

}  // namespace

bool CheckDate(std::string& text) {
  DateLayout at = CurrentLayout();
  std::string month = Part(text, at.month, 2);
  std::string day = Part(text, at.day, 2);
  if (IsBlank(month) && IsBlank(day) && IsBlank(Part(text, at.year, at.year_len))) return true;
  CompleteCentury(text, at);
  // Read only now, because CompleteCentury may have rewritten the year in the text.
  std::string year = Part(text, at.year, at.year_len);
  if (IsBlank(year) || IsBlank(month) || IsBlank(day)) return false;
  // A one-digit month or day needs its leading zero: "1 " fails, "01" goes on.
  if (month.find(' ') != std::string::npos || day.find(' ') != std::string::npos) return false;
  if (month < "01" || month > "12" || day < "01" || day > "31") return false;
  // The 29th passes here and is settled by the leap year test, which needs the year's number.
  if (month == "02" && day > "29") return false;
  bool short_month = month == "04" || month == "06" || month == "09" || month == "11";
  if (short_month && day > "30") return false;
  int year_number = base::StrToInt(year);
  // The century is added for the leap year test alone; a two-digit year in the text stays as
  // typed.
  if (at.year_len == 2) year_number += datetime::CurrentCentury();
  if (month == "02" && day == "29" && !datetime::IsLeapYear(year_number)) return false;
  size_t digits =
      std::count_if(year.begin(), year.end(), [](char c) { return c >= '0' && c <= '9'; });
  // With the century on, a year such as "199 " is refused, since CompleteCentury fills in numbers
  // up to 99 and leaves this one three digits long.
  return !base::CountrySettings().century || digits >= 4;
}

bool CheckTime(std::string& text, bool hours_minutes) {
  // A blank counts as zero where it stands: "1 :30" becomes "10:30". The caller's text is changed
  // even if the check then fails.
  std::replace(text.begin(), text.end(), ' ', '0');
  // Eight characters hold three parts, with minutes at 3 and seconds at 6; the first part is not
  // limited here.
  if (text.size() >= 8) return Part(text, 3, 2) <= "59" && Part(text, 6, 2) <= "59";
  if (Part(text, 3, 2) > "59") return false;
  // A shorter text is either hours and minutes, or minutes and seconds, whose first part must also
  // stay within 59.
  return hours_minutes || Part(text, 0, 2) <= "59";
}

bool RequiredPasses(const Get& g, std::string& text) {
  switch (g.type) {
    case kChar:
    case kLogical:
      return text[0] != ' ';
    case kDate:
      // CheckDate accepts an all-blank date, so the search for blanks refuses it. It comes second
      // because completing the century can remove blanks from the year.
      return CheckDate(text) && text.find(' ') == std::string::npos;
    case kTime:
      // The search for blanks must come first, as CheckTime turns them into zeros and an empty
      // time would then pass.
      return text.find(' ') == std::string::npos && CheckTime(text, g.option != 0);
    default:
      // Literals that belong to the picture do not count as input.
      return HasNonLiteral(g, text);
  }
}

bool InRange(const Get& g, const std::string& text) {
  // For a character field, low is the set of accepted characters, not a lower bound: "YN" accepts
  // Y or N.
  if (g.type == kChar) return g.low.find(text[0]) != std::string::npos;
  double value = Compared(g, text);
  // A limit set in low_limit or high_limit takes precedence over the limit's text. Both ends
  // belong to the range.
  double low = g.low_limit ? *g.low_limit : Compared(g, g.low);
  double high = g.high_limit ? *g.high_limit : Compared(g, g.high);
  return value >= low && value <= high;
}

namespace {

// Shows the message from column 19 of the blanked message row, waits for a key and puts the row
// back.
void ShowOnMessageRow(const Get& g, const std::string& message) {
  // Rows count from 1 and cell offsets from 0. The clamp keeps the offset within the screen for
  // the cells saved and put back.
  const int row = std::clamp(screen::MessageRow(), 1, platform::kScreenRows);
  const int offset = (row - 1) * platform::kScreenCols;
  std::array<platform::Cell, platform::kScreenCols> saved;
  platform::ReadCells(offset, saved.data(), platform::kScreenCols);
  screen::WriteAt(1, row, std::string(platform::kScreenCols, ' '), g.say_attr);
  screen::WriteAt(kMessageCol, row, message, g.say_attr);
  screen::GotoXY(std::min<int>(kMessageCol + message.size(), platform::kScreenCols), row);
  screen::WaitAnyKey();
  platform::WriteCells(offset, saved.data(), platform::kScreenCols);
}

}  // namespace

void ShowRangeMessage(const Get& g) {
  std::string message = "Range = " + g.low;
  if (g.type != kChar) message += " to " + g.high;
  ShowOnMessageRow(g, message + "   Press any key...");
}

void ShowFitMessage(const Get& g) {
  const int decimals = g.option;
  // The decimal point takes a place too: width 8 with 2 decimals leaves 8 - 3 = 5 whole digits, so
  // the high end is 99999.99.
  const int whole = g.width - (decimals > 0 ? decimals + 1 : 0);
  std::string fraction;
  if (decimals > 0) fraction = base::CountrySettings().decimal_point + std::string(decimals, '9');
  // The minus sign uses one whole place, giving -9999.99 in that example. With a single whole
  // place there is no room for sign and digit, so the low end is 0.
  std::string low = whole > 1 ? '-' + std::string(whole - 1, '9') + fraction : "0";
  // A negative count would convert to a huge size and make the string constructor throw.
  std::string high = std::string(std::max(whole, 0), '9') + fraction;
  ShowOnMessageRow(g, "Range = " + low + " to " + high + "   Press any key...");
}

}  // namespace forms
