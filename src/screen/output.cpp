// Cell output: Say, ClearEol and Shade relative to the console's output window, and the absolute
// writes the boxes, menus and dialogs use. The buffer is linear (text past column 80 continues on
// the next row), and every write is clipped to it.
#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/terminal.h"
#include "screen/screen.h"
#include "screen/state.h"

namespace screen {

using internal::Offset;
using internal::S;

namespace {

// Writes cells from a linear offset, dropping those outside the buffer.
void WriteLinear(int offset, std::vector<platform::Cell> cells) {
  int first = 0;
  if (offset < 0) first = -offset;
  int last = static_cast<int>(cells.size());
  if (offset + last > platform::kScreenCells) last = platform::kScreenCells - offset;
  if (first >= last) return;
  platform::WriteCells(offset + first, cells.data() + first, last - first);
}

// Absolute 1-based position of a window-relative one.
void ToAbsolute(int& col, int& row) {
  platform::console::Rect win = platform::console::WindowRect();
  col += win.x1 - 1;
  row += win.y1 - 1;
}

void ShadeLinear(int offset, int count, uint8_t attr) {
  if (offset < 0) {
    count += offset;
    offset = 0;
  }
  if (offset + count > platform::kScreenCells) count = platform::kScreenCells - offset;
  if (count <= 0) return;
  std::vector<platform::Cell> cells(count);
  platform::ReadCells(offset, cells.data(), count);
  for (platform::Cell& cell : cells) cell.attr = attr;
  platform::WriteCells(offset, cells.data(), count);
}

}  // namespace

void Say(int col, int row, std::string_view text) {
  ConvertCoords(col, row);
  if (row == 0) row = 1;
  int abs_col = col;
  int abs_row = row;
  ToAbsolute(abs_col, abs_row);
  std::vector<platform::Cell> cells;
  cells.reserve(text.size());
  for (char c : text) cells.push_back({static_cast<uint8_t>(c), S().colors.say});
  WriteLinear(Offset(abs_col, abs_row), std::move(cells));
  GotoXY(abs_col + static_cast<int>(text.size()), abs_row);
}

void ClearEol(int col, int row) {
  ConvertCoords(col, row);
  int abs_col = col;
  int abs_row = row;
  ToAbsolute(abs_col, abs_row);
  int count = platform::console::WindowRect().x2 - abs_col + 1;
  if (count > 0) {
    std::vector<platform::Cell> cells(count, platform::Cell{' ', S().colors.say});
    WriteLinear(Offset(abs_col, abs_row), std::move(cells));
  }
  GotoXY(abs_col, abs_row);
}

void Shade(int col, int row, int count, int fg, int bg) {
  ConvertCoords(col, row);
  ToAbsolute(col, row);
  ShadeLinear(Offset(col, row), count, static_cast<uint8_t>(fg + 16 * bg));
}

void WriteAt(int col, int row, std::string_view text, uint8_t attr) {
  if (row < 1 || row > ScreenRows()) return;
  int first = std::max(col, 1);
  int last = std::min(col + static_cast<int>(text.size()) - 1, platform::kScreenCols);
  if (first > last) return;
  std::vector<platform::Cell> cells;
  for (int c = first; c <= last; ++c) cells.push_back({static_cast<uint8_t>(text[c - col]), attr});
  platform::WriteCells(Offset(first, row), cells.data(), static_cast<int>(cells.size()));
}

void ShadeAt(int col, int row, int count, uint8_t attr) {
  if (row < 1 || row > ScreenRows()) return;
  int first = std::max(col, 1);
  int last = std::min(col + count - 1, platform::kScreenCols);
  if (first > last) return;
  ShadeLinear(Offset(first, row), last - first + 1, attr);
}

// ---- Cursor position ----

void GotoXY(int col, int row) {
  platform::SetCursorPos(col - 1, row - 1);
}

int WhereX() {
  return platform::CursorCol() + 1;
}

int WhereY() {
  return platform::CursorRow() + 1;
}

}  // namespace screen
