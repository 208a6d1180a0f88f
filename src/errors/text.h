// Text helpers over code page 437 strings of at most 255 characters, and the national
// upper-casing. Number texts follow the country's decimal point; the C locale is never used.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace errors {

constexpr size_t kMaxText = 255;

std::string RTrim(std::string_view s);
std::string LTrim(std::string_view s);
std::string Spaces(int n);
std::string Replicate(char c, int n);
uint8_t UpCaseChar(uint8_t c);
std::string Upper(std::string_view s);
int CountChar(char c, std::string_view s);
int NthPos(int n, char c, std::string_view s);  // 1-based position, 0 when absent
std::string IntToStr(int32_t n, int width);
std::string RealToStr(double x, int width, int decimals);
int16_t StrToInt(std::string_view s);
int32_t StrToLong(std::string_view s);
double StrToReal(std::string_view s);

}  // namespace errors
