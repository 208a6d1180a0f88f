// The renderer: turns the cell buffer and the cursor into the terminal output that brings the
// user's screen up to date. It keeps a copy of what the terminal shows and sends only the cells
// that differ, so an unchanged screen sends nothing.
//
// Cells: CP437 characters as their Unicode glyphs in UTF-8, DOS attributes as SGR (foreground
// 0-7 as 30-37 and 8-15 as 90-97, background 0-7 as 40-47, the blink bit as 5). Monochrome
// maps the attribute as a monochrome adapter shows it: a light background behind dark text is
// reverse video, blue on black is underline, the bright bit is bold, black on black is hidden.
// Cursor: hidden with DECTCEM when its shape is hidden or it lies off the screen; otherwise an
// underline or a block (DECSCUSR) placed with CUP.
//
// Invariant: Shown::cells is what the terminal displays in the 80 x 25 area whenever
// Shown::valid is set; position, attribute and cursor fields are -1 while unknown.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/terminal.h"

namespace platform::render {

enum class CursorLook { kHidden, kUnderline, kBlock };

struct Frame {
  const Cell* cells = nullptr;  // kScreenCells cells
  int cursor_col = 0;
  int cursor_row = 0;
  uint16_t cursor_shape = kColorNormalCursor;
};

struct Options {
  bool monochrome = false;
  uint16_t normal_shape = kColorNormalCursor;
  uint16_t insert_shape = kColorInsertCursor;
};

struct Shown {
  std::array<Cell, kScreenCells> cells{};
  bool valid = false;  // false: the screen's contents are unknown, everything is sent again
  int attr = -1;       // the attribute whose SGR was sent last
  int col = -1;        // where the terminal's cursor is
  int row = -1;
  int visible = -1;  // DECTCEM state sent last: 0 hidden, 1 shown
  int look = -1;     // CursorLook sent last by DECSCUSR

  // Forgets everything, so the next Update repaints the whole screen.
  void Invalidate() { *this = Shown{}; }
};

// The output that makes the terminal show frame; updates shown accordingly.
std::string Update(Shown& shown, const Frame& frame, const Options& options);

// The SGR sequence for a DOS attribute.
std::string Sgr(uint8_t attr, bool monochrome);
// How a cursor shape word is shown.
CursorLook LookOf(uint16_t shape, const Options& options);
// The DECSCUSR sequence for a look (blinking, as on a PC).
std::string CursorStyle(CursorLook look);

}  // namespace platform::render
