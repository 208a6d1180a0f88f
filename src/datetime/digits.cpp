/*
 * Reads and writes the numbers inside date and time texts and cuts fields out of them by position.
 */
#include "datetime/digits.h"

#include <charconv>

namespace datetime::internal {

std::optional<int> ParseInt(std::string_view s) {
  size_t start = s.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::nullopt;
  s.remove_prefix(start);
  bool negative = false;
  if (s.front() == '+' || s.front() == '-') {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // The sign is already gone, so a second one, as in "--5", must be refused here; from_chars would
  // accept a minus itself.
  if (s.empty() || s.front() < '0' || s.front() > '9') return std::nullopt;
  int value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return negative ? -value : value;
}

int IntOrZero(std::string_view s) {
  return ParseInt(s).value_or(0);
}

std::string RightAligned(long long n, size_t width) {
  std::string digits = std::to_string(n);
  if (digits.size() >= width) return digits;
  return std::string(width - digits.size(), ' ') + digits;
}

std::string_view Mid(std::string_view s, size_t pos, size_t count) {
  // Position 0 or one past the end yields an empty view, where substr could throw.
  if (pos < 1 || pos > s.size()) return {};
  return s.substr(pos - 1, count);
}

}  // namespace datetime::internal
