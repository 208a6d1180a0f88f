// Small text helpers the layouts share: ASCII letter case and blanks, and UTF-8 code points.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace layouts::text {

inline bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
inline bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
inline char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
inline char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string_view Trim(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool ContainsNoCase(std::string_view text, std::string_view part);

// The code point at pos, which moves past it; U+FFFD for a malformed sequence (one byte taken).
char32_t NextCodePoint(std::string_view text, size_t& pos);
// Code points in a UTF-8 text.
size_t Length(std::string_view text);

}  // namespace layouts::text
