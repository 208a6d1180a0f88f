// The text cursor: shapes by video mode, the insert flag that chooses between the normal and the
// insert shape, hiding and showing, and the save-and-hide pair the menus use.
#include "platform/terminal.h"
#include "screen/screen.h"
#include "screen/state.h"

namespace screen {

using internal::S;

namespace {

bool Monochrome() {
  return VideoMode() == 7;
}

}  // namespace

uint16_t NormalCursorShape() {
  return Monochrome() ? kMonoNormalCursor : kColorNormalCursor;
}

uint16_t InsertCursorShape() {
  return Monochrome() ? kMonoInsertCursor : kColorInsertCursor;
}

uint16_t StartupCursorShape() {
  return S().startup_shape;
}

bool InsertMode() {
  return S().insert_mode;
}

void SetInsertMode(bool on) {
  S().insert_mode = on;
}

void HideCursor() {
  platform::SetCursorShape(kHiddenCursor);
}

void ShowCursor() {
  platform::SetCursorShape(S().insert_mode ? InsertCursorShape() : NormalCursorShape());
}

void SetCursorShape(uint16_t shape) {
  platform::SetCursorShape(shape);
}

uint16_t CursorShape() {
  return platform::CursorShape();
}

bool CursorVisible() {
  int start_line = platform::CursorShape() >> 8;
  int limit = Monochrome() ? 14 : 8;
  int col = platform::CursorCol();
  int row = platform::CursorRow();
  bool on_screen = col >= 0 && col < platform::kScreenCols && row >= 0 && row < ScreenRows();
  return start_line < limit && on_screen;
}

void SaveAndHideCursor() {
  if (S().remembered_shape != kHiddenCursor) S().remembered_shape = platform::CursorShape();
  HideCursor();
}

void RestoreCursor() {
  uint16_t shape = S().remembered_shape;
  if (Monochrome() && shape == kColorNormalCursor) shape = kMonoNormalCursor;
  SetCursorShape(shape);
}

}  // namespace screen
