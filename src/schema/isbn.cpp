// The catalogue's ISBN rules, on the one implementation of the check digits and conversions
// (layouts/isbn.h): the check on the book form takes any ten or thirteen characters of the
// right shape, and the duplicate key keeps a number that is no ISBN as typed.
#include "schema/isbn.h"

#include "base/text.h"
#include "layouts/isbn.h"

namespace schema {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::string NormaliseIsbn(std::string_view text) {
  return layouts::isbn::Normalise(text);
}

std::optional<char> ExpectedCheckDigit(std::string_view text) {
  const std::string n = NormaliseIsbn(text);
  char check = '\0';
  if (n.size() == 10 && (IsDigit(n.back()) || n.back() == 'X')) {
    check = layouts::isbn::CheckDigit10(n.substr(0, 9));
  } else if (n.size() == 13 && IsDigit(n.back())) {
    check = layouts::isbn::CheckDigit13(n.substr(0, 12));
  }
  if (check == '\0') return std::nullopt;
  return check;
}

bool ValidIsbn(std::string_view text) {
  const std::optional<char> check = ExpectedCheckDigit(text);
  return check && NormaliseIsbn(text).back() == *check;
}

std::string Isbn10To13(std::string_view text) {
  return layouts::isbn::To13(NormaliseIsbn(text));
}

std::string Isbn13To10(std::string_view text) {
  return layouts::isbn::To10(NormaliseIsbn(text));
}

std::string IsbnKey(std::string_view text) {
  std::string n = NormaliseIsbn(text);
  std::string converted = layouts::isbn::To13(n);
  return converted.empty() ? n : converted;
}

bool IsIsbnLabel(std::string_view label) {
  return base::UpperAscii(base::Trim(label)) == "ISBN";
}

}  // namespace schema
