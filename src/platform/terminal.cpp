// The terminal's public operations: the cell buffer and cursor shared by both backends, and the
// dispatch of output and keyboard calls to the open backend.
#include "platform/terminal.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "platform/keys.h"
#include "platform/term_state.h"

namespace platform {
namespace term {

// Also empties the key queue, the text kept for after close and the terminating signal, as they
// are all part of Data.
void State::Reset() {
  std::scoped_lock lock(cells_mutex);
  data = Data{};
}

State& Get() {
  static State state;
  return state;
}

// frame.cells points into this snapshot's own array, not the shared one, so rendering can go on
// after the lock is released. The snapshot must outlive the use of its frame, and a copy of it
// would still point at the original's cells.
void TakeSnapshot(Snapshot* snapshot) {
  State& s = Get();
  std::scoped_lock lock(s.cells_mutex);
  snapshot->cells = s.data.cells;
  snapshot->frame = {snapshot->cells.data(), s.data.cursor_col, s.data.cursor_row,
                     s.data.cursor_shape};
  snapshot->options = {s.data.monochrome, s.data.normal_shape, s.data.insert_shape};
}

std::string NormalScreenText(std::string_view cp437_text) {
  std::string out;
  for (char c : cp437_text) {
    uint8_t ch = static_cast<uint8_t>(c);
    if (ch == 7 || ch == 8 || ch == 9 || ch == 10 || ch == 13) {
      out += c;
    } else {
      AppendCp437AsUtf8(out, ch);
    }
  }
  return out;
}

// write() may accept only part of the bytes, so the loop drops what was written and sends the
// rest. An error other than an interruption gives up silently, and callers are not told.
void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the terminal is gone: nothing more can be shown
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

// The order decides: a non-empty NO_COLOR wins over COLORTERM, and a non-empty COLORTERM wins over
// TERM. So TERM=vt100 with COLORTERM set counts as colour.
bool DetectMonochrome() {
  const char* no_color = std::getenv("NO_COLOR");
  if (no_color != nullptr && *no_color != '\0') return true;
  const char* colorterm = std::getenv("COLORTERM");
  if (colorterm != nullptr && *colorterm != '\0') return false;
  const char* env = std::getenv("TERM");
  std::string_view name = env != nullptr ? env : "";
  // Terminal types without colour: the DEC terminals and the entries named for monochrome.
  constexpr std::string_view kMono[] = {"vt52", "vt100", "vt102", "vt220", "vt320", "vt420"};
  for (std::string_view mono : kMono) {
    // The hyphen keeps the match to variants of the type: "vt100-w" matches, "vt1000" does not.
    if (name == mono || name.starts_with(std::string(mono) + "-")) return true;
  }
  return name.ends_with("-m") || name.ends_with("-mono");
}

void RingIfAsked() {
  if (Get().data.keys.TakeBell()) platform::Tone(kBellHz, kBellMs);
}

}  // namespace term

namespace {

term::State& S() {
  return term::Get();
}
bool Real() {
  return S().backend == Backend::kReal;
}

}  // namespace

// The backend is stored before Open runs, because other threads test open first and then choose by
// backend. A second call while open changes nothing, not even the backend.
void OpenTerminal(Backend backend) {
  if (S().open) return;
  S().backend = backend;
  if (backend == Backend::kReal) {
    term::real::Open();
  } else {
    term::script::Open();
  }
}

void CloseTerminal() {
  if (!S().open) return;
  if (Real()) {
    term::real::Close(false);
  } else {
    term::script::Close();
  }
}

bool TerminalIsOpen() {
  return S().open;
}
// Keeps its value after the terminal closes; WriteAfterClose relies on that.
Backend TerminalBackend() {
  return S().backend;
}

// Both ends must be terminals, since keys are read from stdin and the screen goes to stdout.
bool InteractiveTerminal() {
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0' || std::string_view(type) == "dumb") return false;
  return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
}

// Clips the range to the screen and skips the matching source cells. Offset -2 with count 5 gives
// first 0 and last 3, so cells[2] to cells[4] go to screen cells 0 to 2.
void WriteCells(int offset, const Cell* cells, int count) {
  int first = std::max(offset, 0);
  int last = std::min(offset + count, kScreenCells);
  if (first >= last) return;
  term::State& s = term::Get();
  std::scoped_lock lock(s.cells_mutex);
  std::copy(cells + (first - offset), cells + (last - offset), s.data.cells.begin() + first);
}

// Clips as WriteCells does. Entries of the caller's array that fall outside the screen are left as
// they were.
void ReadCells(int offset, Cell* cells, int count) {
  int first = std::max(offset, 0);
  int last = std::min(offset + count, kScreenCells);
  if (first >= last) return;
  term::State& s = term::Get();
  std::scoped_lock lock(s.cells_mutex);
  std::copy(s.data.cells.begin() + first, s.data.cells.begin() + last, cells + (first - offset));
}

void PutCell(int col0, int row0, Cell cell) {
  // Checked by column and row, because the offset alone would not show the error: column 80 of row
  // 0 is offset 80, the first cell of row 1.
  if (col0 < 0 || col0 >= kScreenCols || row0 < 0 || row0 >= kScreenRows) return;
  WriteCells(row0 * kScreenCols + col0, &cell, 1);
}

Cell GetCell(int col0, int row0) {
  Cell cell;
  // Off the screen the caller gets a default Cell.
  if (col0 < 0 || col0 >= kScreenCols || row0 < 0 || row0 >= kScreenRows) return cell;
  ReadCells(row0 * kScreenCols + col0, &cell, 1);
  return cell;
}

// The mutex is not recursive and the real Flush locks it, so a thread holding it must not call
// Flush, Delay or ReadKeyByte.
std::mutex& ScreenMutex() {
  return term::Get().group_mutex;
}

// Positions off the screen are stored unchanged; the renderer hides the cursor there.
void SetCursorPos(int col0, int row0) {
  term::State& s = term::Get();
  std::scoped_lock lock(s.cells_mutex);
  s.data.cursor_col = col0;
  s.data.cursor_row = row0;
}

// CursorCol and CursorRow lock separately, so another thread may move the cursor between the two
// calls.
int CursorCol() {
  term::State& s = term::Get();
  std::scoped_lock lock(s.cells_mutex);
  return s.data.cursor_col;
}

int CursorRow() {
  term::State& s = term::Get();
  std::scoped_lock lock(s.cells_mutex);
  return s.data.cursor_row;
}

void SetCursorShape(uint16_t shape) {
  term::State& s = term::Get();
  std::scoped_lock lock(s.cells_mutex);
  s.data.cursor_shape = shape;
}

uint16_t CursorShape() {
  term::State& s = term::Get();
  std::scoped_lock lock(s.cells_mutex);
  return s.data.cursor_shape;
}

void SetCursorShapes(uint16_t normal, uint16_t insert) {
  term::State& s = term::Get();
  std::scoped_lock lock(s.cells_mutex);
  s.data.normal_shape = normal;
  s.data.insert_shape = insert;
}

// While open, this is the value in the shared data, which rendering uses too; while closed, the
// environment is examined on each call.
bool MonochromeDisplay() {
  if (!S().open) return term::DetectMonochrome();
  std::scoped_lock lock(S().cells_mutex);
  return S().data.monochrome;
}

void Flush() {
  if (!S().open) return;
  if (Real()) {
    term::real::Flush();
  } else {
    term::script::Flush();
  }
}

// Pitch and length are ignored, and neither backend receives them.
void Tone(int /*frequency_hz*/, int /*duration_ms*/) {
  if (!S().open) return;
  if (Real()) {
    term::real::Tone();
  } else {
    term::script::Tone();
  }
}

void Delay(int ms) {
  // Shows what has been drawn before the pause, even when ms is zero or negative.
  Flush();
  // The headless backend does not wait: tests run animations at full speed.
  if (ms <= 0 || (S().open && !Real())) return;
  // 1500 ms becomes 1 s and 500000000 ns; nanosleep needs the nanoseconds below one second.
  struct timespec left = {ms / 1000, (ms % 1000) * 1000000L};
  // An interrupted nanosleep stores the time remaining in left, so a signal such as a window
  // resize does not shorten the delay.
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

bool KeyWaiting() {
  if (!S().open) return false;
  return Real() ? term::real::KeyWaiting() : term::script::KeyWaiting();
}

// Waits for a key while open. The 0 returned when closed is also the first byte of an extended
// key, so it does not by itself show that the terminal is closed.
uint8_t ReadKeyByte() {
  if (!S().open) return 0;
  return Real() ? term::real::ReadKeyByte() : term::script::ReadKeyByte();
}

void DiscardKeys() {
  if (!S().open) return;
  if (Real()) {
    term::real::DiscardKeys();
  } else {
    term::script::DiscardKeys();
  }
}

void SetPasteTarget(bool on) {
  S().data.keys.SetPasteTarget(on);
}

bool LastKeyPasted() {
  return S().data.keys.LastPasted();
}

void DropRestOfPaste() {
  S().data.keys.DropRestOfPaste();
}

// Codes handed back while the terminal is closed are dropped.
void UnreadKeys(std::string_view key_codes) {
  if (S().open) S().data.keys.UnreadCodes(key_codes);
}

// Does nothing until the terminal is closed, so the screen and modes are restored before the
// process ends.
void ReraiseTerminatingSignal() {
  int sig = S().data.terminating_signal;
  if (sig == 0 || S().open) return;
  // The default action is set so that raise ends the process, even if the disposition restored at
  // close was another one. Unblocking follows because a blocked signal would only stay pending.
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
}

// While the terminal is open the text waits, since writing it now would disturb the screen. With
// the headless backend it is kept even after close, and stdout gets nothing here.
void WriteAfterClose(std::string_view cp437_text) {
  if (S().open || S().backend == Backend::kHeadless) {
    S().data.after_close.append(cp437_text);
    return;
  }
  term::WriteAll(STDOUT_FILENO, term::NormalScreenText(cp437_text));
}

}  // namespace platform
