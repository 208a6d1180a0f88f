// The activity indicator: one screen cell that turns on every record read or write.
#include <algorithm>

#include "platform/terminal.h"
#include "table/workarea.h"

namespace table {

namespace {

// Right-, down-, left- and up-pointing triangles of code page 437.
constexpr uint8_t kSpinner[4] = {16, 31, 17, 30};

void PutIndicator(uint8_t ch) {
  State& s = S();
  platform::Cell cell = platform::GetCell(s.activity_col - 1, s.activity_row - 1);
  cell.ch = ch;
  platform::PutCell(s.activity_col - 1, s.activity_row - 1, cell);
}

}  // namespace

void ShowActivity() {
  S().activity_on = true;
}

void ActivityAt(int col, int row) {
  State& s = S();
  if (s.zero_based_coords) {
    int given_row = col;
    col = row + 1;
    row = given_row + 1;
  }
  if (s.activity_on) PutIndicator(' ');
  s.activity_col = std::clamp(col, 1, platform::kScreenCols);
  s.activity_row = std::clamp(row, 1, platform::kScreenRows);
  if (s.activity_on) PutIndicator(kSpinner[0]);
}

void ActivityTick() {
  State& s = S();
  if (!s.activity_on) return;
  s.activity_counter = (s.activity_counter + 1) % 4;
  PutIndicator(kSpinner[s.activity_counter]);
}

void SetZeroBasedCoords(bool on) {
  S().zero_based_coords = on;
}

}  // namespace table
