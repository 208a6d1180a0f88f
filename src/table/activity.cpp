// The activity indicator: one screen cell that turns on every record read or write, drawn
// through the user-interface hooks.
#include <algorithm>

#include "runtime/interface.h"
#include "table/workarea.h"

namespace table {

namespace {

// Right-, down-, left- and up-pointing triangles of code page 437.
constexpr uint8_t kSpinner[4] = {16, 31, 17, 30};
// The text screen the indicator's cell lies on.
constexpr int kScreenCols = 80;
constexpr int kScreenRows = 25;

void PutIndicator(uint8_t ch) {
  runtime::PutActivityMark(S().activity_col, S().activity_row, ch);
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
  s.activity_col = std::clamp(col, 1, kScreenCols);
  s.activity_row = std::clamp(row, 1, kScreenRows);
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
