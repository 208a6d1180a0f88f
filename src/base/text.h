// Text helpers over code page 437 strings of at most 255 characters, and the national
// upper-casing. Number texts follow the country's decimal point; the C locale is never used.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace base {

constexpr size_t kMaxText = 255;

// Blanks (only ' ') removed from the end, the start, or both.
std::string RTrim(std::string_view s);
std::string_view RTrimView(std::string_view s);  // RTrim without the copy
std::string LTrim(std::string_view s);
std::string Trim(std::string_view s);
std::string Spaces(int n);
std::string Replicate(char c, int n);
// a-z to A-Z, every other byte as it is: for names and keywords (fields, aliases, options).
constexpr char UpperAsciiChar(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string UpperAscii(std::string_view s);
// The national upper-casing of the user's texts: ASCII and the accented letters of code page 437
// that have a capital there; Upper also writes the German sharp s as "SS" under language 5.
uint8_t UpCaseChar(uint8_t c);
std::string Upper(std::string_view s);
// Upper(s) appended to out, without Upper's cut at kMaxText (for keys built part by part).
void AppendUpper(std::string& out, std::string_view s);
int CountChar(char c, std::string_view s);
int NthPos(int n, char c, std::string_view s);  // 1-based position, 0 when absent
std::string IntToStr(int32_t n, int width);
std::string RealToStr(double x, int width, int decimals);
int16_t StrToInt(std::string_view s);
int32_t StrToLong(std::string_view s);
double StrToReal(std::string_view s);

}  // namespace base
