/*
 * Turns the raw text of one cell into a date, an amount, a year, names or plain lines. Dates and
 * amounts first lose their wrapping, are then classified by their separators, and only then read
 * digit by digit; anything left over makes the value not understood. The Append functions add to
 * the caller's string. The HTML reader writes line breaks for block tags, and WrapLines takes such
 * breaks as line starts, dropping the empty lines.
 */
#include "layouts/values.h"

#include <algorithm>
#include <charconv>

#include "layouts/text.h"
#include "platform/keys.h"

namespace layouts {
namespace {

bool IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

Date Understood(int year, int month, int day) {
  Date date;
  // The month is checked before DaysInMonth runs, because that indexes a table of twelve with
  // month - 1.
  bool real = year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
              day <= DaysInMonth(year, month);
  if (!real) {
    date.status = Status::kNotUnderstood;
    return date;
  }
  date.status = Status::kUnderstood;
  date.year = year;
  date.month = month;
  date.day = day;
  return date;
}

// The number of up to `most` digits at pos, which moves past them; -1 when there are none.
int TakeNumber(std::string_view text, size_t& pos, size_t most, size_t& digits) {
  int value = 0;
  digits = 0;
  while (pos < text.size() && digits < most && text::IsDigit(text[pos])) {
    value = value * 10 + (text[pos++] - '0');
    ++digits;
  }
  return digits == 0 ? -1 : value;
}

bool TakeChar(std::string_view text, size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

// What may follow a date: nothing, or a time after 'T' or a blank.
bool DateEnds(std::string_view text, size_t pos) {
  return pos == text.size() || text[pos] == 'T' || text[pos] == ' ';
}

constexpr std::string_view kUndefinedDate = "0101-01-01";

std::string_view Unbracketed(std::string_view text) {
  text = text::Trim(text);
  if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
    text = text::Trim(text.substr(1, text.size() - 2));
  }
  return text;
}

Date YearFirst(std::string_view t) {
  size_t pos = 0, digits = 0;
  int year = TakeNumber(t, pos, 4, digits);
  // ReadDate comes here only when four digits and a separator lead the text, so t[pos] exists. The
  // same separator must follow the month: "2021-03/05" is not understood.
  char sep = t[pos];
  ++pos;
  int month = TakeNumber(t, pos, 2, digits);
  if (month < 0 || !TakeChar(t, pos, sep)) return {Status::kNotUnderstood};
  int day = TakeNumber(t, pos, 2, digits);
  // TakeNumber stops after two digits, so it is DateEnds that turns away "2021-03-051".
  if (day < 0 || !DateEnds(t, pos)) return {Status::kNotUnderstood};
  return Understood(year, month, day);
}

Date InCountryOrder(std::string_view t, const DateFormat& country) {
  size_t pos = 0;
  int parts[3];
  size_t widths[3];
  for (int i = 0; i < 3; ++i) {
    if (i > 0 && !TakeChar(t, pos, country.separator)) return {Status::kNotUnderstood};
    // Up to four digits are taken for each part, as the year may stand first or last; the widths
    // are checked once the order is applied.
    parts[i] = TakeNumber(t, pos, 4, widths[i]);
    if (parts[i] < 0) return {Status::kNotUnderstood};
  }
  if (!DateEnds(t, pos)) return {Status::kNotUnderstood};
  // Indexes into parts: month-day-year gives m 0, d 1, y 2, so "3/5/21" with century 2000 is 5
  // March 2021.
  int y = country.order == DateOrder::kYmd ? 0 : 2;
  int m = country.order == DateOrder::kMdy ? 0 : 1;
  int d = country.order == DateOrder::kMdy ? 1 : country.order == DateOrder::kDmy ? 0 : 2;
  if (widths[m] > 2 || widths[d] > 2 || (widths[y] != 2 && widths[y] != 4)) {
    return {Status::kNotUnderstood};
  }
  int year = widths[y] == 2 ? country.century + parts[y] : parts[y];
  return Understood(year, parts[m], parts[d]);
}

// Currency signs and codes an amount may carry.
// "US$" before "$", so that the longer is taken whole.
constexpr std::string_view kCurrencies[] = {
    "US$", "$",   "\xE2\x82\xAC", "\xC2\xA3", "\xC2\xA5", "EUR", "USD", "GBP",
    "CHF", "CAD", "AUD",          "JPY",      "SEK",      "NOK", "DKK", "kr",
};
// Blanks inside an amount: the space, the no-break space and the narrow no-break space.
constexpr std::string_view kAmountBlanks[] = {" ", "\xC2\xA0", "\xE2\x80\xAF", "\t"};

bool StripFront(std::string_view& t, std::string_view part) {
  if (t.size() < part.size() || !text::EqualsNoCase(t.substr(0, part.size()), part)) return false;
  t.remove_prefix(part.size());
  return true;
}

bool StripBack(std::string_view& t, std::string_view part) {
  if (t.size() < part.size() || !text::EqualsNoCase(t.substr(t.size() - part.size()), part)) {
    return false;
  }
  t.remove_suffix(part.size());
  return true;
}

// Drops blanks and currency at both ends and a minus sign in front; true when there was one.
bool StripAround(std::string_view& t) {
  bool negative = false;
  // Repeats until a pass removes nothing, since the parts come in any order: "-$ 5" loses the
  // minus in the first pass, the dollar sign in the second and the blank in the third.
  for (bool again = true; again;) {
    again = false;
    // The single | tries both ends every time; || would skip the back when the front matched.
    for (std::string_view part : kAmountBlanks) again |= StripFront(t, part) | StripBack(t, part);
    for (std::string_view part : kCurrencies) again |= StripFront(t, part) | StripBack(t, part);
    if (StripFront(t, "-")) {
      negative = !negative;
      again = true;
    }
  }
  return negative;
}

size_t Count(std::string_view t, char c) {
  size_t n = 0;
  for (char x : t) n += x == c;
  return n;
}

// The decimal sign of an amount's digits and signs: '\0' for none.
char DecimalSignOf(std::string_view t, char decimal_sign) {
  size_t dot = t.rfind('.'), comma = t.rfind(',');
  if (dot != std::string_view::npos && comma != std::string_view::npos) {
    // With both signs present the later one is the decimal sign: the comma in "1.234,56".
    return dot > comma ? '.' : ',';
  }
  size_t at = dot != std::string_view::npos ? dot : comma;
  if (at == std::string_view::npos) return '\0';
  char sign = t[at];
  if (Count(t, sign) > 1) return '\0';  // "1,234,567": grouping only
  size_t after = t.size() - at - 1;
  // A lone sign before three digits is ambiguous: "1,234" is 1.234 if the comma is decimal_sign
  // and 1234 otherwise, while "1,5" is 1.5 either way.
  return after != 3 || sign == decimal_sign ? sign : '\0';
}

bool IsSuffix(std::string_view word) {
  for (std::string_view s : {"Jr.", "Jr", "Sr.", "Sr", "II", "III", "IV"}) {
    if (word == s) return true;
  }
  return false;
}

// Up to kMostWords words of a name; the last holds the rest when there are more.
constexpr size_t kMostWords = 16;
size_t SplitWords(std::string_view name, std::string_view* words) {
  size_t count = 0, pos = 0;
  while (pos < name.size()) {
    while (pos < name.size() && text::IsBlank(name[pos])) ++pos;
    if (pos == name.size()) break;
    size_t end = pos;
    while (end < name.size() && !text::IsBlank(name[end])) ++end;
    if (count == kMostWords) {
      std::string_view& last = words[count - 1];
      // Stretches the last view to this word's end, which works because both point into name; the
      // blanks between them stay as they were.
      last = std::string_view(last.data(), name.data() + end - last.data());
    } else {
      words[count++] = name.substr(pos, end - pos);
    }
    pos = end;
  }
  return count;
}

void AppendWords(const std::string_view* words, size_t count, std::string& out) {
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) out += ' ';
    out.append(words[i]);
  }
}

// The byte offset of the code point `n` of a UTF-8 text (its size when it is shorter).
size_t OffsetOf(std::string_view text, size_t n) {
  size_t pos = 0;
  for (; pos < text.size(); ++pos) {
    // n counts down only at bytes that start a code point: in "aéb" n = 2 gives offset 3, as é
    // takes two bytes.
    if ((static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80 && n-- == 0) break;
  }
  return pos;
}

bool IsBreakTag(std::string_view name) {
  for (std::string_view tag : {"br", "p", "div", "li", "tr", "blockquote", "h1", "h2", "h3", "h4",
                               "h5", "h6", "ul", "ol"}) {
    if (text::EqualsNoCase(name, tag)) return true;
  }
  return false;
}

// The code point of an entity's name (between & and ;), or 0 for one not known.
char32_t EntityValue(std::string_view name) {
  struct Named {
    std::string_view name;
    char32_t cp;
  };
  constexpr Named kNamed[] = {{"amp", '&'},  {"lt", '<'},    {"gt", '>'},
                              {"quot", '"'}, {"apos", '\''}, {"nbsp", ' '}};
  for (const Named& n : kNamed) {
    if (name == n.name) return n.cp;
  }
  if (name.size() < 2 || name[0] != '#') return 0;
  bool hex = name[1] == 'x' || name[1] == 'X';
  std::string_view digits = name.substr(hex ? 2 : 1);
  uint32_t value = 0;
  auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
  // Digits left over, none at all, or a number too large for 32 bits make the entity unknown, so
  // "&#12a;" stays as written.
  if (error != std::errc() || end != digits.data() + digits.size()) return 0;
  // Returns U+FFFD rather than 0, because 0 tells AppendHtmlText to leave the entity as it is.
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0xFFFD;
  return value;
}

}  // namespace

Date ReadDate(std::string_view text, const DateFormat& country) {
  std::string_view t = Unbracketed(text);
  // Only the start is compared, so the undefined date with a time after it is blank too.
  if (t.empty() || t.substr(0, kUndefinedDate.size()) == kUndefinedDate) return {};
  // The size test guards the index 4. A year followed by another sign, such as "2021.03.05", goes
  // to the country's order, and is read there only if that is year first with this separator.
  bool year_first = t.size() > 4 && text::IsDigit(t[0]) && text::IsDigit(t[1]) &&
                    text::IsDigit(t[2]) && text::IsDigit(t[3]) && (t[4] == '-' || t[4] == '/');
  if (year_first) return YearFirst(t);
  if (country.order == DateOrder::kNone) return {Status::kNotUnderstood};
  return InCountryOrder(t, country);
}

Number ReadNumber(std::string_view text, char decimal_sign) {
  std::string_view t = text::Trim(text);
  if (t.empty()) return {};
  // Must come before DecimalSignOf, which counts the characters after the sign: "1,234 EUR" would
  // have seven there, not three.
  bool negative = StripAround(t);
  char sign = DecimalSignOf(t, decimal_sign);
  char plain[64];
  size_t size = 0;
  bool digits = false;
  for (size_t pos = 0; pos < t.size(); ++pos) {
    char c = t[pos];
    bool blank = false;
    for (std::string_view b : kAmountBlanks) {
      if (t.substr(pos, b.size()) == b) {
        pos += b.size() - 1;
        blank = true;
        break;
      }
    }
    // With ',' as the sign "1.234,56" becomes "1234.56"; with none, dots and commas are both
    // dropped.
    if (blank || c == '\'' || ((c == '.' || c == ',') && c != sign)) continue;  // grouping
    if (size + 1 >= sizeof plain) return {Status::kNotUnderstood};
    if (c == sign) {
      plain[size++] = '.';
    } else if (text::IsDigit(c)) {
      plain[size++] = c;
      digits = true;
    } else {
      return {Status::kNotUnderstood};
    }
  }
  if (!digits) return {Status::kNotUnderstood};
  double value = 0;
  auto [end, error] = std::from_chars(plain, plain + size, value);
  // A second decimal sign ends the parse early: "1.234,567.89" becomes "1.234567.89", which is not
  // understood.
  if (error != std::errc() || end != plain + size) return {Status::kNotUnderstood};
  return {Status::kUnderstood, negative ? -value : value};
}

std::string_view YearIn(std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    size_t end = pos;
    while (end < text.size() && text::IsDigit(text[end])) ++end;
    if (end - pos == 4) return text.substr(pos, 4);
    // Skips a whole run, so no four digits are cut out of a longer one: "12345" has no year.
    pos = end == pos ? pos + 1 : end;
  }
  return {};
}

void AppendYear(std::string_view text, std::string& out) {
  std::string_view t = text::Trim(text);
  if (t.substr(0, kUndefinedDate.size()) == kUndefinedDate) return;
  std::string_view year = YearIn(t);
  out.append(year.empty() ? t : year);
}

void AppendName(std::string_view name, std::string& out) {
  std::string_view words[kMostWords];
  size_t count = SplitWords(name, words);
  if (count <= 1 || name.find(',') != std::string_view::npos) {
    AppendWords(words, count, out);
    return;
  }
  bool suffix = count >= 3 && IsSuffix(words[count - 1]);
  // Index of the family name: "Martin Luther King Jr." has four words, so last is 2 and the result
  // is "King, Martin Luther, Jr.".
  size_t last = suffix ? count - 2 : count - 1;
  out.append(words[last]);
  out += ", ";
  AppendWords(words, last, out);
  if (suffix) {
    out += ", ";
    out.append(words[count - 1]);
  }
}

void AppendNames(std::string_view names, char separator, std::string& out) {
  bool first = true;
  while (!names.empty()) {
    size_t end = names.find(separator);
    std::string_view name = text::Trim(names.substr(0, end));
    names = end == std::string_view::npos ? std::string_view() : names.substr(end + 1);
    if (name.empty()) continue;
    // The flag is about this call alone: no separator goes between what out already held and the
    // first name.
    if (!first) out += "; ";
    AppendName(name, out);
    first = false;
  }
}

void AppendHtmlText(std::string_view html, std::string& out) {
  for (size_t pos = 0; pos < html.size(); ++pos) {
    char c = html[pos];
    if (c == '<' && pos + 1 < html.size()) {
      char next = html[pos + 1];
      size_t close = html.find('>', pos);
      // A '<' counts as a tag only with a letter, '/' or '!' after it and a '>' further on, so "a
      // < b" stays text.
      bool tag =
          close != std::string_view::npos &&
          (next == '/' || next == '!' || (text::Lower(next) >= 'a' && text::Lower(next) <= 'z'));
      if (tag) {
        // Closing tags are looked up by the same name, so "<p>a</p>" gives a break on both sides.
        size_t begin = pos + 1 + (next == '/');
        size_t end = begin;
        while (end < close && html[end] != '/' && !text::IsBlank(html[end])) ++end;
        if (IsBreakTag(html.substr(begin, end - begin))) out += '\n';
        pos = close;
        continue;
      }
    }
    if (c == '&') {
      size_t semi = html.find(';', pos);
      if (semi != std::string_view::npos && semi - pos <= 10) {
        if (char32_t cp = EntityValue(html.substr(pos + 1, semi - pos - 1)); cp != 0) {
          platform::AppendUtf8(out, cp);
          pos = semi;
          continue;
        }
      }
    }
    if (c == '\n' || c == '\r' || c == '\t') {
      out += ' ';
      continue;
    }
    // The plain text up to the next sign that means something.
    size_t end = pos + 1;
    // Starts one past pos, so a '<' or '&' that was no tag or entity is copied as text and the
    // scan moves on.
    while (end < html.size() && html[end] != '<' && html[end] != '&' && html[end] != '\n' &&
           html[end] != '\r' && html[end] != '\t') {
      ++end;
    }
    out.append(html, pos, end - pos);
    pos = end - 1;
  }
}

Wrapped WrapLines(std::string_view text, size_t width, std::string* lines, size_t count) {
  Wrapped wrapped;
  width = std::max<size_t>(width, 1);
  for (size_t i = 0; i < count; ++i) lines[i].clear();
  size_t line = 0, used = 0;  // used: characters on lines[line]
  size_t pos = 0;
  while (pos < text.size()) {
    char c = text[pos];
    if (c == '\n') {
      // Moves on only from a line with text, which is how blank lines are dropped.
      if (used > 0) ++line;
      used = 0;
      ++pos;
      continue;
    }
    if (text::IsBlank(c)) {
      ++pos;
      continue;
    }
    size_t end = pos;
    while (end < text.size() && !text::IsBlank(text[end])) ++end;
    std::string_view word = text.substr(pos, end - pos);
    pos = end;
    size_t length = text::Length(word);
    while (!word.empty()) {
      // Once the lines are full each further word is counted; of a word split before that, only
      // the characters left over count.
      if (line >= count) {
        ++wrapped.words_cut;
        wrapped.chars_cut += static_cast<int>(length);
        break;
      }
      size_t need = used == 0 ? length : used + 1 + length;
      if (need <= width) {
        if (used > 0) lines[line] += ' ';
        lines[line].append(word);
        used = need;
        break;
      }
      // The word is tried again on an empty line before it is split: with width 5, "ab abcdefg"
      // gives "ab", "abcde", "fg".
      if (used > 0) {
        ++line;
        used = 0;
        continue;
      }
      // A word longer than a whole line: as much as fits, the rest on the next line.
      size_t bytes = OffsetOf(word, width);
      lines[line++].assign(word.substr(0, bytes));
      word.remove_prefix(bytes);
      // Stays in step with word because OffsetOf and Length count the same bytes; length exceeds
      // width here, so it cannot wrap below zero.
      length -= width;
    }
  }
  return wrapped;
}

}  // namespace layouts
