#include "table/convert.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <span>

#include "base/country.h"
#include "base/record_types.h"
#include "errors/errors.h"
#include "platform/ticker.h"
#include "table/workarea.h"

namespace table {

namespace {

char DateSeparator(int format) {
  if (format == 0 || format == 2) return '/';
  if (format == 3) return '-';
  return '.';
}

int YearWidth() {
  return base::CountrySettings().century ? 4 : 2;
}

// Pascal's Copy: up to len characters from the 1-based position pos.
std::string_view Copy(std::string_view s, size_t pos, size_t len) {
  if (pos < 1 || pos > s.size()) return {};
  return s.substr(pos - 1, len);
}

bool IsEmptyDateText(std::string_view t) {
  static constexpr std::string_view kEmpty[] = {"        ", "          ", "  /  /  ", "  /  /    ",
                                                "  -  -  ", "  -  -    ", "  .  .  ", "  .  .    "};
  if (t.empty()) return true;
  for (std::string_view e : kEmpty) {
    if (t == e) return true;
  }
  return false;
}

}  // namespace

namespace {

constexpr size_t kNumberBuffer = 512;

constexpr auto kPowersOfTen = [] {
  std::array<uint64_t, 20> powers{};
  powers[0] = 1;
  for (size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
  return powers;
}();

// |value| * 10^decimals rounded to the nearest integer, ties to even, computed exactly from the
// binary value (as the library's fixed formatting rounds); false when 64 bits cannot hold it.
bool ScaledMagnitude(double value, int decimals, uint64_t* scaled) {
  if (decimals < 0 || decimals > 19 || !std::isfinite(value)) return false;
  // |value| = mantissa * 2^shift, from the bits of the double, trailing zero bits removed.
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  const int biased = static_cast<int>(bits >> 52 & 0x7FF);
  uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
  if (biased != 0) mantissa |= uint64_t{1} << 52;
  int shift = (biased != 0 ? biased : 1) - 1075;
  if (mantissa == 0) {
    *scaled = 0;
    return true;
  }
  const int zeros = std::countr_zero(mantissa);
  mantissa >>= zeros;
  shift += zeros;
  const uint64_t power = kPowersOfTen[decimals];
  if (mantissa > UINT64_MAX / power) return false;
  uint64_t product = mantissa * power;
  if (shift >= 0) {
    if (shift >= 64 || product > (UINT64_MAX >> shift)) return false;
    *scaled = product << shift;
    return true;
  }
  if (shift <= -64) return false;
  const int s = -shift;
  const uint64_t quotient = product >> s;
  const uint64_t rest = product & ((uint64_t{1} << s) - 1);
  const uint64_t half = uint64_t{1} << (s - 1);
  *scaled = quotient + (rest > half || (rest == half && (quotient & 1) != 0) ? 1 : 0);
  return true;
}

// The digits of value with decimals places into buf; the length. A value that rounds to zero
// is written without a sign. The usual catalogue values are written from their exact scaled
// integer; others by the library's fixed formatting, which gives the same digits.
size_t RealChars(double value, int decimals, char* buf) {
  uint64_t scaled;
  if (ScaledMagnitude(value, decimals, &scaled)) {
    // The digits of the scaled integer from the last one on, the point after decimals of them,
    // and at least one digit before it (0.05).
    const bool negative = std::signbit(value) && scaled != 0;
    char text[48];
    char* at = std::end(text);
    for (int i = 0; scaled != 0 || i <= decimals; ++i) {
      if (i == decimals && decimals > 0) *--at = '.';
      *--at = static_cast<char>('0' + scaled % 10);
      scaled /= 10;
    }
    if (negative) *--at = '-';
    const size_t n = static_cast<size_t>(std::end(text) - at);
    std::memcpy(buf, at, n);
    return n;
  }
  auto [end, ec] =
      std::to_chars(buf, buf + kNumberBuffer, value, std::chars_format::fixed, decimals);
  if (ec != std::errc()) {
    buf[0] = '0';
    return 1;
  }
  size_t n = static_cast<size_t>(end - buf);
  if (buf[0] == '-' && std::string_view(buf, n).find_first_not_of("-0.") == std::string::npos) {
    std::memmove(buf, buf + 1, --n);
  }
  return n;
}

size_t IntegerChars(int64_t value, char* buf) {
  return static_cast<size_t>(std::to_chars(buf, buf + kNumberBuffer, value).ptr - buf);
}

std::string RightAligned(const char* digits, size_t n, int width) {
  std::string text(n < static_cast<size_t>(width) ? width - n : 0, ' ');
  return text.append(digits, n);
}

// Right-aligned into a field of width, or width "*" when the number does not fit.
void PutNumber(uint8_t* dest, size_t width, const char* digits, size_t n) {
  if (n > width) {
    std::memset(dest, '*', width);
    return;
  }
  std::memset(dest, ' ', width - n);
  std::memcpy(dest + width - n, digits, n);
}

}  // namespace

std::string FormatReal(double value, int width, int decimals) {
  char buf[kNumberBuffer];
  return RightAligned(buf, RealChars(value, decimals, buf), width);
}

std::string FormatInteger(int64_t value, int width) {
  char buf[kNumberBuffer];
  return RightAligned(buf, IntegerChars(value, buf), width);
}

namespace {

// Digits with at most one ".", at most 15 significant digits and 22 decimals: the exact quotient
// of two exactly held numbers, which one division rounds as the library's parsing does.
bool ParseSimpleDecimal(std::string_view text, double* value) {
  uint64_t digits = 0;
  int count = 0;
  int decimals = -1;
  for (char c : text) {
    if (c == '.' && decimals < 0) {
      decimals = 0;
      continue;
    }
    if (c < '0' || c > '9') return false;
    digits = digits * 10 + static_cast<uint64_t>(c - '0');
    if (digits != 0 && ++count > 15) return false;
    if (decimals >= 0 && ++decimals > 22) return false;
  }
  if (text.size() == (decimals >= 0 ? 1u : 0u)) return false;  // no digit at all
  constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  *value = static_cast<double>(digits) / kTens[decimals > 0 ? decimals : 0];
  return true;
}

}  // namespace

double ParseReal(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  text.remove_prefix(i);
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  // Only digits and "." may start the number (no "inf", "nan" or a second sign).
  if (text.empty() || !((text[0] >= '0' && text[0] <= '9') || text[0] == '.')) return 0;
  double value = 0;
  if (!ParseSimpleDecimal(text, &value)) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return 0;
  }
  return negative ? -value : value;
}

int32_t ParseInteger(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  text.remove_prefix(i);
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
  int32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

namespace {

// The date format of the country settings, read once per record conversion.
struct DateStyle {
  int format;
  char separator;
  size_t year_width;
};

DateStyle CurrentDateStyle() {
  const base::Country& country = base::CountrySettings();
  return {country.date_format, DateSeparator(country.date_format), country.century ? 4u : 2u};
}

// The date text for 8 file characters YYYYMMDD into out (at most 10 characters); its length.
// Blanks are the empty date, and so are zeros, as other writers store an empty date.
size_t DateText(const char* file, const DateStyle& style, char* out) {
  static constexpr char kBlanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  static constexpr char kZeros[8] = {'0', '0', '0', '0', '0', '0', '0', '0'};
  const size_t n = style.year_width + 6;
  if (std::memcmp(file, kBlanks, 8) == 0 || std::memcmp(file, kZeros, 8) == 0) {
    std::memset(out, ' ', n);
    out[2] = out[5] = style.separator;
    return n;
  }
  const char* year = file + 4 - style.year_width;
  const char* month = file + 4;
  const char* day = file + 6;
  const char* parts[3] = {month, day, year};  // format 0
  if (style.format == 1) {
    parts[0] = year, parts[1] = month, parts[2] = day;
  } else if (style.format != 0) {
    parts[0] = day, parts[1] = month, parts[2] = year;
  }
  size_t at = 0;
  for (int i = 0; i < 3; ++i) {
    const size_t width = parts[i] == year ? style.year_width : 2;
    std::memcpy(out + at, parts[i], width);
    at += width;
    if (i < 2) out[at++] = style.separator;
  }
  return at;
}

}  // namespace

std::string EmptyDate() {
  char text[10];
  return std::string(text, DateText("        ", CurrentDateStyle(), text));
}

std::string DateFromFile(std::string_view yyyymmdd) {
  char file[8];
  std::memset(file, ' ', 8);
  std::memcpy(file, yyyymmdd.data(), std::min<size_t>(yyyymmdd.size(), 8));
  char text[10];
  return std::string(text, DateText(file, CurrentDateStyle(), text));
}

void DateToFile(std::string_view text, char out[8]) {
  std::memset(out, ' ', 8);
  if (IsEmptyDateText(text)) return;
  const int format = base::CountrySettings().date_format;
  const size_t yw = YearWidth();
  std::string_view year, month, day;
  if (format == 0) {
    year = Copy(text, 7, yw);
    month = Copy(text, 1, 2);
    day = Copy(text, 4, 2);
  } else if (format == 1) {
    year = Copy(text, 1, yw);
    month = Copy(text, yw + 2, 2);
    day = Copy(text, yw + 5, 2);
  } else {
    year = Copy(text, 7, yw);
    month = Copy(text, 4, 2);
    day = Copy(text, 1, 2);
  }
  char joined[16];
  size_t n = 0;
  // A two-digit year gets the century of today's date.
  if (year.size() + month.size() + day.size() == 6) {
    int century = platform::Now().year / 100 % 100;
    joined[n++] = static_cast<char>('0' + century / 10);
    joined[n++] = static_cast<char>('0' + century % 10);
  }
  for (std::string_view part : {year, month, day}) {
    std::memcpy(joined + n, part.data(), part.size());
    n += part.size();
  }
  std::memcpy(out, joined, n < 8 ? n : 8);
}

size_t LayoutSize(const std::vector<FieldEntry>& fields, std::vector<uint16_t>* offsets) {
  size_t size = 1;
  if (offsets) offsets->clear();
  for (const FieldEntry& f : fields) {
    if (offsets) offsets->push_back(static_cast<uint16_t>(size));
    switch (f.type) {
      case 'C':
        size += f.length + 1u;
        break;
      case 'D':
        size += 11;
        break;
      case 'N':
      case 'F':
        size += f.decimals > 0 ? 6 : 4;
        break;
      case 'M':
        size += 4;
        break;
      default:  // L
        size += 1;
        break;
    }
  }
  return size;
}

namespace {

// Copies the bytes of a text field. std::copy_n becomes a call of the library's memmove, while
// a memcpy of a length the compiler knows to be below 256 becomes an inline string instruction
// that costs several times more on the short texts of a record (and every append and replace
// converts each field twice).
void CopyBytes(uint8_t* dest, const uint8_t* src, size_t n) {
  std::copy_n(src, n, dest);
}

std::string_view BufferText(const uint8_t* src, size_t capacity) {
  size_t len = src[0] > capacity ? capacity : src[0];
  return std::string_view(reinterpret_cast<const char*>(src + 1), len);
}

}  // namespace

void FileToBuffer(Descriptor& d) {
  const uint8_t* rec = d.file_record.data();
  uint8_t* buf = d.record_buffer;
  const DateStyle dates = CurrentDateStyle();
  buf[0] = rec[0] == '*' ? 1 : 0;
  // The field table in locals: stores through the byte pointers could alias the vectors.
  const std::span<const FieldEntry> fields = d.fields;
  const uint16_t* buffer_offsets = d.buffer_offsets.data();
  for (size_t i = 0; i < fields.size(); ++i) {
    const FieldEntry& f = fields[i];
    const uint8_t* src = rec + f.offset;
    uint8_t* dest = buf + buffer_offsets[i];
    switch (f.type) {
      case 'C':
        dest[0] = f.length;
        CopyBytes(dest + 1, src, f.length);
        break;
      case 'D': {
        char file[8];
        std::memset(file, ' ', 8);
        std::memcpy(file, src, f.length < 8 ? f.length : 8);
        dest[0] = static_cast<uint8_t>(DateText(file, dates, reinterpret_cast<char*>(dest + 1)));
        break;
      }
      case 'L':
        *dest = (*src == 'T' || *src == 't' || *src == 'Y' || *src == 'y') ? 1 : 0;
        break;
      default: {
        std::string_view text(reinterpret_cast<const char*>(src), f.length);
        if (f.type != 'M' && f.decimals > 0) {
          base::Real48 value(ParseReal(text));
          std::memcpy(dest, value.b, 6);
        } else {
          int32_t value = ParseInteger(text);
          std::memcpy(dest, &value, 4);
        }
        break;
      }
    }
  }
}

void BufferToFile(Descriptor& d) {
  uint8_t* rec = d.file_record.data();
  const uint8_t* buf = d.record_buffer;
  // All blanks first: texts are then copied without their padding.
  std::memset(rec, ' ', d.header.record_length);
  rec[0] = buf[0] ? '*' : ' ';
  const std::span<const FieldEntry> fields = d.fields;
  const uint16_t* buffer_offsets = d.buffer_offsets.data();
  for (size_t i = 0; i < fields.size(); ++i) {
    const FieldEntry& f = fields[i];
    uint8_t* dest = rec + f.offset;
    const uint8_t* src = buf + buffer_offsets[i];
    switch (f.type) {
      case 'C': {
        std::string_view value = BufferText(src, f.length);
        CopyBytes(dest, reinterpret_cast<const uint8_t*>(value.data()), value.size());
        continue;
      }
      case 'D': {
        char date[8];
        DateToFile(BufferText(src, 10), date);
        std::memcpy(dest, date, f.length < 8 ? f.length : 8);
        continue;
      }
      case 'L':
        *dest = *src ? 'T' : 'F';
        continue;
      default: {
        char digits[kNumberBuffer];
        size_t n;
        if (f.type != 'M' && f.decimals > 0) {
          base::Real48 value;
          std::memcpy(value.b, src, 6);
          n = RealChars(value, f.decimals, digits);
        } else {
          int32_t value;
          std::memcpy(&value, src, 4);
          n = IntegerChars(value, digits);
        }
        PutNumber(dest, f.length, digits, n);
        continue;
      }
    }
  }
}

void ClearBuffer(Descriptor& d) {
  uint8_t* buf = d.record_buffer;
  buf[0] = 0;
  const DateStyle dates = CurrentDateStyle();
  for (size_t i = 0; i < d.fields.size(); ++i) {
    const FieldEntry& f = d.fields[i];
    uint8_t* dest = buf + d.buffer_offsets[i];
    switch (f.type) {
      case 'C':
        dest[0] = f.length;
        std::memset(dest + 1, ' ', f.length);
        break;
      case 'D':
        dest[0] =
            static_cast<uint8_t>(DateText("        ", dates, reinterpret_cast<char*>(dest + 1)));
        break;
      case 'L':
        *dest = 0;
        break;
      default:
        std::memset(dest, 0, f.type != 'M' && f.decimals > 0 ? 6 : 4);
        break;
    }
  }
}

}  // namespace table
