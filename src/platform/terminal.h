// The terminal: an 80 x 25 screen of (character, attribute) cells, the cursor, the bell and the
// keyboard. This is the only code that talks to the user's terminal.
//
// Two backends share the same buffer. The real one puts the terminal in raw mode on the
// alternate screen and sends only the cells that changed since the last Flush(); the headless one
// serves tests: keys come from a script and an idle callback runs when the script runs dry.
//
// Invariants: one mutex guards the cell buffer and the cursor, because the clock writes cells from
// the ticker thread; every way out of the program (CloseTerminal, a fatal signal) leaves the
// user's terminal as it was found.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace platform {

constexpr int kScreenCols = 80;
constexpr int kScreenRows = 25;
constexpr int kScreenCells = kScreenCols * kScreenRows;

// A screen cell: a code page 437 character and a DOS attribute (foreground bits 0-3, background
// bits 4-6, blink bit 7).
struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

// Cursor shapes as start scan line (high byte) and end scan line (low byte): the normal
// (underline) and insert (block) shapes of the colour and the monochrome display, and hidden.
constexpr uint16_t kColorNormalCursor = 0x0607;
constexpr uint16_t kColorInsertCursor = 0x0407;
constexpr uint16_t kMonoNormalCursor = 0x0C0D;
constexpr uint16_t kMonoInsertCursor = 0x070D;
constexpr uint16_t kHiddenCursor = 0x2020;

enum class Backend { kReal, kHeadless };

// Opens the terminal. The real backend needs a terminal on stdin and stdout; it saves termios,
// enters raw mode and the alternate screen and installs the signal handlers.
void OpenTerminal(Backend backend);
// Restores the terminal exactly as OpenTerminal found it. Idempotent.
void CloseTerminal();
bool TerminalIsOpen();
Backend TerminalBackend();

// True when stdin and stdout are terminals and TERM is set and not "dumb".
bool InteractiveTerminal();

// Cell buffer. Offsets count cells from the top-left corner (row * 80 + column, both from 0);
// writes and reads are clipped to the buffer (a cell off the screen reads as a blank 0x07).
// Each call locks the buffer's own mutex, so they may be called while ScreenMutex() is held.
void WriteCells(int offset, const Cell* cells, int count);
void ReadCells(int offset, Cell* cells, int count);
void PutCell(int col0, int row0, Cell cell);
Cell GetCell(int col0, int row0);
// For a caller that needs several operations to appear at once: Flush takes it while it copies
// and sends the buffer, so no flush shows half of them. Flush, Delay, KeyWaiting and ReadKeyByte
// (which may flush) must not be called while holding it.
std::mutex& ScreenMutex();

// Cursor position (0-based) and BIOS-style shape word.
void SetCursorPos(int col0, int row0);
int CursorCol();
int CursorRow();
void SetCursorShape(uint16_t shape);
uint16_t CursorShape();
// The shapes the renderer knows: normal (underline), insert (block), hidden. Set by the screen
// layer from the video mode so the renderer can tell them apart.
void SetCursorShapes(uint16_t normal, uint16_t insert);

// True when the display is monochrome: NO_COLOR is set or the terminal has no colours.
bool MonochromeDisplay();

// Sends the changed cells and the cursor to the terminal (real backend; headless: counted).
// While the terminal is smaller than 80 x 25 a one-line notice stands in for the screen; after a
// resize (SIGWINCH) or a stop (SIGCONT) everything is sent again. Safe from any thread.
void Flush();

// Sounds a tone without waiting for it. The real backend rings the terminal bell, once for all
// the calls that come while the last bell still sounds; the headless backend counts the calls
// (see headless.h).
void Tone(int frequency_hz, int duration_ms);

// Sleeps for the given time, flushing first so animations show (headless: does not sleep).
void Delay(int ms);

// Keyboard. Keys arrive as DOS key codes: a character, or 0 followed by a scan code.
// KeyWaiting() never blocks; ReadKeyByte() flushes and waits for the next byte. Both belong to
// the main thread; without an open terminal KeyWaiting() is false and ReadKeyByte() returns 0.
// A lone Esc becomes a key about 25 ms after it arrived; a terminal that hangs up counts as
// SIGHUP. Keys pressed while the terminal is smaller than 80 x 25 are dropped with the bell.
// A terminating signal (SIGTERM, SIGHUP, SIGINT, SIGQUIT) seen while reading or polling throws
// Terminated, so the program can end through its exit procedures in the main thread.
bool KeyWaiting();
uint8_t ReadKeyByte();
// Discards every key byte that is waiting (and the rest of a paste being received).
void DiscardKeys();
// Bracketed paste: while a paste target is set (a field or prompt is being edited) pasted
// characters arrive as typed ones; a paste that arrives while none is set is dropped whole
// with one bell. A character without a code page 437 form rings the bell and is dropped.
void SetPasteTarget(bool on);
// Whether the byte ReadKeyByte returned last came from a paste.
bool LastKeyPasted();
// Drops what is left of the paste the last byte came from.
void DropRestOfPaste();
// Puts key codes that were read back in front of the waiting keys (the table browser looks at
// a key before deciding that it belongs to the edit it starts).
void UnreadKeys(std::string_view key_codes);

struct Terminated {
  int signal;
};

// After CloseTerminal: re-raises a signal that ended the program so the shell sees the status.
void ReraiseTerminatingSignal();

// Text written to the user's normal screen after the alternate screen was left (the closing
// banner, the halt band): CP437 text, shown in UTF-8. Before OpenTerminal or after
// CloseTerminal it goes straight to stdout; while open it is kept and written at CloseTerminal.
void WriteAfterClose(std::string_view cp437_text);

}  // namespace platform
