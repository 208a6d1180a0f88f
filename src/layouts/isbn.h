// International Standard Book Numbers: their check digits, the two forms of one number, and the
// key that makes both forms of one book the same.
//
// An ISBN-10 is nine digits and a check digit (0-9 or X, weights 10 down to 2, modulo 11); an
// ISBN-13 is twelve digits and a check digit (weights 1 and 3 alternating, modulo 10) and starts
// with 978 or 979. Every ISBN-10 has an ISBN-13 (978 before its first nine digits); only a 978
// ISBN-13 has an ISBN-10. Functions that take a number take it normalised unless they say
// otherwise.
#pragma once

#include <string>
#include <string_view>

namespace layouts::isbn {

// The text without hyphens and blanks, a lower-case x as X.
std::string Normalise(std::string_view text);

// Whether a normalised text is an ISBN-10 / ISBN-13 with its right check digit.
bool IsValid10(std::string_view isbn);
bool IsValid13(std::string_view isbn);

// The check digit ('0'-'9', or 'X' for ten) of the first nine digits of an ISBN-10, or of the
// first twelve of an ISBN-13; '\0' when the text is not that many digits.
char CheckDigit10(std::string_view first_nine);
char CheckDigit13(std::string_view first_twelve);

// The ISBN-13 of a valid ISBN-10, the ISBN-10 of a valid 978 ISBN-13; empty otherwise.
std::string To13(std::string_view isbn10);
std::string To10(std::string_view isbn13);

// The key of a text holding an ISBN (not yet normalised) for telling whether two books are one:
// the ISBN-13 of a valid ISBN in either form; empty for a text that is not a valid ISBN, which
// matches nothing (a definable field may hold something else).
std::string Key(std::string_view text);

}  // namespace layouts::isbn
