#include "layouts/keys.h"

#include "layouts/text.h"
#include "platform/keys.h"

namespace layouts {
namespace {

// The base letter, in lower case, of each Latin-1 and Latin Extended-A letter from U+00C0, 16 a
// line; '*' for a letter that folds to two (below), ' ' for a sign that is no letter.
constexpr char32_t kFoldFirst = 0x00C0;
constexpr std::string_view kFolds =
    "aaaaaa*ceeeeiiii"   // U+00C0
    "dnooooo ouuuuy**"   // U+00D0
    "aaaaaa*ceeeeiiii"   // U+00E0
    "dnooooo ouuuuy*y"   // U+00F0
    "aaaaaaccccccccdd"   // U+0100
    "ddeeeeeeeeeegggg"   // U+0110
    "gggghhhhiiiiiiii"   // U+0120
    "ii**jjkkklllllll"   // U+0130
    "lllnnnnnnnnnoooo"   // U+0140
    "oo**rrrrrrssssss"   // U+0150
    "ssttttttuuuuuuuu"   // U+0160
    "uuuuwwyyyzzzzzzs";  // U+0170
static_assert(kFolds.size() == 0x180 - kFoldFirst);

std::string_view TwoLetters(char32_t cp) {
  switch (cp) {
    case 0xC6:
    case 0xE6:
      return "ae";
    case 0xDE:
    case 0xFE:
      return "th";
    case 0xDF:
      return "ss";
    case 0x132:
    case 0x133:
      return "ij";
    default:
      return "oe";  // U+0152, U+0153
  }
}

// Marks, punctuation and signs outside ASCII, which a key leaves out like ASCII punctuation.
bool IsSign(char32_t cp) {
  return (cp >= 0x80 && cp < 0xC0) || (cp >= 0x0300 && cp < 0x0370) ||
         (cp >= 0x2000 && cp < 0x2070) || (cp >= 0x20A0 && cp < 0x20D0) ||
         (cp >= 0x2E00 && cp < 0x2E80) || (cp >= 0x3000 && cp < 0x3040) ||
         (cp >= 0xFE30 && cp < 0xFE50) || cp == 0xFEFF || cp == 0xFFFD;
}

void AppendFolded(std::string_view text, std::string& out) {
  for (size_t pos = 0; pos < text.size();) {
    char32_t cp = text::NextCodePoint(text, pos);
    if (cp < 0x80) {
      char c = text::Lower(static_cast<char>(cp));
      if (text::IsDigit(c) || (c >= 'a' && c <= 'z')) out += c;
    } else if (cp >= kFoldFirst && cp < kFoldFirst + kFolds.size()) {
      char base = kFolds[cp - kFoldFirst];
      if (base == '*') {
        out.append(TwoLetters(cp));
      } else if (base != ' ') {
        out += base;
      }
    } else if (!IsSign(cp)) {
      platform::AppendUtf8(out, cp);
    }
  }
}

}  // namespace

void AuthorTitleKey(std::string_view author, std::string_view title, std::string& out) {
  out.clear();
  AppendFolded(author, out);
  size_t author_end = out.size();
  out += '\x1F';  // so that the author's letters never run into the title's
  AppendFolded(title, out);
  if (author_end == 0 && out.size() == 1) out.clear();
}

std::string AuthorTitleKey(std::string_view author, std::string_view title) {
  std::string key;
  AuthorTitleKey(author, title, key);
  return key;
}

}  // namespace layouts
