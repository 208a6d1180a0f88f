// State shared by the terminal's two backends: the cell buffer, the cursor and its shapes, the
// key queue and the text kept for the normal screen. Internal to the platform module.
//
// Invariants: cells and cursor are read and written only under cells_mutex, which is taken
// last; group_mutex is ScreenMutex(), taken by callers around several operations and by the real
// Flush together with its output lock, so no flush copies half of a group. The key queue is used
// by the main thread only.
#pragma once

#include <array>
#include <atomic>
#include <mutex>
#include <string>

#include "platform/render.h"
#include "platform/term_input.h"
#include "platform/terminal.h"

namespace platform::term {

struct Data {
  std::array<Cell, kScreenCells> cells{};
  int cursor_col = 0;
  int cursor_row = 0;
  uint16_t cursor_shape = kColorNormalCursor;
  uint16_t normal_shape = kColorNormalCursor;
  uint16_t insert_shape = kColorInsertCursor;
  bool monochrome = false;
  KeyInput keys;
  std::string after_close;     // CP437 text for the normal screen, written at close
  int terminating_signal = 0;  // the signal that ended the run, for ReraiseTerminatingSignal
};

struct State {
  std::mutex cells_mutex;
  std::mutex group_mutex;
  // Read by the ticker thread's Flush, hence atomic.
  std::atomic<bool> open{false};
  std::atomic<Backend> backend{Backend::kReal};
  Data data;
  // The data back to its start values; whether and how the terminal is open stays.
  void Reset();
};

State& Get();

// The cells, cursor and render options as one consistent copy (takes cells_mutex; the caller
// holds group_mutex).
struct Snapshot {
  std::array<Cell, kScreenCells> cells;
  render::Frame frame;
  render::Options options;
};
void TakeSnapshot(Snapshot* snapshot);

// CP437 text for the normal screen: the glyphs in UTF-8, with bell, backspace, tab, line feed
// and carriage return kept as controls.
std::string NormalScreenText(std::string_view cp437_text);
// Writes all bytes to a file descriptor, retrying after interruptions.
void WriteAll(int fd, std::string_view bytes);

// The tone for a refused character or a dropped paste.
constexpr int kBellHz = 1000, kBellMs = 25;
// Rings the bell when the key input asks for it (after a refused character or a dropped paste).
void RingIfAsked();

// TERM and NO_COLOR say the terminal shows no colours.
bool DetectMonochrome();

// The real backend (term_real.cpp).
namespace real {
void Open();
// emergency: called from the terminate handler; does not wait for the output lock.
void Close(bool emergency);
void Flush();
bool KeyWaiting();
uint8_t ReadKeyByte();
void DiscardKeys();
void Tone();
}  // namespace real

// The headless backend (headless.cpp).
namespace script {
void Open();
void Close();
void Flush();
bool KeyWaiting();
uint8_t ReadKeyByte();
void DiscardKeys();
void Tone();
}  // namespace script

}  // namespace platform::term
