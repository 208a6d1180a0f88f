// A fixed clock source for the date and time tests, and the error state they start from.
#pragma once

#include "base/country.h"
#include "errors/errors.h"
#include "platform/reset.h"
#include "platform/ticker.h"
#include "runtime/runtime.h"

namespace datetime::testing {

inline platform::LocalTime At(int year, int month, int day, int hour = 0, int minute = 0,
                              int second = 0) {
  platform::LocalTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  t.hundredths = 0;
  return t;
}

inline void FixClock(platform::LocalTime t) {
  platform::SetClockSource([t] { return t; });
}

// The tick count of a time of day, as the ticker computes it.
inline uint32_t TicksAt(int hour, int minute, int second) {
  return static_cast<uint32_t>((hour * 3600.0 + minute * 60.0 + second) *
                               platform::kTicksPerSecond);
}

// Errors are read back rather than halting; the country is set by each test.
inline void StartErrors() {
  platform::ResetAll();
  runtime::Start();
  errors::SetReportAtOnce(false);
  errors::ClearError();
}

inline void SetFormats(uint8_t date_format, uint8_t country_format, bool century) {
  base::Country& c = base::CountrySettings();
  c.date_format = date_format;
  c.country_format = country_format;
  c.century = century;
}

}  // namespace datetime::testing
