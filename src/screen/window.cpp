// The window stack: saved screen rectangles, restored last in, first out.
#include "screen/window.h"

#include <algorithm>
#include <new>
#include <vector>

#include "errors/codes.h"
#include "errors/errors.h"
#include "platform/console.h"
#include "platform/terminal.h"
#include "screen/screen.h"
#include "screen/state.h"

namespace screen {

using internal::Offset;
using internal::S;
using internal::SavedWindow;

namespace {

// The rectangle to save, clipped to the screen; 255 anywhere means the output window.
SavedWindow Resolve(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
  SavedWindow w{left, top, right, bottom, {}};
  // A single 255 discards the other three values as well.
  if (left == 255 || top == 255 || right == 255 || bottom == 255) {
    platform::console::Rect win = platform::console::WindowRect();
    w = {win.x1, win.y1, win.x2, win.y2, {}};
  }
  // A rectangle wholly off the screen ends up with its edges crossed: columns 90 to 95 become 90
  // to 80.
  w.left = std::max(w.left, 1);
  w.top = std::max(w.top, 1);
  w.right = std::min(w.right, platform::kScreenCols);
  w.bottom = std::min(w.bottom, ScreenRows());
  return w;
}

// Crossed edges count as 0 cells, so such a window is stacked empty and PopWindow writes nothing
// for it.
int RowLength(const SavedWindow& w) {
  return std::max(w.right - w.left + 1, 0);
}

int RowCount(const SavedWindow& w) {
  return std::max(w.bottom - w.top + 1, 0);
}

}  // namespace

void PushWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
  errors::ClearError();
  try {
    // Room for the entry is taken first, so the push_back at the end cannot run out of memory
    // after the cells have been read. Either failure leaves the stack as it was.
    S().windows.reserve(S().windows.size() + 1);
  } catch (const std::bad_alloc&) {
    errors::SetError(errors::code::kOutOfMemory, "Insufficient Memory [PushWindow]");
    return;
  }
  SavedWindow w = Resolve(left, top, right, bottom);
  int length = RowLength(w);
  int rows = RowCount(w);
  try {
    w.cells.resize(static_cast<size_t>(length) * rows);
  } catch (const std::bad_alloc&) {
    errors::SetError(errors::code::kOutOfMemory, "Insufficient Memory to Push Window [PushWindow]");
    return;
  }
  // The length test keeps the loop from indexing an empty cell vector.
  for (int i = 0; i < rows && length > 0; ++i) {
    platform::ReadCells(Offset(w.left, w.top + i), &w.cells[static_cast<size_t>(i) * length],
                        length);
  }
  S().windows.push_back(std::move(w));
}

void PopWindow() {
  errors::ClearError();
  if (S().windows.empty()) {
    errors::SetError(errors::code::kInvalidPointer, "Empty Window Stack [PopWindow]");
    return;
  }
  // This refers to the entry inside the stack, so pop_back has to wait until the last row is
  // written.
  const SavedWindow& w = S().windows.back();
  int length = RowLength(w);
  for (int i = 0; i < RowCount(w) && length > 0; ++i) {
    platform::WriteCells(Offset(w.left, w.top + i), &w.cells[static_cast<size_t>(i) * length],
                         length);
  }
  S().windows.pop_back();
}

int WindowStackDepth() {
  return static_cast<int>(S().windows.size());
}

// Two bytes are counted per cell, character and attribute: a window of 10 by 3 gives 60. An empty
// stack gives 0.
int TopWindowSavedSize() {
  if (S().windows.empty()) return 0;
  return static_cast<int>(S().windows.back().cells.size() * 2);
}

}  // namespace screen
