// Text helpers and number texts under the country settings, without the C locale.
#include "base/text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "base/country.h"

namespace base {
namespace {

constexpr uint8_t kSharpS = 225;
constexpr uint8_t kLanguageGerman = 5;

// Negative widths become 0 and large ones 255. Without this a negative int would turn into a huge
// size_t in Spaces and Replicate.
int ClampWidth(int n) {
  return std::clamp(n, 0, static_cast<int>(kMaxText));
}

// Text already as wide as width, or wider, is returned whole; nothing is cut here.
std::string PadLeft(std::string text, int width) {
  int w = ClampWidth(width);
  if (static_cast<int>(text.size()) < w) text.insert(0, w - text.size(), ' ');
  return text;
}

// With "." as the decimal point the thousands separator is ","; with any other, ".".
char ThousandsFor(char decimal_point) {
  return decimal_point == '.' ? ',' : '.';
}

void RemoveAll(std::string& s, char c) {
  s.erase(std::remove(s.begin(), s.end(), c), s.end());
}

void RemoveFirst(std::string& s, char c) {
  size_t at = s.find(c);
  if (at != std::string::npos) s.erase(at, 1);
}

void CutAtFirst(std::string& s, char c) {
  size_t at = s.find(c);
  if (at != std::string::npos) s.resize(at);
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A whole number: an optional "-" and digits, nothing else; saturates beyond 64 bits.
bool ParseWhole(const std::string& s, int64_t* value) {
  // A lone "-" leaves no digits and is refused, as is empty text.
  size_t i = s.size() > 0 && s[0] == '-' ? 1 : 0;
  if (i == s.size()) return false;
  int64_t magnitude = 0;
  for (; i < s.size(); ++i) {
    if (!IsDigit(s[i])) return false;
    // The cap of 2^40 keeps the next multiplication by 10 within 64 bits, and once reached it
    // holds through further digits. It lies far outside StrToInt's 16-bit range, so the final
    // clamp still gives the right limit.
    magnitude = std::min<int64_t>(magnitude * 10 + (s[i] - '0'), int64_t{1} << 40);
  }
  *value = s[0] == '-' ? -magnitude : magnitude;
  return true;
}

// The digits of x (x >= 0) rounded half away from zero to `decimals` places, from the shortest
// decimal text that reads back as x, so that 0.125 and 2.675 round as they are written.
std::string FixedDigits(double x, int decimals) {
  // Fixed notation needs up to 309 digits for the largest double and somewhat over 320 characters
  // for the smallest, so 400 is enough.
  char buf[400];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
  if (ec != std::errc()) return "0";
  std::string text(buf, end);
  size_t point = text.find('.');
  std::string whole = point == std::string::npos ? text : text.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
  // Must be decided before the resize below drops the deciding digit. 2.675 to 2 places has
  // fraction "675"; its third digit is '5', so "267" becomes "268" and the result 2.68.
  bool round_up = static_cast<int>(fraction.size()) > decimals && fraction[decimals] >= '5';
  fraction.resize(decimals, '0');
  std::string digits = whole + fraction;
  // Adds one at the last digit and carries leftwards while digits are 9. 9.995 to 2 places starts
  // as "999", becomes "000" with the carry left over, gains a '1' in front and ends as "10.00".
  for (size_t i = digits.size(); round_up && i-- > 0;) {
    round_up = digits[i] == '9';
    digits[i] = round_up ? '0' : static_cast<char>(digits[i] + 1);
  }
  if (round_up) digits.insert(0, 1, '1');
  if (decimals == 0) return digits;
  return digits.substr(0, digits.size() - decimals) + "." + digits.substr(digits.size() - decimals);
}

}  // namespace

// The result points into the caller's text and is valid only as long as that text is.
std::string_view RTrimView(std::string_view s) {
  size_t end = s.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1);
}

std::string RTrim(std::string_view s) {
  return std::string(RTrimView(s));
}

std::string LTrim(std::string_view s) {
  size_t start = s.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string() : std::string(s.substr(start));
}

std::string Trim(std::string_view s) {
  // RTrim copies before LTrim's temporary goes; RTrimView here would return a dangling view.
  return RTrim(LTrim(s));
}

std::string Spaces(int n) {
  return std::string(ClampWidth(n), ' ');
}

std::string Replicate(char c, int n) {
  return std::string(ClampWidth(n), c);
}

std::string UpperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = UpperAsciiChar(c);
  return out;
}

uint8_t UpCaseChar(uint8_t c) {
  switch (c) {
    case 0x81:
      return 0x9A;  // u umlaut
    case 0x82:
      return 0x90;  // e acute
    case 0x84:
      return 0x8E;  // a umlaut
    case 0x86:
      return 0x8F;  // a ring
    case 0x87:
      return 0x80;  // c cedilla
    case 0x91:
      return 0x92;  // ae
    case 0x94:
      return 0x99;  // o umlaut
    case 0xA4:
      return 0xA5;  // n tilde
    default:
      return static_cast<uint8_t>(UpperAsciiChar(static_cast<char>(c)));
  }
}

// s must not view out's own buffer, since growing out may move it.
void AppendUpper(std::string& out, std::string_view s) {
  // Built once, at the first call. The table doesn't depend on the country settings, so a later
  // change of language leaves it valid; the language itself is read on each call.
  static const std::array<char, 256> kUpper = [] {
    std::array<char, 256> upper{};
    for (int c = 0; c < 256; ++c) upper[c] = static_cast<char>(UpCaseChar(static_cast<uint8_t>(c)));
    return upper;
  }();
  const bool german = CountrySettings().language == kLanguageGerman;
  if (german && s.find(static_cast<char>(kSharpS)) != std::string_view::npos) {
    for (char ch : s) {
      if (static_cast<uint8_t>(ch) == kSharpS) {
        out += "SS";
      } else {
        out += kUpper[static_cast<uint8_t>(ch)];
      }
    }
    return;
  }
  // Here each byte gives exactly one byte, so the room is made in one step and filled in place.
  const size_t at = out.size();
  out.resize(at + s.size());
  std::transform(s.begin(), s.end(), out.begin() + static_cast<std::ptrdiff_t>(at),
                 [](char ch) { return kUpper[static_cast<uint8_t>(ch)]; });
}

std::string Upper(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  AppendUpper(out, s);
  // Writing "SS" can make the result longer than s, so it is cut back to the limit.
  if (CountrySettings().language == kLanguageGerman && out.size() > kMaxText) {
    out.resize(kMaxText);
  }
  return out;
}

int CountChar(char c, std::string_view s) {
  return static_cast<int>(std::count(s.begin(), s.end(), c));
}

// Counts n down at each match: the second ',' in "a,b,c" is at index 3, so the result is 4. An n
// below 1 gives 0.
int NthPos(int n, char c, std::string_view s) {
  if (n < 1) return 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == c && --n == 0) return static_cast<int>(i) + 1;
  }
  return 0;
}

std::string IntToStr(int32_t n, int width) {
  return PadLeft(std::to_string(n), width);
}

std::string RealToStr(double x, int width, int decimals) {
  int places = std::clamp(decimals, 0, 200);
  if (!std::isfinite(x)) return PadLeft(std::isnan(x) ? "NAN" : (x < 0 ? "-INF" : "INF"), width);
  std::string digits = FixedDigits(std::fabs(x), places);
  // Tested on the rounded digits, so -0.004 to 2 places gives "0.00" without a minus sign.
  bool zero = digits.find_first_not_of("0.") == std::string::npos;
  std::string text = (std::signbit(x) && !zero ? "-" : "") + digits;
  if (places > 0) std::replace(text.begin(), text.end(), '.', CountrySettings().decimal_point);
  // Long numbers lose their last characters, not their first. Cutting precedes the padding, which
  // itself stops at 255.
  if (text.size() > kMaxText) text.resize(kMaxText);
  return PadLeft(std::move(text), width);
}

int16_t StrToInt(std::string_view s) {
  std::string t = LTrim(s);
  if (!t.empty() && t[0] == '+') t = LTrim(std::string_view(t).substr(1));
  RemoveAll(t, ThousandsFor(CountrySettings().decimal_point));
  RemoveFirst(t, '$');
  CutAtFirst(t, ' ');
  // The number ends at the first other character, so with '.' as decimal point "12.7" gives 12,
  // without rounding. A '-' after the start passes this test but fails in ParseWhole, and the
  // result is 0.
  size_t bad = t.find_first_not_of("0123456789-");
  if (bad != std::string::npos) t.resize(bad);
  int64_t value = 0;
  if (t.empty() || !ParseWhole(t, &value)) return 0;
  return static_cast<int16_t>(std::clamp<int64_t>(value, -32768, 32767));
}

double StrToReal(std::string_view s) {
  const char decimal_point = CountrySettings().decimal_point;
  std::string t(s);
  RemoveAll(t, '$');
  // The min turns npos into the full length, so text of only blanks and plus signs becomes empty.
  t.erase(0, std::min(t.find_first_not_of(" +"), t.size()));
  if (!t.empty() && t[0] == '-') {
    // Further signs and blanks after the minus are dropped: "- 5" and "--5" both become "-5", and
    // "-.5" becomes "-0.5".
    t.erase(0, std::min(t.find_first_not_of(" +-"), t.size()));
    if (!t.empty() && t[0] == decimal_point) t.insert(0, 1, '0');
    t.insert(0, 1, '-');
  }
  // Separators must go before the decimal sign is turned into '.'. With ',' as decimal sign
  // "1.234,5" becomes "1234,5" and then "1234.5"; in the other order the new point would be
  // removed too.
  RemoveAll(t, ThousandsFor(decimal_point));
  if (decimal_point != '.') {
    size_t at = t.find(decimal_point);
    if (at != std::string::npos) t[at] = '.';
  }
  if (!t.empty() && t[0] == '.') t.insert(0, 1, '0');
  CutAtFirst(t, ' ');
  // The search starts behind a leading minus so that the sign is kept.
  size_t bad = t.find_first_not_of("0123456789.", t.size() > 0 && t[0] == '-' ? 1 : 0);
  if (bad != std::string::npos) t.resize(bad);
  if (!t.empty() && t.back() == '.') t.pop_back();
  if (t.empty()) return 0;
  double value = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  // The whole text must be read as one number: "1.2.3" stops at the second point and gives 0, as
  // does a value out of double's range.
  if (ec != std::errc() || end != t.data() + t.size()) return 0;
  return value;
}

int32_t StrToLong(std::string_view s) {
  double value = std::trunc(StrToReal(s));
  // The clamp must precede the cast, because converting a double outside the int32_t range is
  // undefined. Truncation goes towards zero, so "-2.9" gives -2.
  return static_cast<int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}

}  // namespace base
