/*
 * Checks ISBNs and converts between their two forms by working out the check digit anew. Key is
 * the entry for raw text: it normalises, returns a valid ISBN-13 as it is, and hands anything else
 * to To13, which gives an empty text for an invalid number.
 */
#include "layouts/isbn.h"

#include "layouts/text.h"

namespace layouts::isbn {
namespace {

// True for an empty text, so the callers test the length first.
bool AllDigits(std::string_view text) {
  for (char c : text) {
    if (!text::IsDigit(c)) return false;
  }
  return true;
}

}  // namespace

std::string Normalise(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '-' || text::IsBlank(c)) continue;
    out += c == 'x' ? 'X' : c;
  }
  return out;
}

char CheckDigit10(std::string_view first_nine) {
  if (first_nine.size() != 9 || !AllDigits(first_nine)) return '\0';
  int sum = 0;
  for (int i = 0; i < 9; ++i) sum += (10 - i) * (first_nine[i] - '0');
  // The outer modulo turns 11 into 0 when the sum divides evenly. For 043902348 the sum is 173,
  // the remainder 8 and the check digit 3.
  int check = (11 - sum % 11) % 11;
  return check == 10 ? 'X' : static_cast<char>('0' + check);
}

char CheckDigit13(std::string_view first_twelve) {
  if (first_twelve.size() != 12 || !AllDigits(first_twelve)) return '\0';
  int sum = 0;
  for (int i = 0; i < 12; ++i) sum += (i % 2 == 0 ? 1 : 3) * (first_twelve[i] - '0');
  // For 978043902348 the sum is 99, which gives 1; a sum ending in 0 gives 0 through the outer
  // modulo.
  return static_cast<char>('0' + (10 - sum % 10) % 10);
}

bool IsValid10(std::string_view isbn) {
  return isbn.size() == 10 && CheckDigit10(isbn.substr(0, 9)) == isbn[9];
}

bool IsValid13(std::string_view isbn) {
  return isbn.size() == 13 && (isbn.substr(0, 3) == "978" || isbn.substr(0, 3) == "979") &&
         CheckDigit13(isbn.substr(0, 12)) == isbn[12];
}

std::string To13(std::string_view isbn10) {
  if (!IsValid10(isbn10)) return {};
  std::string isbn13 = "978";
  isbn13.append(isbn10.substr(0, 9));
  return isbn13 + CheckDigit13(isbn13);
}

std::string To10(std::string_view isbn13) {
  if (!IsValid13(isbn13) || isbn13.substr(0, 3) != "978") return {};
  std::string isbn10(isbn13.substr(3, 9));
  return isbn10 + CheckDigit10(isbn10);
}

std::string Key(std::string_view text) {
  std::string isbn = Normalise(text);
  if (IsValid13(isbn)) return isbn;
  return To13(isbn);
}

}  // namespace layouts::isbn
