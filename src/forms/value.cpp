// Default widths, automatic ranges, shown text and stored values of the field types.
#include "forms/value.h"

#include <algorithm>
#include <cmath>

#include "base/country.h"
#include "base/text.h"
#include "errors/errors.h"
#include "forms/picture.h"

namespace forms {
namespace {

// SetBounds cuts a caller's text to this; "-2,147,483,648", the longest limit text, is exactly
// this long.
constexpr size_t kMaxBound = 14;

struct Bounds {
  const char* low;
  const char* high;
};

// The type's own limits, given as the texts that replace a bound beyond them.
bool TypeLimits(uint8_t type, Bounds* limits) {
  switch (type) {
    case kByte:
      *limits = {"0", "255"};
      return true;
    case kWord:
      *limits = {"0", "65535"};
      return true;
    case kInteger:
      *limits = {"-32768", "32767"};
      return true;
    case kShortInt:
      *limits = {"-128", "127"};
      return true;
    case kLongInt:
      *limits = {"-2,147,483,648", "2,147,483,647"};
      return true;
    default:
      return false;
  }
}

// The default serves byte and word. Types without limits never get here, because SetRangeBounds
// returns first when TypeLimits fails.
double TypeMin(uint8_t type) {
  switch (type) {
    case kInteger:
      return -32768;
    case kShortInt:
      return -128;
    case kLongInt:
      return -2147483648.0;
    default:
      return 0;
  }
}

double TypeMax(uint8_t type) {
  switch (type) {
    case kByte:
      return 255;
    case kWord:
      return 65535;
    case kInteger:
      return 32767;
    case kShortInt:
      return 127;
    default:
      return 2147483647.0;
  }
}

void SetBounds(Get& g, std::string_view low, std::string_view high) {
  g.range = true;
  g.low = std::string(low.substr(0, kMaxBound));
  g.high = std::string(high.substr(0, kMaxBound));
  // Numeric limits left by an earlier SetRangeBounds would otherwise stay paired with the new
  // texts.
  g.low_limit.reset();
  g.high_limit.reset();
}

// A number is never cut, since the remaining digits would read as another value: "1234" in width 3
// shows "***".
std::string FitNumber(std::string text, int width) {
  if (static_cast<int>(text.size()) > width) return std::string(width, '*');
  return text;
}

// Resizing also cuts: "abcdef" in width 4 becomes "abcd". For a string field, TextTail supplies
// the part cut off.
std::string PadTo(std::string text, int width) {
  text.resize(width, ' ');
  return text;
}

}  // namespace

bool IsNumberType(uint8_t type) {
  return type == kByte || type == kReal || type == kWord || type == kInteger || type == kShortInt ||
         type == kLongInt;
}

bool IsTextType(uint8_t type) {
  return type == kDate || type == kTime || type == kString || type == kReadOnly;
}

// One variable can suit several types: a uint8_t passes for a byte, a character and a logical
// field. A real field takes only a real variable, not an integer one.
bool VarFitsType(const Var& var, uint8_t type) {
  if (IsTextType(type)) return var.IsText();
  switch (type) {
    case kLogical:
      return var.IsBool();
    case kChar:
      return var.IsChar();
    case kReal:
      return var.IsReal();
    default:
      return var.IsWhole();
  }
}

// Dates ignore the requested width and times allow only 5 or 8, matching the lengths of their
// templates.
int FieldWidth(uint8_t type, int width, const Var& var) {
  switch (type) {
    case kDate:
      return base::CountrySettings().century ? 10 : 8;
    case kTime:
      return width == 5 ? 5 : 8;
    case kString:
    case kReadOnly:
      // An empty string leaves the width at 0, and the defaults below then make it 1.
      if (width == 0) width = static_cast<int>(var.GetText().size());
      break;
    default:
      break;
  }
  // Integer and long integer defaults leave room for the sign: "-32768" takes 6 and "-2147483648"
  // takes 11. A short integer gets 3, which holds "-99" but not "-128"; SetAutoRange narrows its
  // range to match.
  if (width == 0) {
    switch (type) {
      case kByte:
      case kShortInt:
        width = 3;
        break;
      case kWord:
        width = 5;
        break;
      case kInteger:
        width = 6;
        break;
      case kLongInt:
        width = 11;
        break;
      case kMemo:
        width = 4;
        break;
      default:
        width = 1;
        break;
    }
  }
  return std::clamp(width, 1, static_cast<int>(base::kMaxText));
}

// The bounds are the widest that both the type and the width can hold: a word of width 3 gets 0 to
// 999, an integer of width 5 gets -9999 to 32767. Widths not listed leave the field's range as it
// was.
void SetAutoRange(Get& g) {
  const int w = g.width;
  switch (g.type) {
    case kByte:
      if (w == 2) SetBounds(g, "0", "99");
      if (w >= 3) SetBounds(g, "0", "255");
      break;
    case kWord:
      if (w >= 2 && w <= 4) SetBounds(g, "0", std::string(w, '9'));
      if (w >= 5) SetBounds(g, "0", "65535");
      break;
    case kInteger:
      if (w == 5) SetBounds(g, "-9999", "32767");
      if (w >= 6) SetBounds(g, "-32768", "32767");
      break;
    case kShortInt:
      if (w == 3) SetBounds(g, "-99", "127");
      if (w >= 4) SetBounds(g, "-128", "127");
      break;
    case kLongInt:
      if (w == 10) SetBounds(g, "-999999999", "2147483647");
      if (w >= 11) SetBounds(g, "-2147483648", "2147483647");
      break;
    default:
      break;
  }
}

void SetRangeBounds(Get& g, std::string_view low, std::string_view high) {
  switch (g.type) {
    case kLogical:
    case kString:
    case kMemo:
    case kReadOnly:
    case kUndefined:
      return;
    default:
      break;
  }
  // The bounds are cut before they are checked, so the test below judges the shortened text.
  // Character, date, time and real fields stop after this step, having no limits in TypeLimits.
  SetBounds(g, low, high);
  Bounds limits;
  if (!TypeLimits(g.type, &limits)) return;
  // Each bound is tested against both ends of the type. For a byte, a low bound of "300" is beyond
  // 255 and becomes "0", and a high bound of "-5" becomes "255".
  auto beyond = [&](const std::string& bound) {
    double v = base::StrToReal(bound);
    return v < TypeMin(g.type) || v > TypeMax(g.type);
  };
  if (beyond(g.low)) {
    g.low = limits.low;
    // The number is kept beside the text, which for a long integer contains commas.
    g.low_limit = TypeMin(g.type);
  }
  if (beyond(g.high)) {
    g.high = limits.high;
    g.high_limit = TypeMax(g.type);
  }
}

std::string ShownText(const Get& g) {
  const int w = g.width;
  std::string text;
  switch (g.type) {
    case kLogical: {
      const Letters& letters = State().letters;
      return PadTo(
          std::string(1, g.var.GetNumber() != 0 ? letters.true_display : letters.false_display), w);
    }
    case kChar:
      return PadTo(std::string(1, static_cast<char>(static_cast<uint8_t>(g.var.GetNumber()))), w);
    case kReal:
      text = FitNumber(base::RealToStr(g.var.GetNumber(), w, g.option), w);
      break;
    case kByte:
    case kWord:
    case kInteger:
    case kShortInt:
    case kLongInt:
      text = FitNumber(base::IntToStr(static_cast<int32_t>(g.var.GetNumber()), w), w);
      break;
    default:
      text = PadTo(g.var.GetText(), w);
      // Literals go in after the padding, so they appear even where the value is short: an empty
      // string under "99/99" shows "  /  ".
      PutLiterals(g, text);
      return text;
  }
  // The shown text is tested, not the value, so 0.004 with two decimals counts as zero. Asterisks
  // are ruled out first to keep an overflow visible. Reading text[0] needs a width of at least 1,
  // which FieldWidth ensures.
  bool shows_zero = text[0] != '*' && base::StrToReal(text) == 0;
  if (g.zero_blank && shows_zero) return std::string(w, ' ');
  return text;
}

// Must be called before StoreText overwrites the variable. With width 5, "abcdefgh" gives "fgh",
// which StoreText appends to the edited five characters.
std::string TextTail(const Get& g) {
  if (g.type != kString) return {};
  std::string text = g.var.GetText();
  return static_cast<int>(text.size()) > g.width ? text.substr(g.width) : std::string();
}

void StoreText(const Get& g, const std::string& text, const std::string& tail) {
  switch (g.type) {
    case kLogical: {
      const Letters& letters = State().letters;
      char c = static_cast<char>(base::UpCaseChar(static_cast<uint8_t>(text[0])));
      // A letter in neither set leaves the variable unchanged; one in both stores true, because
      // that test comes last.
      if (letters.false_typed.find(c) != std::string::npos) g.var.SetNumber(0);
      if (letters.true_typed.find(c) != std::string::npos) g.var.SetNumber(1);
      return;
    }
    case kByte:
      g.var.SetNumber(std::clamp<int>(base::StrToInt(text), 0, 255));
      return;
    case kShortInt:
      g.var.SetNumber(std::clamp<int32_t>(base::StrToLong(text), -128, 127));
      return;
    case kChar:
      g.var.SetNumber(static_cast<uint8_t>(text[0]));
      return;
    case kInteger:
      g.var.SetNumber(base::StrToInt(text));
      return;
    case kWord:
      // The cast keeps the low 16 bits instead of limiting as byte and short integer do: a reading
      // of 65537 is stored as 1.
      g.var.SetNumber(static_cast<uint16_t>(base::StrToLong(text)));
      return;
    case kLongInt:
      g.var.SetNumber(base::StrToLong(text));
      return;
    case kReal:
      g.var.SetNumber(base::StrToReal(text));
      return;
    case kDate:
    case kTime:
    case kString: {
      std::string value = text + tail;
      // For a string a non-zero option means trimming; for a real the same field is passed to
      // RealToStr. Trimming follows the join, so spaces between the edited part and a tail
      // survive. With option 0 the padding is stored too.
      if (g.type == kString && g.option != 0) value = base::Trim(value);
      g.var.SetText(value);
      return;
    }
    // Memo and read-only fields store nothing.
    default:
      return;
  }
}

// Text that fits as typed can outgrow the field once its decimals are added: "1234" with width 6
// and two decimals becomes "1234.00", 7 characters, which ShownText would show as asterisks.
bool RealFits(const Get& g, const std::string& text) {
  if (g.type != kReal) return true;
  double value = base::StrToReal(text);
  return static_cast<int>(base::RealToStr(value, g.width, g.option).size()) <= g.width;
}

}  // namespace forms
