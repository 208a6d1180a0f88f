/*
 * Parses, checks and writes "HH:MM:SS" texts and converts them to and from amounts of time.
 * CheckTime does the parsing and HoursToTime the formatting; the other conversions are built on
 * these two. Both leave their outcome in one shared state, so a caller must query TimeError and
 * LastTime before the next conversion overwrites them.
 */
#include "datetime/times.h"

#include <cmath>

#include "datetime/digits.h"
#include "platform/reset.h"
#include "platform/ticker.h"

namespace datetime {

using internal::RightAligned;

namespace {

struct TimeState {
  int error = 0;
  TimeParts last;
};
TimeState times;

// Registers Reset during static initialisation; the variable exists only for that effect and is
// not read.
[[maybe_unused]] const bool kResetRegistered =
    platform::RegisterReset(FOLIANTA_MODULE_LAYER, &Reset);

std::string TwoDigits(long long n) {
  std::string s = RightAligned(n, 2);
  for (char& c : s) {
    if (c == ' ') c = '0';
  }
  return s;
}

std::string Joined(const TimeParts& t) {
  return TwoDigits(t.hours) + ":" + TwoDigits(t.minutes) + ":" + TwoDigits(t.seconds);
}

// Reads one part of a time text: blanks removed, then a whole number of at least 0. Sets the
// error and answers false otherwise.
bool ReadPart(std::string_view text, int& value) {
  std::string digits;
  // ParseInt accepts leading blanks only, so removing them all lets "9 " count as 9. A part of
  // nothing but blanks becomes empty and is reported as non-numeric.
  for (char c : text) {
    if (c != ' ') digits += c;
  }
  std::optional<int> n = internal::ParseInt(digits);
  if (!n) {
    times.error = kTimeNonNumeric;
    return false;
  }
  if (*n < 0) {
    times.error = kTimeInvalid;
    return false;
  }
  value = *n;
  return true;
}

// Cuts the part before the next colon off rest and reads it; its first two characters count.
bool ReadColonPart(std::string_view& rest, int& value) {
  size_t colon = rest.find(':');
  if (colon == std::string_view::npos) {
    times.error = kTimeMissingColon;
    return false;
  }
  if (!ReadPart(rest.substr(0, std::min<size_t>(colon, 2)), value)) return false;
  // Moves past the colon, so the parts must be read in order: hours, minutes, then what remains as
  // seconds.
  rest.remove_prefix(colon + 1);
  return true;
}

}  // namespace

int TimeError() {
  return times.error;
}
TimeParts LastTime() {
  return times.last;
}

void Reset() {
  times = TimeState{};
}

void CheckTime(std::string& text) {
  times.error = 0;
  std::string copy = text.substr(0, 8);
  std::string_view rest = copy;
  TimeParts t;
  if (!ReadColonPart(rest, t.hours)) return;
  if (t.hours > 99) {
    times.error = kTimeInvalid;
    return;
  }
  if (!ReadColonPart(rest, t.minutes)) return;
  if (!ReadPart(rest.substr(0, 2), t.seconds)) return;

  // Parts have at most two characters, so one carry is enough: "09:59:75" becomes 60 minutes and
  // 15 seconds, then "10:00:15".
  if (t.seconds >= 60) {
    ++t.minutes;
    t.seconds -= 60;
  }
  if (t.minutes >= 60) {
    ++t.hours;
    t.minutes -= 60;
  }
  // A carry can push the hours over the limit: "99:59:60" reaches 100 hours and is refused.
  if (t.hours > 99 || t.minutes > 59 || t.seconds > 59) {
    times.error = kTimeInvalid;
    return;
  }
  // Stored only after every check, so a failure keeps the previous time.
  times.last = t;
  text = Joined(t);
}

double TimeToHours(std::string_view text) {
  std::string copy(text);
  CheckTime(copy);
  // "00:00:00" also gives 0; TimeError tells the two apart.
  if (times.error > 0) return 0;
  return times.last.hours + times.last.minutes / 60.0 + times.last.seconds / 3600.0;
}

std::string HoursToTime(double value, uint8_t unit) {
  times.error = 0;
  if (value < 0) {
    times.error = kTimeNegative;
    return "  :  :  ";
  }
  double seconds = value;
  switch (unit) {
    case kUnitHours:
      seconds = value * 3600;
      break;
    case kUnitMinutes:
      seconds = value * 60;
      break;
    case kUnitTicks:
      seconds = value / platform::kTicksPerSecond;
      break;
    default:
      break;
  }
  // Rounding to whole seconds before splitting keeps a field from showing 60: 1.9999 hours is
  // 7199.64 seconds, rounded to 7200, "02:00:00".
  long long total = std::llround(seconds);
  long long hours = total / 3600;
  long long minutes = (total - hours * 3600) / 60;
  long long rest = total - hours * 3600 - minutes * 60;
  // Amounts of 100 hours or more widen the hour field instead of losing digits.
  std::string result = TwoDigits(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(rest);
  times.last =
      TimeParts{static_cast<int>(hours), static_cast<int>(minutes), static_cast<int>(rest)};
  return result;
}

std::string TwelveHourTime(std::string_view text) {
  std::string t(text.substr(0, 8));
  // Exact noon and midnight are matched as texts first, because the comparisons below would label
  // them am or pm.
  if (t == "12:00:00") return t + " n.";
  if (t == "00:00:00" || t == "24:00:00") return "12:00:00 m.";
  double hours = TimeToHours(t);
  if (hours <= 12.0) return t + " am";
  // The hour 12 stays as it is; from 13 on 12 is taken off, so "13:05:00" gives "01:05:00 pm".
  if (hours < 13.0) return t + " pm";
  if (hours <= 24.0) {
    std::string hour_digits;
    for (char c : t.substr(0, 2)) {
      if (c != ' ') hour_digits += c;
    }
    return TwoDigits(internal::IntOrZero(hour_digits) - 12) + t.substr(2) + " pm";
  }
  return t + " **";
}

std::string TimeNow() {
  // Replaces TimeError and LastTime like any other HoursToTime call.
  return HoursToTime(platform::TickCount(), kUnitTicks);
}

}  // namespace datetime
