// The country table of the forms: date order, separators and the letters of logical fields.
#include "base/country.h"

#include <array>

#include "errors/errors.h"
#include "forms/forms.h"
#include "forms/get.h"

namespace forms {
namespace {

struct CountryRow {
  char decimal_point;
  char thousands_separator;
  Letters letters;
};

// Rows for codes 0 and 2 to 6; code 1 keeps what the previous code set.
const std::array<CountryRow, 7> kCountries = {{
    {'.', ',', {'N', 'Y', "TY", " FN"}},
    {'.', ',', {'N', 'Y', "TY", " FN"}},
    {'.', ',', {'N', 'Y', "TY", " FN"}},
    {',', '.', {'N', 'S', "SV", " IN"}},
    {',', '.', {'N', 'O', "OV", " IN"}},
    {',', '.', {'N', 'J', "JR", " FN"}},
    {',', '.', {'N', 'S', "SV", " FN"}},
}};

}  // namespace

void SetCountry(int code) {
  if (code < 0 || code > 6) code = 0;
  base::Country& country = base::CountrySettings();
  country.language = static_cast<uint8_t>(code);
  country.date_format = static_cast<uint8_t>(code);
  if (code == 1) return;
  const CountryRow& row = kCountries[code];
  country.decimal_point = row.decimal_point;
  country.thousands_separator = row.thousands_separator;
  State().letters = row.letters;
}

char CountrySetting(int i) {
  const base::Country& country = base::CountrySettings();
  switch (i) {
    case 0:
      return State().letters.false_display;
    case 1:
      return State().letters.true_display;
    case 2:
      return country.decimal_point;
    case 3:
      return country.thousands_separator;
    default:
      return 0;
  }
}

}  // namespace forms
