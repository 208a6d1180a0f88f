// Framed boxes with shadows and titles, the exploding box, and the box settings.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/terminal.h"
#include "screen/screen.h"
#include "screen/state.h"

namespace screen {

using internal::S;

namespace {

// Per style: top-left, bottom edge, top edge, top-right, vertical edge, bottom-left,
// bottom-right (code page 437).
struct Frame {
  uint8_t top_left, bottom, top, top_right, vertical, bottom_left, bottom_right;
};
constexpr Frame kFrames[] = {
    {218, 196, 196, 191, 179, 192, 217},  // 1 single line
    {201, 205, 205, 187, 186, 200, 188},  // 2 double line
    {219, 220, 223, 219, 219, 219, 219},  // 3 solid block
    {214, 196, 196, 183, 186, 211, 189},  // 4 double sides, single top and bottom
    {213, 205, 205, 184, 179, 212, 190},  // 5 single sides, double top and bottom
};

void DrawFrame(int x1, int y1, int x2, int y2, const Frame& f, uint8_t attr) {
  int width = x2 - x1 + 1;
  if (width > 0) {
    WriteAt(x1, y1, std::string(width, static_cast<char>(f.top)), attr);
    WriteAt(x1, y2, std::string(width, static_cast<char>(f.bottom)), attr);
  }
  std::string vertical(1, static_cast<char>(f.vertical));
  for (int row = y1; row <= y2; ++row) {
    WriteAt(x1, row, vertical, attr);
    WriteAt(x2, row, vertical, attr);
  }
  WriteAt(x1, y1, std::string(1, static_cast<char>(f.top_left)), attr);
  WriteAt(x2, y1, std::string(1, static_cast<char>(f.top_right)), attr);
  WriteAt(x1, y2, std::string(1, static_cast<char>(f.bottom_left)), attr);
  WriteAt(x2, y2, std::string(1, static_cast<char>(f.bottom_right)), attr);
}

// Two cells right of the box (one when it ends in column 79, none at 80) down to the row below
// it, and the row below it from the third column on; never below the last screen row.
void DrawShadow(int x1, int y1, int x2, int y2) {
  int width = x2 >= 80 ? 0 : x2 == 79 ? 1 : 2;
  if (width > 0) {
    for (int row = y1 + 1; row <= y2 + 1; ++row) ShadeAt(x2 + 1, row, width, S().shadow_attr);
  }
  int bottom = (x2 - x1) + width - 1;
  if (bottom > 0 && y2 < ScreenRows()) ShadeAt(x1 + 2, y2 + 1, bottom, S().shadow_attr);
}

bool ShouldExplode(uint8_t style) {
  if (S().explode_mode == 0) return true;
  if (S().explode_mode == 2) return (style & kBoxExplode) != 0;
  return false;
}

void StepDelay() {
  if (S().explode_delay_ms > 0) {
    platform::Delay(S().explode_delay_ms);
  } else {
    platform::Flush();
  }
}

}  // namespace

// Draws in absolute coordinates whatever the output window is, and leaves the window and the
// cursor as they were.
void Box(int x1, int y1, int x2, int y2, uint8_t style, std::string_view title) {
  uint8_t attr = S().colors.say;
  platform::console::SetTextAttr(attr);
  if (S().clear_inside && x2 >= x1) {
    std::string blank(x2 - x1 + 1, ' ');
    for (int row = y1; row <= y2; ++row) WriteAt(x1, row, blank, attr);
  }

  bool shadow = (style & kBoxShadow) != 0;
  int frame = style & ~kBoxShadow;
  if (frame > 5) frame = 1;
  if (frame > 0) DrawFrame(x1, y1, x2, y2, kFrames[frame - 1], attr);
  if (shadow) DrawShadow(x1, y1, x2, y2);
  if (!title.empty() && x2 > x1) {
    std::string_view cut = title.substr(0, x2 - x1);
    int length = static_cast<int>(cut.size());
    WriteAt(x1 + (x2 - x1 - length) / 2 + 1, y1, cut, attr);
  }
}

void ExplodeBox(int x1, int y1, int x2, int y2, uint8_t style, std::string_view title) {
  int cursor_col = WhereX();
  int cursor_row = WhereY();
  int mode = CoordMode();
  ConvertCoords(x1, y1);
  ConvertCoords(x2, y2);
  SetCoordConvention(0);

  bool explode = ShouldExplode(style);
  style &= ~kBoxExplode;
  if (explode) {
    double cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0;
    double dx = (x2 - x1) / 20.0, dy = (y2 - y1) / 20.0;
    double left = cx - dx, right = cx + dx, top = cy - dy, bottom = cy + dy;
    auto reached = [&] {
      return std::trunc(left) <= x1 && std::trunc(right) >= x2 && std::trunc(top) <= y1 &&
             std::trunc(bottom) >= y2;
    };
    while (!reached()) {
      left = std::max(left, static_cast<double>(x1));
      right = std::min(right, static_cast<double>(x2));
      top = std::max(top, static_cast<double>(y1));
      bottom = std::min(bottom, static_cast<double>(y2));
      Box(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
          static_cast<int>(bottom), style, title);
      StepDelay();
      left -= dx;
      right += dx;
      top -= dy;
      bottom += dy;
    }
  }
  Box(x1, y1, x2, y2, style, title);
  GotoXY(cursor_col, cursor_row);
  SetCoordConvention(mode);
}

void SetClearInside(bool on) {
  S().clear_inside = on;
}
bool ClearInside() {
  return S().clear_inside;
}
void SetShadowAttr(uint8_t attr) {
  S().shadow_attr = attr;
}
uint8_t ShadowAttr() {
  return S().shadow_attr;
}
void SetExplodeMode(int mode) {
  S().explode_mode = mode;
}
int ExplodeMode() {
  return S().explode_mode;
}
void SetExplodeDelay(int ms) {
  S().explode_delay_ms = ms;
}
int ExplodeDelay() {
  return S().explode_delay_ms;
}

}  // namespace screen
