// The country settings from the environment, and the system facts.
#include "base/country.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/system.h"
#include "runtime/state.h"

namespace runtime::internal {
namespace {

// The country code COUNTRY names: the three characters after "COUNTRY=" in "COUNTRY=" + its
// value with every blank removed, without leading zeros and blanks; 0 when they are no number.
int CountryFromEnvironment(int fallback) {
  std::string value = platform::GetEnv("COUNTRY");
  if (value.empty()) return fallback;
  std::string text = "COUNTRY=" + value;
  std::erase(text, ' ');
  constexpr std::string_view kKey = "COUNTRY=";
  size_t at = text.find(kKey);
  if (at == std::string::npos) return fallback;
  std::string code = text.substr(at + kKey.size(), 3);
  code.erase(0, std::min(code.find_first_not_of("0 "), code.size()));
  code.erase(std::min(code.find_last_not_of(' ') + 1, code.size()));
  if (code.empty() || code.find_first_not_of("0123456789") != std::string::npos) return 0;
  return std::stoi(code);
}

uint8_t DateFormatFor(int country_code) {
  switch (country_code) {
    case 33:
      return 4;
    case 34:
      return 6;
    case 39:
      return 3;
    case 44:
      return 2;
    case 49:
      return 5;
    default:
      return 0;
  }
}

}  // namespace

void ReadCountry() {
  // This system has no get-country-information service: its answer counts as failed, 0.
  constexpr int kSystemCountry = 0;
  base::Country& c = base::CountrySettings();
  c = base::Country{};
  c.country_code = CountryFromEnvironment(kSystemCountry);
  c.date_format = DateFormatFor(c.country_code);
  c.country_format = c.date_format;
  bool comma_decimal = c.date_format >= 3 && c.date_format <= 6;
  c.decimal_point = comma_decimal ? ',' : '.';
  c.thousands_separator = comma_decimal ? '.' : ',';
}

void ReadFacts() {
  platform::SystemInfo info = platform::ReadSystemInfo();
  SystemFacts& f = S().facts;
  f.printers = info.printers;
  f.serial_ports = info.serial_ports;
  f.floppy_drives = info.floppy_drives;
  f.memory_kb = info.memory_kb;
  f.os_version = info.os_version;
  f.program_bytes = info.program_bytes;
}

}  // namespace runtime::internal
