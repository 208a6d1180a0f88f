// Value conversions between the file record's text and the record buffer's in-memory forms:
// dates in the seven national formats with and without the century, numbers as right-aligned
// decimal text, logicals. Numbers in the file always use "." as decimal point.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace table {

// A number right-aligned in width with decimals places; longer than width when it does not
// fit (the caller decides whether to fill with "*").
std::string FormatReal(double value, int width, int decimals);
std::string FormatInteger(int64_t value, int width);

// Leading blanks removed, the rest must be entirely a number; otherwise 0.
double ParseReal(std::string_view text);
int32_t ParseInteger(std::string_view text);

// The date text of the current format for 8 file characters YYYYMMDD (blanks: empty pattern).
std::string DateFromFile(std::string_view yyyymmdd);
// The 8 file characters for a date text of the current format, written to out.
void DateToFile(std::string_view text, char out[8]);
// The empty date pattern of the current format and century setting.
std::string EmptyDate();

}  // namespace table
