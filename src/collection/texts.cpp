/*
 * Formats counts and amounts for display and for CSV. CountText and AmountText share Grouped,
 * which separates only the whole digits; FitAmount starts from AmountText and turns to an exponent
 * when that is too wide. CsvAmount bypasses the country settings.
 */
#include "collection/texts.h"

#include <charconv>
#include <cmath>

#include "base/country.h"
#include "base/text.h"

namespace collection {
namespace {

// The digits from the first digit to end, with the separator put between groups of three.
std::string Grouped(std::string text, size_t first_digit, size_t end) {
  const char separator = base::CountrySettings().thousands_separator;
  // Works from the right, so insertions never shift positions still to come: "-1234567" becomes
  // "-1234,567", then "-1,234,567".
  for (size_t at = end; at > first_digit + 3;) {
    at -= 3;
    text.insert(at, 1, separator);
  }
  return text;
}

size_t FirstDigit(const std::string& text) {
  return !text.empty() && text[0] == '-' ? 1 : 0;
}

}  // namespace

std::string CountText(int64_t n) {
  std::string text = std::to_string(n);
  return Grouped(text, FirstDigit(text), text.size());
}

std::string AmountText(double amount) {
  std::string text = base::RealToStr(amount, 0, 2);
  size_t point = text.find(base::CountrySettings().decimal_point);
  return Grouped(text, FirstDigit(text), point == std::string::npos ? text.size() : point);
}

std::string FitAmount(std::string_view symbol, double amount, int width) {
  std::string text = std::string(symbol) + AmountText(amount);
  // Infinity and NaN are returned whatever their width.
  if (static_cast<int>(text.size()) <= width || !std::isfinite(amount)) return text;
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, amount, std::chars_format::scientific, 2);
  std::string exponent(buf, ec == std::errc() ? end : buf);
  for (char& c : exponent) {
    if (c == '.') c = base::CountrySettings().decimal_point;
    if (c == 'e') c = 'E';
  }
  return std::string(symbol) + exponent;
}

std::string CsvAmount(double amount) {
  // The largest double needs 309 whole digits, so 400 bytes are enough.
  char buf[400];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, amount, std::chars_format::fixed, 2);
  if (ec != std::errc()) return "0.00";
  std::string text(buf, end);
  // A tiny negative such as -0.004 rounds to "-0.00" and loses its sign.
  if (text == "-0.00") text.erase(0, 1);
  return text;
}

}  // namespace collection
