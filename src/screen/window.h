// The window stack: PushWindow saves the cells (characters and attributes) of a screen rectangle
// before a pop-up draws over it, PopWindow puts the most recently saved rectangle back exactly.
//
// Rectangles are absolute and 1-based; a 255 in any coordinate means the console's current output
// window. Parts of a rectangle beyond the screen are clipped, so nothing outside the screen buffer
// is read or written. Neither operation touches the cursor, the colours, the output window or the
// coordinate convention. Errors: 217 "Insufficient Memory [PushWindow]" and "Insufficient Memory to
// Push Window [PushWindow]" (nothing pushed), 218 "Empty Window Stack [PopWindow]" (nothing
// changes).
#pragma once

#include <cstdint>

namespace screen {

void PushWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom);
void PopWindow();
int WindowStackDepth();
// Bytes held for the top window's cells (two per cell), 0 when the stack is empty.
int TopWindowSavedSize();

}  // namespace screen
