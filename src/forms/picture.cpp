// Templates, picture parsing and the typed-character check.
#include "forms/picture.h"

#include <algorithm>

#include "base/country.h"
#include "base/text.h"
#include "errors/errors.h"

namespace forms {
namespace {

bool IsDigit(uint8_t c) {
  return c >= '0' && c <= '9';
}

char Upper(uint8_t c) {
  return static_cast<char>(base::UpCaseChar(c));
}

// Codes 0 and 2, like any code not listed, get "/"; only code 3 gets "-".
char DateSeparator(int code) {
  switch (code) {
    case 1:
    case 4:
    case 5:
    case 6:
      return '.';
    case 3:
      return '-';
    default:
      return '/';
  }
}

// Function letters that act instead of building a template.
bool IsActingFunction(char f) {
  // Either case counts, so "@z" on an integer builds no template of z's, although ApplyPicture
  // turns on zero blanking for that type only under "Z". "!" is not in the set, so "@!" does build
  // a template.
  char u = Upper(static_cast<uint8_t>(f));
  return u == 'E' || u == 'K' || u == 'M' || u == 'R' || u == 'Z';
}

// The check by field type, made whatever the template says.
bool TypeAccepts(uint8_t type, uint8_t c) {
  const char decimal_point = base::CountrySettings().decimal_point;
  switch (type) {
    case kLogical:
      return IsLogicalLetter(c);
    case kByte:
    case kWord:
      return IsDigit(c) || c == ' ';
    case kInteger:
    case kShortInt:
    case kLongInt:
      return IsDigit(c) || c == ' ' || c == '-';
    case kReal:
      return IsDigit(c) || c == ' ' || c == '-' || c == decimal_point;
    default:
      return true;
  }
}

bool PlaceholderAccepts(char placeholder, uint8_t c) {
  const Letters& letters = State().letters;
  switch (placeholder) {
    case '9':
      return IsDigit(c) || c == ' ';
    case '#':
      return IsDigit(c) || c == ' ' || c == '-' || c == base::CountrySettings().decimal_point;
    case 'A':
    case 'a':
      return IsLetter(c);
    case 'L':
      return IsLogicalLetter(c);
    case 'Y':
      return Upper(c) == letters.false_display || Upper(c) == letters.true_display;
    default:
      return true;
  }
}

}  // namespace

// Only code 1 puts the year first: with the century it gives "9999.99.99". The length, 10 or 8,
// equals FieldWidth's for a date, so template and field positions line up.
std::string DateTemplate() {
  const base::Country& country = base::CountrySettings();
  std::string year = country.century ? "9999" : "99";
  char sep = DateSeparator(country.date_format);
  if (country.date_format == 1) return year + sep + "99" + sep + "99";
  return std::string("99") + sep + "99" + sep + year;
}

std::string TimeTemplate(int width) {
  return width == 5 ? "99:99" : "99:99:99";
}

std::string RealTemplate(int width) {
  return std::string(width, '#');
}

bool ApplyPicture(Get& g, std::string_view picture) {
  bool fixed_template = g.type == kDate || g.type == kTime || g.type == kReal;
  if (g.type == kTime && !picture.empty() && Upper(picture[0]) == 'H') g.option = 1;
  g.function = kNoFunction;
  if (picture.size() >= 2 && picture[0] == '@') g.function = static_cast<uint8_t>(picture[1]);
  char f = static_cast<char>(g.function);
  // Set here but not cleared: a later picture without "R" leaves the field required.
  if (Upper(f) == 'R') g.required = true;
  // Dates, times and reals keep the template they already have; for them a picture sets only
  // flags.
  if (fixed_template) {
    g.zero_blank = g.type == kReal && g.function != kNoFunction && Upper(f) == 'Z';
    return g.zero_blank;
  }

  std::string tmpl;
  // "@K 999" gives the template "999", "@!" in a field 3 wide gives "!!!", and "@K" gives none. A
  // lone "@" is not taken as a template.
  if (g.function == kNoFunction) {
    if (picture != "@") tmpl = picture;
  } else if (picture.size() > 2 && picture[2] == ' ') {
    tmpl = picture.substr(3);
  } else if (!IsActingFunction(f)) {
    tmpl = std::string(g.width, f);
  }
  g.zero_blank = f == 'Z';
  g.choices.clear();
  if (Upper(f) == 'M') {
    // "@M A;B" gives the choices "A;B;". The added ";" keeps choices non-empty even for a bare
    // "@M", and IsLiteralAt relies on that to recognise a multiple-choice field.
    g.choices = tmpl + ";";
    tmpl.clear();
  }
  g.tmpl = tmpl.substr(0, base::kMaxText);
  // The template's length, not the field's width, sets the last column: "(999)" at column 10 ends
  // at 14. An empty template leaves the column alone.
  if (!g.tmpl.empty() && g.type != kMemo) {
    g.last_col = g.get_col + static_cast<int>(g.tmpl.size()) - 1;
  }
  return g.zero_blank;
}

bool IsPlaceholder(char c) {
  return std::string_view("!#9ALXYax").find(c) != std::string_view::npos;
}

bool IsLiteralAt(const Get& g, int pos) {
  if (!g.choices.empty() || pos < 1 || pos > static_cast<int>(g.tmpl.size())) return false;
  return !IsPlaceholder(g.tmpl[pos - 1]);
}

// Characters are replaced, not shifted: under "99/99" the text "12345" becomes "12/45".
void PutLiterals(const Get& g, std::string& text) {
  for (int pos = 1; pos <= static_cast<int>(text.size()); ++pos) {
    if (IsLiteralAt(g, pos)) text[pos - 1] = g.tmpl[pos - 1];
  }
}

int SkipLiteralsForward(const Get& g, int pos) {
  int p = pos;
  while (p <= g.width && IsLiteralAt(g, p)) ++p;
  // Under "(999)" with width 5, position 1 gives 2, but position 5 gives 5 again, so the result
  // can still be a literal.
  return p > g.width ? pos : p;
}

bool IsLetter(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 128 && c <= 154) ||
         (c >= 160 && c <= 167);
}

bool IsLogicalLetter(uint8_t c) {
  if (c == ' ') return false;
  const Letters& letters = State().letters;
  char u = Upper(c);
  // Only the upper-cased letter is looked up, so both sets must hold upper-case letters.
  return letters.true_typed.find(u) != std::string::npos ||
         letters.false_typed.find(u) != std::string::npos;
}

// Both checks must pass, so an integer field refuses "a" even under "X". Positions count from 1,
// and those past the template act as "X". The result goes through uint8_t so that codes above 127
// stay positive and cannot be mistaken for -1.
int AcceptChar(const Get& g, int pos, uint8_t c) {
  if (!TypeAccepts(g.type, c)) return -1;
  char placeholder = pos <= static_cast<int>(g.tmpl.size()) ? g.tmpl[pos - 1] : 'X';
  if (!PlaceholderAccepts(placeholder, c)) return -1;
  bool upper = placeholder == '!' || placeholder == 'A' || placeholder == 'Y' ||
               g.function == static_cast<uint8_t>('!');
  return static_cast<uint8_t>(upper ? Upper(c) : static_cast<char>(c));
}

}  // namespace forms
