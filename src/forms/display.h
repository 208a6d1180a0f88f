// Drawing fields: a field's text written from its get column in one attribute, continuing on
// the next rows past column 80 as the linear screen buffer does, and the cursor placed on a
// position of a field the same way. Coordinates are absolute and 1-based.
#pragma once

#include <cstdint>
#include <string_view>

#include "forms/get.h"

namespace forms {

// Writes text from (col, row), wrapping past column 80; cells outside the screen are dropped.
void WriteWrapped(int col, int row, std::string_view text, uint8_t attr);
// The field's text in the given attribute, exactly width characters.
void DrawField(const Get& g, std::string_view text, uint8_t attr);
// The screen cursor on position pos (1-based) of the field.
void PlaceCursor(const Get& g, int pos);

}  // namespace forms
