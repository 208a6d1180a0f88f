// The picture language: the fixed templates of dates, times and reals, PICTURE's parsing of a
// function letter and template, and the check a typed character passes at a field position.
//
// Template placeholders (every other character is a literal, shown and stored in its place):
//   9  digits and space                 #  digits, space, "-" and the decimal separator
//   A  letters, upper-cased             a  letters (A-Z, a-z, CP437 128-154 and 160-167)
//   L  the country's logical letters    Y  the two display letters, upper-cased
//   !  anything, upper-cased            X, x  anything
// Function letters after "@": ! E K M R Z act (E, K and Z only in upper case); any other letter
// only builds the template, repeated over the field's width.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "forms/get.h"

namespace forms {

// The date template of the current date order and century ("99/99/9999" under code 0).
std::string DateTemplate();
// "99:99" for a width of 5, else "99:99:99".
std::string TimeTemplate(int width);
// "#" over the width.
std::string RealTemplate(int width);

// Applies a picture to a declared field (the rules of PICTURE); returns true when the field
// must be redrawn because zero values now show blank.
bool ApplyPicture(Get& g, std::string_view picture);

bool IsPlaceholder(char c);
// True when the template position is a literal (never in a multiple-choice field).
bool IsLiteralAt(const Get& g, int pos);
// The text with every literal position overwritten by its template character.
void PutLiterals(const Get& g, std::string& text);
// The first position that is not a literal at or after pos (pos itself when none follows).
int SkipLiteralsForward(const Get& g, int pos);

// A letter of the placeholders "A" and "a".
bool IsLetter(uint8_t c);
// A letter a logical field takes: a true or false letter of the country, either case.
bool IsLogicalLetter(uint8_t c);

// The character to place when c is typed at pos, or -1 when the field refuses it.
int AcceptChar(const Get& g, int pos, uint8_t c);

}  // namespace forms
