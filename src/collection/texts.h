// The figures as text in the country's number format: whole numbers with its thousands separator
// between groups of three digits ("1,000,000", under COUNTRY=049 "1.000.000"), amounts with two
// decimals after its decimal point ("1,234.56", "1.234,56"); and amounts as a CSV file holds them
// ("1234.56": a decimal point, no separators, in any country).
//
// Invariants: no text is ever cut or filled with "*": an amount too long for the width asked for
// is written with an exponent ("1.70E+38") and only that form may be longer than the width.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace collection {

std::string CountText(int64_t n);
std::string AmountText(double amount);
// symbol + AmountText(amount) when that fits in width characters; otherwise symbol and the amount
// with three significant digits and an exponent ("$1.70E+38"; under COUNTRY=049 "$1,70E+38").
std::string FitAmount(std::string_view symbol, double amount, int width);
std::string CsvAmount(double amount);

}  // namespace collection
