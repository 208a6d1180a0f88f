// Field drawing and cursor placement over the linear screen buffer.
#include "forms/display.h"

#include <string>
#include <vector>

#include "platform/terminal.h"
#include "screen/screen.h"

namespace forms {

void WriteWrapped(int col, int row, std::string_view text, uint8_t attr) {
  int offset = (row - 1) * platform::kScreenCols + (col - 1);
  std::vector<platform::Cell> cells;
  cells.reserve(text.size());
  for (char c : text) cells.push_back({static_cast<uint8_t>(c), attr});
  // A negative offset lies before the buffer's first cell, so that many leading cells are skipped:
  // column 79 of row 0 gives -2 and drops two.
  int skip = offset < 0 ? -offset : 0;
  if (skip >= static_cast<int>(cells.size())) return;
  platform::WriteCells(offset + skip, cells.data() + skip, static_cast<int>(cells.size()) - skip);
}

void DrawField(const Get& g, std::string_view text, uint8_t attr) {
  std::string shown(text.substr(0, g.width));
  // Padding with spaces overwrites what a longer earlier text left in the field.
  shown.resize(g.width, ' ');
  WriteWrapped(g.get_col, g.row, shown, attr);
}

void PlaceCursor(const Get& g, int pos) {
  // Zero-based cell counted from the row's start: column 79, position 4 gives 81, so column 2 one
  // row down.
  int linear = (g.get_col - 1) + (pos - 1);
  screen::GotoXY(linear % platform::kScreenCols + 1, g.row + linear / platform::kScreenCols);
}

}  // namespace forms
