// The headless backend: the shared cell buffer with keys from a script, for tests.
#include "platform/headless.h"

#include "platform/keys.h"
#include "platform/term_state.h"
#include "platform/terminal.h"

namespace platform {
namespace {

// State that belongs to the tests rather than to the terminal; Reset() replaces it as a whole, so
// a new field needs a default initializer here to be cleared with the rest.
struct HeadlessState {
  std::function<void()> idle;
  int tones = 0;
  int flushes = 0;
  int pending_signal = 0;
  bool monochrome = false;
};

HeadlessState& H() {
  static HeadlessState state;
  return state;
}

// Clears the pending signal before throwing, so one SimulateSignal() causes one Terminated; the
// number is stored in the terminal state first, where it outlasts the unwinding.
void CheckSignal() {
  int sig = H().pending_signal;
  if (sig == 0) return;
  H().pending_signal = 0;
  term::Get().data.terminating_signal = sig;
  throw Terminated{sig};
}

// Cells are numbered row by row: with 80 columns, row 2 starts at cell 160. A row outside the
// screen gives an empty string.
std::string Row(int row0, bool attrs) {
  if (row0 < 0 || row0 >= kScreenRows) return {};
  Cell cells[kScreenCols];
  ReadCells(row0 * kScreenCols, cells, kScreenCols);
  std::string out;
  for (const Cell& cell : cells) out += static_cast<char>(attrs ? cell.attr : cell.ch);
  return out;
}

}  // namespace

namespace term::script {

void Open() {
  {
    std::scoped_lock lock(Get().cells_mutex);
    Get().data.monochrome = H().monochrome;
  }
  Get().open = true;
}

void Close() {
  Get().open = false;
}

void Flush() {
  ++H().flushes;
}

// True when a key can be read; rings for a paste dropped on the way.
bool Waiting() {
  bool waiting = !Get().data.keys.Empty();
  RingIfAsked();
  return waiting;
}

bool KeyWaiting() {
  CheckSignal();
  return Waiting();
}

uint8_t ReadKeyByte() {
  platform::Flush();
  CheckSignal();
  KeyInput& keys = Get().data.keys;
  // The callback runs at most once per call, so it must feed a key before it returns.
  if (!Waiting() && H().idle) H().idle();
  // Checked again because the callback may itself call SimulateSignal(); Terminated then wins over
  // both ScriptEnded and any key just fed.
  CheckSignal();
  if (!Waiting()) throw headless::ScriptEnded{};
  return keys.Pop();
}

void DiscardKeys() {
  Get().data.keys.Discard();
}

void Tone() {
  ++H().tones;
}

}  // namespace term::script

namespace headless {

void FeedKeys(std::string_view key_codes) {
  term::Get().data.keys.PushCodes(key_codes);
}

void FeedInput(std::string_view terminal_bytes) {
  KeyInput& keys = term::Get().data.keys;
  keys.Push(terminal_bytes, 0);
  keys.DecodeAll();
  term::RingIfAsked();
}

void SetIdle(std::function<void()> idle) {
  H().idle = std::move(idle);
}
void SimulateSignal(int sig) {
  H().pending_signal = sig;
}
void SetMonochrome(bool on) {
  H().monochrome = on;
}
int ToneCount() {
  return H().tones;
}
int FlushCount() {
  return H().flushes;
}

std::string RowText(int row0) {
  return Row(row0, false);
}
std::string RowAttrs(int row0) {
  return Row(row0, true);
}
std::string RowUtf8(int row0) {
  return Cp437ToUtf8(RowText(row0));
}

std::string AfterCloseText() {
  return term::Get().data.after_close;
}

void Reset() {
  // This also drops a pending signal and the monochrome setting.
  H() = HeadlessState{};
  term::Get().Reset();
}

}  // namespace headless
}  // namespace platform
