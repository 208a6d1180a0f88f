// The one instance of the country settings.
#include "base/country.h"

namespace base {

Country& CountrySettings() {
  static Country country;
  return country;
}

void Reset() {
  CountrySettings() = Country{};
}

}  // namespace base
