// The day and month name tables of the five languages, chosen by the country's own format code
// (base::CountrySettings().country_format): 3 Italian, 4 French, 5 German, 6 Spanish, any
// other English. Each table is one text of seven day names (Sunday first) or twelve month names
// (January first), every name blank-padded to its slot width. Code page 437 bytes.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/country.h"

namespace datetime::internal {

struct NameTable {
  std::string_view days;
  size_t day_width;
  std::string_view months;
  size_t month_width;
};

const NameTable& NamesFor(uint8_t country_format);

}  // namespace datetime::internal
