// Turning a record into its stored key: the key maker, then the Soundex code or the complement.
#include "base/text.h"
#include "errors/errors.h"
#include "index/engine.h"

namespace indexes {
namespace {

// The Soundex digit of an upper-case letter A-Z.
char SoundexDigit(char c) {
  // Indexed by distance from 'A', so callers test IsLetter first. Vowels, H, W and Y map to '0',
  // which Soundex never stores.
  static constexpr char kDigits[] = "01230120022455012623010202";
  return kDigits[c - 'A'];
}

bool IsLetter(char c) {
  return c >= 'A' && c <= 'Z';
}

}  // namespace

// The first character is kept as it is, and up to three digits follow, padded with zeros: "Robert"
// gives R163. Empty text gives "0000".
std::string Soundex(std::string_view text) {
  std::string upper = base::Upper(text);
  std::string code = "0000";
  if (upper.empty()) return code;
  code[0] = upper[0];
  char last = IsLetter(upper[0]) ? SoundexDigit(upper[0]) : '0';
  size_t filled = 1;
  for (size_t i = 1; i < upper.size() && filled < code.size(); ++i) {
    if (!IsLetter(upper[i])) continue;
    char digit = SoundexDigit(upper[i]);
    if (digit == last) continue;
    if (digit != '0') code[filled++] = digit;
    // A '0' letter also resets last, so equal digits on either side of a vowel, H or W are both
    // stored, while adjacent ones merge.
    last = digit;
  }
  return code;
}

std::string StoredForm(bool soundex, bool descending, std::string text) {
  if (soundex) return Soundex(text);
  if (descending) {
    // Complementing each byte makes ascending byte order run backwards: 'A' (65) becomes 190 and
    // 'B' becomes 189, so B sorts first.
    for (char& c : text) c = static_cast<char>(255 - static_cast<uint8_t>(c));
  }
  return text;
}

std::string TransformKey(const Descriptor& d, std::string_view text) {
  return StoredForm(d.soundex, d.descending, std::string(text));
}

std::string MakeKey(const Descriptor& d) {
  return StoredForm(d.soundex, d.descending, d.key_maker());
}

std::string KeyLengthMessage(int expected, std::string_view key, std::string_view name,
                             std::string_view suffix) {
  return "Incorrect key length returned by user defined key maker.\r\nExpected Length= " +
         base::IntToStr(expected, 3) + "\r\nKey= [" + std::string(key) + "] " + std::string(name) +
         std::string(suffix);
}

std::string CheckedKey(const Descriptor& d, std::string_view suffix) {
  std::string key = MakeKey(d);
  // The length is that of the stored form, so a Soundex index passes only with a key_len of 4.
  if (static_cast<int>(key.size()) != d.key_len) {
    Fail(code::kInvalidSize, KeyLengthMessage(d.key_len, key, d.name, suffix));
  }
  return key;
}

}  // namespace indexes
