// The country settings: the national date format, decimal sign and language that every layer's
// texts follow. They are plain values here, so the text helpers below everyone can read them; the
// run-time services fill them from COUNTRY at start and the forms' SetCountry may change them.
//
// Invariants: decimal_point and thousands_separator are '.' and ',' or ',' and '.'.
#pragma once

#include <cstdint>

namespace base {

struct Country {
  int country_code = 0;
  uint8_t date_format = 0;     // current date format code 0-6
  uint8_t country_format = 0;  // the country's own format code
  char decimal_point = '.';
  char thousands_separator = ',';
  uint8_t language = 0;  // language code of the forms (5: German, ß upper-cases to SS)
  bool century = false;  // dates carry four-digit years (set by the date services)
};

Country& CountrySettings();
// The base's one piece of state back to the values above, for tests and for a new reading of the
// environment. base stands below the reset registry (platform/reset.h), so the run-time services,
// which fill these values, reset them with their own state.
void Reset();

}  // namespace base
