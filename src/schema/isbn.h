// International Standard Book Numbers as the catalogue reads them from the ISBN field: their
// written forms normalised, their check digits, the two lengths converted into each other, and
// the key under which the ISBN-10 and the ISBN-13 of one book are the same.
//
//   ISBN-10  nine digits and a check digit 0-9 or X: the sum of digit i (from 1) times 11 - i,
//            check digit included (X counting 10), is a multiple of 11
//   ISBN-13  twelve digits and a check digit: the digits weighted 1, 3, 1, 3, ... sum to a
//            multiple of 10
//
// An ISBN-10 is the ISBN-13 "978" + its first nine digits with the check digit made anew; the
// "979" numbers have no ISBN-10 and are never shortened.
//
// Every function takes the text as it is typed or stored: hyphens and blanks are left out first
// and a lower-case x counts as X. A text "has the shape" of an ISBN when what is left is nine
// digits and a digit or X, or thirteen digits; only such texts have a check digit to test.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace schema {

// The text without its hyphens and blanks, x upper-cased.
std::string NormaliseIsbn(std::string_view text);

// The check digit ('0'-'9', or 'X' for an ISBN-10) that a text of either shape should end in;
// nothing for a text of neither shape.
std::optional<char> ExpectedCheckDigit(std::string_view text);

// True for a text of either shape whose check digit is right.
bool ValidIsbn(std::string_view text);

// The 13 digits of a valid ISBN-10; empty for any other text.
std::string Isbn10To13(std::string_view text);
// The ISBN-10 of a valid ISBN-13 that starts with 978; empty for any other text (979 too).
std::string Isbn13To10(std::string_view text);

// The key by which two ISBN fields hold the same number: a valid ISBN-10 as its ISBN-13, any
// other text as NormaliseIsbn gives it (so a mistyped number matches only itself). Empty for a
// text of nothing but hyphens and blanks.
std::string IsbnKey(std::string_view text);

// True when a definable field's label names the ISBN field: "ISBN" in any letter case, blanks at
// either end left out (as the book screen shows the label).
bool IsIsbnLabel(std::string_view label);

}  // namespace schema
