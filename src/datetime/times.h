// Time texts "HH:MM:SS" (hours 00-99, so a text can hold a duration as well as a time of day):
// validation and normalisation, conversion to and from an amount, the 12-hour form and the
// current time of day from the tick count (platform::TickCount, 18.20648193 ticks a second).
//
// Invariants: the time functions never raise an error; CheckTime and HoursToTime leave their
// outcome in TimeError() (0, or kTimeMissingColon, kTimeNonNumeric, kTimeInvalid, kTimeNegative
// of errors/codes.h) and, on success, the parts in LastTime(). Amounts of 100 hours or more
// give a text whose hour field is widened to fit ("123:00:00").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "errors/codes.h"

namespace datetime {

// The outcomes of TimeError(), named here for the time functions' callers.
using errors::code::kTimeInvalid;
using errors::code::kTimeMissingColon;
using errors::code::kTimeNegative;
using errors::code::kTimeNonNumeric;

// Units of HoursToTime.
constexpr uint8_t kUnitHours = 0;
constexpr uint8_t kUnitMinutes = 1;
constexpr uint8_t kUnitSeconds = 2;
constexpr uint8_t kUnitTicks = 3;

struct TimeParts {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
};

int TimeError();
// The parts of the last text CheckTime accepted or HoursToTime produced.
TimeParts LastTime();

// Validates and normalises text in place to "HH:MM:SS" (carrying 60 seconds into a minute and
// then 60 minutes into an hour once); on failure text stays as it was.
void CheckTime(std::string& text);
// The time as hours (09:30:00 is 9.5); 0 when the text is not a valid time.
double TimeToHours(std::string_view text);
// An amount in the given unit as "HH:MM:SS"; a negative amount gives "  :  :  " and kTimeNegative.
std::string HoursToTime(double value, uint8_t unit);
// The 12-hour form of a 24-hour text: " am", " pm", " n." (noon), " m." (midnight), " **".
std::string TwelveHourTime(std::string_view text);
// The current time of day, "HH:MM:SS".
std::string TimeNow();

// The module's state back to its start: TimeError and LastTime, for tests (platform::ResetAll).
void Reset();

}  // namespace datetime
