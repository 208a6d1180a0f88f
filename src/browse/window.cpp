// The browse window and the rows and columns the browse draws inside it.
#include <algorithm>

#include "browse/state.h"
#include "screen/screen.h"

namespace browse {
namespace internal {
namespace {

// Every line a browse may show: key line, heading row, one data row, status and prompt line.
constexpr int kMostLines = 5;

bool Framed(uint8_t frame) {
  int style = frame & 0x3F;
  return style >= 1 && style <= 5;
}

struct Inner {
  int left, top, right, bottom;
};

Inner InnerOf(const Window& w) {
  if (Framed(w.frame)) return {w.left + 1, w.top + 1, w.right - 1, w.bottom - 1};
  return {w.left, w.top + (w.title.empty() ? 0 : 1), w.right, w.bottom};
}

}  // namespace

void ComputeGeometry() {
  State& st = S();
  const Options& o = st.options;
  Inner in = InnerOf(st.window);
  Geometry g;
  g.left = in.left;
  g.right = in.right;
  g.width = in.right - in.left + 1;
  g.bottom = in.bottom;
  const bool menu = !o.nomenu, status = !o.nostatus, prompt = !o.noprompt;
  g.key_row = menu ? in.top : 0;
  g.heading_row = in.top + (menu ? 1 : 0);
  g.prompt_row = prompt ? in.bottom : 0;
  g.status_row = status ? (prompt ? in.bottom - 1 : in.bottom) : 0;
  g.first_data_row = g.heading_row + 1;
  int last_data_row = in.bottom - (prompt ? 1 : 0) - (status ? 1 : 0);
  g.data_rows = last_data_row - g.first_data_row + 1;
  st.geometry = g;
}

void DrawFrame() {
  const Window& w = S().window;
  // The browse runs under coordinate convention 1: (row, column) counted from 0.
  screen::ExplodeBox(w.top - 1, w.left - 1, w.bottom - 1, w.right - 1, w.frame, w.title);
}

}  // namespace internal

const Window& CurrentWindow() {
  return internal::S().window;
}

void BrowseWindow(int left, int top, int right, int bottom, uint8_t frame, std::string_view title) {
  if (bottom < top + 4 || left == right) return;
  Window w;
  if (screen::CoordMode() == 1) {
    // (top, left, bottom, right) counted from 0.
    w.top = left + 1;
    w.left = top + 1;
    w.bottom = std::min(right + 1, 66);
    w.right = std::min(bottom + 1, 80);
  } else {
    w.left = std::max(left, 1);
    w.top = std::max(top, 1);
    w.right = std::min(right, 80);
    w.bottom = bottom;
  }
  w.top = std::max(w.top, 1);
  w.left = std::max(w.left, 1);
  // Rows below the screen cannot be drawn.
  w.bottom = std::min(w.bottom, screen::ScreenRows());
  w.frame = frame;
  w.title = std::string(title.substr(0, 80));
  internal::Inner in = internal::InnerOf(w);
  // A window must keep one data row and one column with every line of the browse shown.
  if (in.bottom - in.top + 1 < internal::kMostLines || in.right < in.left) return;
  internal::S().window = w;
}

}  // namespace browse
