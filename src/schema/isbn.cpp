// ISBN normalisation, check digits and conversion between the two lengths.
#include "schema/isbn.h"

#include <algorithm>

#include "base/text.h"

namespace schema {
namespace {

constexpr size_t kShort = 10;
constexpr size_t kLong = 13;
constexpr std::string_view kBookland = "978";

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), IsDigit);
}

bool ShortShape(std::string_view n) {
  return n.size() == kShort && AllDigits(n.substr(0, kShort - 1)) &&
         (IsDigit(n.back()) || n.back() == 'X');
}

bool LongShape(std::string_view n) {
  return n.size() == kLong && AllDigits(n);
}

// The check digit of an ISBN-10 from its first nine digits.
char ShortCheck(std::string_view n) {
  int sum = 0;
  for (size_t i = 0; i < kShort - 1; ++i) sum += (n[i] - '0') * static_cast<int>(kShort - i);
  int check = (11 - sum % 11) % 11;
  return check == 10 ? 'X' : static_cast<char>('0' + check);
}

// The check digit of an ISBN-13 from its first twelve digits.
char LongCheck(std::string_view n) {
  int sum = 0;
  for (size_t i = 0; i < kLong - 1; ++i) sum += (n[i] - '0') * (i % 2 == 0 ? 1 : 3);
  return static_cast<char>('0' + (10 - sum % 10) % 10);
}

// The same three on a normalised text.
std::optional<char> CheckOf(std::string_view n) {
  if (ShortShape(n)) return ShortCheck(n);
  if (LongShape(n)) return LongCheck(n);
  return std::nullopt;
}

bool Valid(std::string_view n) {
  const std::optional<char> check = CheckOf(n);
  return check && n.back() == *check;
}

std::string ShortToLong(std::string_view n) {
  if (!ShortShape(n) || !Valid(n)) return {};
  std::string out = std::string(kBookland) + std::string(n.substr(0, kShort - 1));
  out += LongCheck(out);
  return out;
}

}  // namespace

std::string NormaliseIsbn(std::string_view text) {
  std::string n;
  n.reserve(text.size());
  for (char c : text) {
    if (c == '-' || c == ' ') continue;
    n += c == 'x' ? 'X' : c;
  }
  return n;
}

std::optional<char> ExpectedCheckDigit(std::string_view text) {
  return CheckOf(NormaliseIsbn(text));
}

bool ValidIsbn(std::string_view text) {
  return Valid(NormaliseIsbn(text));
}

std::string Isbn10To13(std::string_view text) {
  return ShortToLong(NormaliseIsbn(text));
}

std::string Isbn13To10(std::string_view text) {
  const std::string n = NormaliseIsbn(text);
  if (!LongShape(n) || !Valid(n) || n.compare(0, kBookland.size(), kBookland) != 0) return {};
  std::string out = n.substr(kBookland.size(), kShort - 1);
  out += ShortCheck(out);
  return out;
}

std::string IsbnKey(std::string_view text) {
  std::string n = NormaliseIsbn(text);
  std::string converted = ShortToLong(n);
  return converted.empty() ? n : converted;
}

bool IsIsbnLabel(std::string_view label) {
  return base::UpperAscii(base::Trim(label)) == "ISBN";
}

}  // namespace schema
