// Values of fields: the type's default width, its automatic range and the bounds SetRange may
// set, the text shown for a variable's value and the value stored from a field's text.
//
// Shown text: a number right-aligned in the width (asterisks when it does not fit; spaces for a
// zero under the function "Z"), a logical as the country's display letter, a text as its
// characters padded with spaces and the template's literals in their places.
// Stored value: by type as the conversions of errors/text.h read the text, limited to the type.
#pragma once

#include <string>
#include <string_view>

#include "forms/get.h"

namespace forms {

bool IsNumberType(uint8_t type);  // byte, real, word, integer, short and long integer
bool IsTextType(uint8_t type);    // date, time, string and read-only text
// True when the variable can hold a value of the field type.
bool VarFitsType(const Var& var, uint8_t type);

int FieldWidth(uint8_t type, int width, const Var& var);
// The range SayGet gives a numeric field from its type and width.
void SetAutoRange(Get& g);
// SetRange's bounds, each cut to 14 characters, those beyond the type's reach replaced.
void SetRangeBounds(Get& g, std::string_view low, std::string_view high);

// The field text for the variable's value, exactly `width` characters.
std::string ShownText(const Get& g);
// A string variable's characters beyond the field's width, which the field does not edit.
std::string TextTail(const Get& g);
// Stores the field's text (and the untouched tail of a string) into the variable.
void StoreText(const Get& g, const std::string& text, const std::string& tail);
// False when a real field's text reads as a value too wide for the field with its decimals.
bool RealFits(const Get& g, const std::string& text);

}  // namespace forms
