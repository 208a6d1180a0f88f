// Module start and reset, display facts, the coordinate convention with the message row, the
// keyboard wait, the beep, the hot-key table and the file-existence test.
#include "screen/screen.h"

#include <algorithm>

#include "errors/errors.h"
#include "platform/console.h"
#include "platform/reset.h"
#include "platform/terminal.h"
#include "runtime/runtime.h"
#include "screen/state.h"
#include "table/table.h"

namespace screen {
namespace internal {

// The state is built on the first call, so code running during static initialization can already
// use it.
State& S() {
  static State state;
  return state;
}

}  // namespace internal

using internal::S;

namespace {
// The initializer exists for its side effect: it hands Reset to the platform before main runs, and
// the bool itself is not read.
[[maybe_unused]] const bool kResetRegistered =
    platform::RegisterReset(FOLIANTA_MODULE_LAYER, &Reset);
}  // namespace

void Start() {
  if (S().started) return;
  S().started = true;
  platform::SetCursorShapes(NormalCursorShape(), InsertCursorShape());
  // Read once per program or Reset, since the started flag turns later calls away.
  S().startup_shape = platform::CursorShape();
  S().remembered_shape = S().startup_shape;
}

void Reset() {
  internal::ResetClock();
  // This also clears the started flag, so the next Start reads the startup shape afresh.
  S() = internal::State{};
}

// ---- Display ----

int VideoMode() {
  return platform::MonochromeDisplay() ? 7 : 3;
}

uint16_t DisplayType() {
  return platform::MonochromeDisplay() ? 0x0501 : 0x0500;
}

bool IsColorDisplay() {
  if (VideoMode() == 7) return false;
  uint16_t type = DisplayType();
  return (type >= 0x0300 && type <= 0x0400) || type == 0x0403 || type == 0x0500 || type == 0x0600;
}

int ScreenRows() {
  return platform::kScreenRows;
}

// ---- Coordinates ----

void SetCoordConvention(int m) {
  S().coord_mode = m == 1 ? 1 : 0;
  table::SetZeroBasedCoords(S().coord_mode == 1);
}

// Each call moves the row again, even when the convention stays the same: from 1, SetCoordMode(0)
// gives 2 and a second call gives 3.
void SetCoordMode(int m) {
  SetCoordConvention(m);
  if (S().coord_mode == 1) {
    if (S().message_row != 0) --S().message_row;
  } else {
    ++S().message_row;
  }
  table::SetMessageRow(S().message_row);
}

int CoordMode() {
  return S().coord_mode;
}

int MessageRow() {
  return S().message_row;
}

// Under convention 1 the first argument carries the row, so both are copied before being
// overwritten. For example (30, 5) becomes column 6 and row 31, clamped to 25.
void ConvertCoords(int& col, int& row) {
  if (S().coord_mode != 1) return;
  int given_row = col;
  int given_col = row;
  col = std::clamp(given_col + 1, 1, platform::kScreenCols);
  row = std::clamp(given_row + 1, 1, ScreenRows());
}

// ---- Keyboard and beep ----

namespace {

// Reads one key whole: an extended key's 0 and its scan code.
void ReadWholeKey() {
  // Leaving the scan code unread would let the next read take it for a key of its own.
  if (runtime::WaitKey() == 0) runtime::WaitKey();
}

}  // namespace

void WaitAnyKey(std::string_view message) {
  if (!message.empty()) platform::console::Write(message);
  ReadWholeKey();
  while (runtime::KeyReady()) ReadWholeKey();
}

void SetBeep(int frequency_hz, int count, int duration_ms) {
  S().beep_frequency = frequency_hz;
  S().beep_count = count;
  S().beep_duration = duration_ms;
}

// The count starts at 0, so this stays silent until SetBeep raises it.
void Beep() {
  for (int i = 0; i < S().beep_count; ++i) platform::Tone(S().beep_frequency, S().beep_duration);
}

// ---- Hot keys ----

void SetHotKey(int scan_code, HotKeyProc handler) {
  if (scan_code < kFirstHotKey || scan_code > kLastHotKey) return;
  // Scan code 59 lands in slot 0 and 113 in slot 54; the range test above keeps the index inside
  // the array.
  S().hot_keys[scan_code - kFirstHotKey] = handler;
}

HotKeyProc HotKey(int scan_code) {
  if (scan_code < kFirstHotKey || scan_code > kLastHotKey) return nullptr;
  return S().hot_keys[scan_code - kFirstHotKey];
}

// ---- Files ----

bool FileExists(std::string_view name) {
  return table::FileExists(name);
}

}  // namespace screen
