// The progress scale: its box and ruler, the half-cell bar, and the counting procedure the table
// engine calls after every record read.
#include "dialogs/progress.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/text.h"
#include "dialogs/state.h"
#include "index/index.h"
#include "screen/screen.h"
#include "screen/window.h"
#include "table/table.h"

namespace dialogs {
namespace {

constexpr size_t kMaxTitle = 80;
constexpr uint8_t kHalfBlock = 221;
constexpr uint8_t kFullBlock = 219;
constexpr uint8_t kRulerDot = 249;

// Rulers by the inner width they fit, '.' standing for the filler dot; each is as long as the
// smallest width of its range.
struct Ruler {
  int min_width;
  int max_width;
  std::string_view marks;
};
// The ranges join without gap or overlap from 11 to 78, so at most one ruler fits a width.
constexpr Ruler kRulers[] = {
    {73, 78, "0......10.....20.....30.....40.....50.....60.....70.....80.....90....100%"},
    {63, 72, "0.....10....20....30....40....50....60....70....80....90...100%"},
    {53, 62, "0....10...20...30...40...50...60...70...80...90..100%"},
    {43, 52, "0...10..20..30..40..50..60..70..80..90.100%"},
    {33, 42, "0.10.20.30.40.50.60.70.80.90.100%"},
    {23, 32, "0..20..40..60..80..100%"},
    {19, 22, "0..25..50..75..100%"},
    {15, 18, "0.25.50.75.100%"},
    {11, 14, "0..50..100%"},
};

// Kept between runs. ProgressStart copies the corners into the run, while DrawBar reads the fill
// and the colours anew each time, so a change to those shows in a running scale.
struct Settings {
  int left = 10, top = 12, right = 70, bottom = 14;
  uint8_t frame = 1;
  std::string title;
  bool with_scale = false;
  uint8_t fill = kHalfBlock;
  int box_fg = 0, box_bg = 7;
  int bar_fg = 0, bar_bg = 7;
};

struct Run {
  bool active = false;
  // True when a window was pushed for the box, which ProgressStop then has to pop.
  bool drawn = false;
  bool ruler = false;
  bool skip_next = false;  // while an index rebuild runs, every second read is skipped
  int area = 0;
  int32_t total = 0;
  int32_t count = 0;
  // The record counted last; reading it again at once does not move the bar.
  int32_t last_record = 0;
  int left = 0, top = 0, right = 0, bottom = 0;
  int width = 0;   // inner width in cells
  int length = 0;  // bar length in units (half cells in half-cell mode)
  // start and current are positions in the same units as length: columns for whole cells, twice
  // the column for half cells.
  int start = 0;
  int current = 0;
};

struct State {
  Settings settings;
  Run run;
};

State& P() {
  static State state;
  return state;
}

std::string RulerFor(int width) {
  for (const Ruler& r : kRulers) {
    if (width < r.min_width || width > r.max_width) continue;
    std::string text(r.marks);
    std::replace(text.begin(), text.end(), '.', static_cast<char>(kRulerDot));
    return text;
  }
  // Below 11 or above 78 cells no ruler fits, and DrawBox goes on without one.
  return {};
}

bool HalfCells() {
  return P().settings.fill == kHalfBlock;
}

void DrawBox(Run& run) {
  const Settings& s = P().settings;
  std::string ruler;
  if (s.with_scale) ruler = RulerFor(run.width);
  if (!ruler.empty()) {
    run.ruler = true;
    // The bar leaves out the final "%". The default box is 59 cells wide inside, takes the ruler
    // of 53 characters and gets a bar of 52.
    run.width = static_cast<int>(ruler.size()) - 1;
    // Bar and ruler need a row each inside the frame, so a box from row 12 to 14 is extended to
    // row 15.
    if (run.bottom - run.top < 3) run.bottom = run.top + 3;
  }
  auto clamped = [](int v, int high) { return static_cast<uint8_t>(std::clamp(v, 1, high)); };
  screen::PushWindow(clamped(run.left, 80), clamped(run.top, 25), clamped(run.right + 2, 80),
                     clamped(run.bottom + 1, 25));
  run.drawn = true;
  screen::PushColors();
  screen::SetSayColor(screen::ComposeAttr(s.box_fg, s.box_bg));
  int mode = screen::CoordMode();
  screen::SetCoordConvention(0);
  screen::ExplodeBox(run.left, run.top, run.right, run.bottom, s.frame, s.title);
  screen::SetCoordConvention(mode);
  screen::PopColors();
  if (!run.ruler) return;
  // From here left and right enclose the bar and ruler, not the frame already drawn. In the
  // default box left moves from 10 to 13 and right from 70 to 67.
  run.left += (run.right - run.left - run.width - 2) / 2;
  run.right = run.left + run.width + 2;
  screen::WriteAt(run.left + 1, run.bottom - 1, ruler, screen::ComposeAttr(s.box_fg, s.box_bg));
}

void DrawBar(int32_t n) {
  Run& run = P().run;
  const Settings& s = P().settings;
  // Counts outside the table draw nothing. ProgressStart refuses totals below 2, so the division
  // by total - 1 below cannot be by zero.
  if (n > run.total || n < 1) return;
  bool half = HalfCells();
  // Once the bar has reached the right edge, further reads cost no screen output.
  if (run.current >= (half ? 2 * (run.right - 1) : run.right - 1)) return;
  // Record 1 gives 0 and the last record the full length: with 101 records and 104 units, record
  // 51 gives 52. Working in double keeps the product from overflowing.
  int h = static_cast<int>(
      std::lround(static_cast<double>(n - 1) * run.length / static_cast<double>(run.total - 1)));
  int end = run.start + h;
  // The ruler, when there is one, takes the row above the bottom frame line.
  int last_row = run.ruler ? run.bottom - 2 : run.bottom - 1;
  if (half) {
    if (h > 0) {
      // The half-cell bar is written whole each time: h = 4 gives two full blocks and a half one,
      // h = 5 three full blocks.
      std::string bar((h - 1) / 2 + 1, static_cast<char>(kFullBlock));
      if (h % 2 == 0) bar.push_back(static_cast<char>(kHalfBlock));
      // At full length the half block would stand one cell too far: h = 104 makes 53 characters
      // for a width of 52.
      bar.resize(std::min(bar.size(), static_cast<size_t>(std::max(run.width, 0))));
      uint8_t attr = screen::ComposeAttr(s.bar_fg, s.box_bg);
      for (int row = run.top + 1; row <= last_row; ++row) {
        screen::WriteAt(run.left + 1, row, bar, attr);
      }
    }
  } else {
    // Whole cells are only added from where the bar ended last time, and not past the right edge.
    int cells = std::min(end - run.current, run.right - run.current);
    if (cells > 0) {
      std::string part(cells, static_cast<char>(s.fill));
      uint8_t attr = screen::ComposeAttr(s.bar_fg, s.bar_bg);
      for (int row = run.top + 1; row <= last_row; ++row) {
        screen::WriteAt(run.current, row, part, attr);
      }
    }
  }
  run.current = end;
}

}  // namespace

void SetScale(int left, int top, int right, int bottom, uint8_t frame, std::string_view text) {
  Settings& s = P().settings;
  if (left != 254) {
    s.left = left;
    s.top = top;
    s.right = right;
    s.bottom = bottom;
  }
  s.frame = frame;
  std::string title(text);
  size_t at = base::Upper(title).find("WITHSCALE");
  // Set anew on each call, so a text without the keyword turns the ruler off.
  s.with_scale = at != std::string::npos;
  if (s.with_scale) title = base::RTrim(title.erase(at, 9));
  s.title = title.substr(0, kMaxTitle);
}

void SetScaleTitle(std::string_view title) {
  P().settings.title = std::string(title.substr(0, kMaxTitle));
}

const std::string& ScaleTitle() {
  return P().settings.title;
}

void SetScaleColors(int box_fg, int box_bg, int bar_fg, int bar_bg) {
  Settings& s = P().settings;
  s.box_fg = box_fg;
  s.box_bg = box_bg;
  s.bar_fg = bar_fg;
  s.bar_bg = bar_bg;
}

void SetScaleFill(uint8_t fill_char) {
  P().settings.fill = fill_char;
}

void ProgressStart() {
  // Ends a running scale first, so that its window is popped before its run is overwritten.
  if (P().run.active) ProgressStop();
  if (!table::AreaInUse(table::CurrentArea()) || table::RecCount() < 2) return;
  const Settings& s = P().settings;
  Run run;
  run.area = table::CurrentArea();
  run.last_record = table::RecNo();
  run.total = table::RecCount();
  run.left = s.left;
  run.top = s.top;
  run.right = s.right;
  run.bottom = s.bottom;
  run.width = s.right - s.left - 1;
  table::SetRecordReadHook(CountRead);
  // A box without an inner row is not drawn, though counting goes on. DrawBox may change width and
  // left, so the lengths below are worked out after it.
  if (run.bottom - run.top >= 2) DrawBox(run);
  run.length = HalfCells() ? 2 * run.width : run.width;
  // The first cell inside the frame: with left 10 that is column 11, or 22 in half cells.
  run.start = HalfCells() ? 2 * run.left + 2 : run.left + 1;
  run.current = run.start;
  // The record the table stands on counts as read already, which is why last_record was set to it.
  run.count = 1;
  run.active = true;
  P().run = run;
}

void ProgressMoveTo(int32_t records_read) {
  Run& run = P().run;
  if (!run.active || records_read <= run.count) return;
  run.count = records_read;
  DrawBar(run.count);
}

void ProgressStop() {
  // Pops the top of the window stack, so windows opened during the run must be closed before this.
  if (P().run.drawn) screen::PopWindow();
  table::SetRecordReadHook(nullptr);
  P().run = Run{};
}

bool ProgressActive() {
  return P().run.active;
}

void CountRead() {
  Run& run = P().run;
  if (!run.active || table::CurrentArea() != run.area) return;
  if (indexes::IndexBuilding()) {
    // The flag flips before it is tested, so the first read of a rebuild is skipped, the second
    // counted, and so on.
    run.skip_next = !run.skip_next;
    if (run.skip_next) return;
  }
  int32_t record = table::RecNo();
  if (record == run.last_record) return;
  ++run.count;
  run.last_record = record;
  DrawBar(run.count);
}

void internal::ResetProgress() {
  // Only the state is forgotten: no window is popped and the hook stays as it is. CountRead then
  // returns at once, as no run is active.
  P() = State{};
}

}  // namespace dialogs
