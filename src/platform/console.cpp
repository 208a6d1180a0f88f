// Console output over the cell buffer. The terminal's cursor is the console's cursor: positions
// are kept there (relative to the window only here), so code that moves the cursor directly and
// code that writes through the console agree on where it is.
#include "platform/console.h"

#include <algorithm>
#include <vector>

#include "platform/terminal.h"

namespace platform::console {
namespace {

constexpr int kBellHz = 800;
constexpr int kBellMs = 100;

struct ConsoleState {
  Rect window;
  uint8_t attr = 0x07;
};
ConsoleState state;

int Width() {
  return state.window.x2 - state.window.x1 + 1;
}
int Height() {
  return state.window.y2 - state.window.y1 + 1;
}

// Absolute 0-based cell offset of a window position.
int OffsetOf(int x, int y) {
  return (state.window.y1 + y - 2) * kScreenCols + (state.window.x1 + x - 2);
}

void Place(int x, int y) {
  SetCursorPos(state.window.x1 + x - 2, state.window.y1 + y - 2);
}

// The cursor's window position, moved into the window when it lies outside.
void CursorInWindow(int* x, int* y) {
  *x = std::clamp(WhereX(), 1, Width());
  *y = std::clamp(WhereY(), 1, Height());
}

void FillRow(int y, int from_x) {
  if (from_x > Width()) return;
  std::vector<Cell> blank(Width() - from_x + 1, Cell{' ', state.attr});
  WriteCells(OffsetOf(from_x, y), blank.data(), static_cast<int>(blank.size()));
}

void ScrollUp() {
  std::vector<Cell> row(Width());
  for (int y = 1; y < Height(); ++y) {
    ReadCells(OffsetOf(1, y + 1), row.data(), Width());
    WriteCells(OffsetOf(1, y), row.data(), Width());
  }
  FillRow(Height(), 1);
}

void LineFeed(int* y) {
  if (*y < Height()) {
    ++*y;
    return;
  }
  ScrollUp();
}

}  // namespace

void Window(int x1, int y1, int x2, int y2) {
  if (x1 < 1 || y1 < 1 || x2 > kScreenCols || y2 > kScreenRows || x1 > x2 || y1 > y2) return;
  state.window = Rect{x1, y1, x2, y2};
  Place(1, 1);
}

Rect WindowRect() {
  return state.window;
}

void SetTextAttr(uint8_t attr) {
  state.attr = attr;
}
uint8_t TextAttr() {
  return state.attr;
}

void GotoXY(int x, int y) {
  if (x < 1 || y < 1 || x > Width() || y > Height()) return;
  Place(x, y);
}

int WhereX() {
  return CursorCol() + 2 - state.window.x1;
}
int WhereY() {
  return CursorRow() + 2 - state.window.y1;
}

void ClrScr() {
  for (int y = 1; y <= Height(); ++y) FillRow(y, 1);
  Place(1, 1);
}

void ClrEol() {
  int x, y;
  CursorInWindow(&x, &y);
  FillRow(y, x);
}

void Write(std::string_view text) {
  int x, y;
  CursorInWindow(&x, &y);
  std::vector<Cell> run;  // characters waiting to be written on row y from run_x
  int run_x = x;
  auto flush_run = [&] {
    if (!run.empty()) WriteCells(OffsetOf(run_x, y), run.data(), static_cast<int>(run.size()));
    run.clear();
  };
  for (char ch : text) {
    auto c = static_cast<uint8_t>(ch);
    if (c == 7) {
      Tone(kBellHz, kBellMs);
    } else if (c == 8 || c == 10 || c == 13) {
      flush_run();
      if (c == 8 && x > 1) --x;
      if (c == 10) LineFeed(&y);
      if (c == 13) x = 1;
    } else {
      if (run.empty()) run_x = x;
      run.push_back(Cell{c, state.attr});
      if (++x > Width()) {
        flush_run();
        x = 1;
        LineFeed(&y);
      }
    }
  }
  flush_run();
  Place(x, y);
}

void WriteLn(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void Reset() {
  state = ConsoleState{};
  Place(1, 1);
}

}  // namespace platform::console
