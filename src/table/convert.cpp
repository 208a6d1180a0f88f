#include "table/convert.h"

#include <charconv>
#include <cstring>

#include "errors/errors.h"
#include "errors/record_types.h"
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
  return errors::CountrySettings().century ? 4 : 2;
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

// The digits of value with decimals places into buf; the length. A value that rounds to zero
// is written without a sign.
size_t RealChars(double value, int decimals, char* buf) {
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
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return 0;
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

std::string EmptyDate() {
  std::string pattern = YearWidth() == 4 ? "  /  /    " : "  /  /  ";
  char sep = DateSeparator(errors::CountrySettings().date_format);
  pattern[2] = pattern[5] = sep;
  return pattern;
}

std::string DateFromFile(std::string_view yyyymmdd) {
  std::string raw(yyyymmdd.substr(0, 8));
  raw.resize(8, ' ');
  if (raw == "        ") return EmptyDate();
  const int format = errors::CountrySettings().date_format;
  std::string year = YearWidth() == 4 ? raw.substr(0, 4) : raw.substr(2, 2);
  std::string month = raw.substr(4, 2);
  std::string day = raw.substr(6, 2);
  char sep = DateSeparator(format);
  if (format == 0) return month + sep + day + sep + year;
  if (format == 1) return year + sep + month + sep + day;
  return day + sep + month + sep + year;
}

void DateToFile(std::string_view text, char out[8]) {
  std::memset(out, ' ', 8);
  if (IsEmptyDateText(text)) return;
  const int format = errors::CountrySettings().date_format;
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

void PutText(uint8_t* dest, std::string_view text) {
  dest[0] = static_cast<uint8_t>(text.size());
  std::memcpy(dest + 1, text.data(), text.size());
}

std::string_view BufferText(const uint8_t* src, size_t capacity) {
  size_t len = src[0] > capacity ? capacity : src[0];
  return std::string_view(reinterpret_cast<const char*>(src + 1), len);
}

}  // namespace

void FileToBuffer(Descriptor& d) {
  const uint8_t* rec = d.file_record.data();
  uint8_t* buf = d.record_buffer;
  buf[0] = rec[0] == '*' ? 1 : 0;
  for (size_t i = 0; i < d.fields.size(); ++i) {
    const FieldEntry& f = d.fields[i];
    const uint8_t* src = rec + f.offset;
    std::string_view text(reinterpret_cast<const char*>(src), f.length);
    uint8_t* dest = buf + d.buffer_offsets[i];
    switch (f.type) {
      case 'C':
        PutText(dest, text);
        break;
      case 'D':
        PutText(dest, DateFromFile(text));
        break;
      case 'L':
        *dest = (*src == 'T' || *src == 't' || *src == 'Y' || *src == 'y') ? 1 : 0;
        break;
      default:
        if (f.type != 'M' && f.decimals > 0) {
          errors::Real48 value(ParseReal(text));
          std::memcpy(dest, value.b, 6);
        } else {
          int32_t value = ParseInteger(text);
          std::memcpy(dest, &value, 4);
        }
        break;
    }
  }
}

void BufferToFile(Descriptor& d) {
  uint8_t* rec = d.file_record.data();
  const uint8_t* buf = d.record_buffer;
  // All blanks first: texts are then copied without their padding.
  std::memset(rec, ' ', d.header.record_length);
  rec[0] = buf[0] ? '*' : ' ';
  for (size_t i = 0; i < d.fields.size(); ++i) {
    const FieldEntry& f = d.fields[i];
    uint8_t* dest = rec + f.offset;
    const uint8_t* src = buf + d.buffer_offsets[i];
    switch (f.type) {
      case 'C': {
        std::string_view value = BufferText(src, f.length);
        std::memcpy(dest, value.data(), value.size());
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
          errors::Real48 value;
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
  const std::string empty_date = EmptyDate();
  for (size_t i = 0; i < d.fields.size(); ++i) {
    const FieldEntry& f = d.fields[i];
    uint8_t* dest = buf + d.buffer_offsets[i];
    switch (f.type) {
      case 'C':
        dest[0] = f.length;
        std::memset(dest + 1, ' ', f.length);
        break;
      case 'D':
        PutText(dest, empty_date);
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
