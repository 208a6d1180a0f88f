// The renderer: cell buffer and cursor to terminal output, sending only what changed.
#include "platform/render.h"

#include "platform/keys.h"

namespace platform::render {
namespace {

// DOS colour order (black, blue, green, cyan, red, magenta, brown, grey) to ANSI order.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void AppendNumber(std::string& out, int n) {
  out += std::to_string(n);
}

// Takes column and row from 0, while the terminal counts from 1 and wants the row first: column 4,
// row 2 gives ESC [3;5H. Callers record the new position in Shown themselves.
void AppendCup(std::string& out, int col0, int row0) {
  out += "\x1b[";
  AppendNumber(out, row0 + 1);
  out += ';';
  AppendNumber(out, col0 + 1);
  out += 'H';
}

// The leading 0 clears what the previous attribute set, such as blink. Attribute 0x1E gives
// foreground 90 + 3 and background 40 + 4, so ESC [0;93;44m.
std::string ColourSgr(uint8_t attr) {
  int fg = attr & 0x0F;
  // Bit 7 means blink, which leaves three bits for the background.
  int bg = (attr >> 4) & 0x07;
  std::string out = "\x1b[0;";
  AppendNumber(out, (fg < 8 ? 30 : 90) + kAnsiColour[fg & 7]);
  out += ';';
  AppendNumber(out, 40 + kAnsiColour[bg]);
  if (attr & 0x80) out += ";5";
  out += 'm';
  return out;
}

std::string MonochromeSgr(uint8_t attr) {
  int fg = attr & 0x07;
  bool bright = attr & 0x08;
  int bg = (attr >> 4) & 0x07;
  // 0x70 is reversed, while 0x17 keeps normal video because its background is neither 7 nor paired
  // with a black foreground.
  bool reverse = bg != 0 && (fg == 0 || bg == 7);
  std::string out = "\x1b[0";
  // Bright black on black (0x08) becomes faint, since bold would make it stand out.
  if (bright) out += fg == 0 && !reverse ? ";2" : ";1";
  if (!reverse && fg == 1 && bg == 0) out += ";4";
  if (attr & 0x80) out += ";5";
  if (reverse) out += ";7";
  // Black on black (0x00) must stay unreadable, so it is sent as concealed.
  if (!reverse && !bright && fg == 0 && bg == 0) out += ";8";
  out += 'm';
  return out;
}

bool OnScreen(int col, int row) {
  return col >= 0 && col < kScreenCols && row >= 0 && row < kScreenRows;
}

void HideCursor(std::string& out, Shown& shown) {
  if (shown.visible == 0) return;
  out += "\x1b[?25l";
  shown.visible = 0;
}

void SendCells(std::string& out, Shown& shown, const Frame& frame, const Options& options) {
  bool repaint = !shown.valid;
  if (repaint) {
    out += "\x1b[0m\x1b[2J";
    // No attribute byte equals -1, so the first cell written sends its colours again after the
    // reset.
    shown.attr = -1;
  }
  for (int i = 0; i < kScreenCells; ++i) {
    const Cell& cell = frame.cells[i];
    if (!repaint && shown.cells[i] == cell) continue;
    HideCursor(out, shown);  // no cursor flicker while cells are written
    int col = i % kScreenCols;
    int row = i / kScreenCols;
    // Writing a glyph moves the cursor on by itself, so a run of changed neighbours needs just one
    // positioning sequence.
    if (shown.col != col || shown.row != row) AppendCup(out, col, row);
    if (shown.attr != cell.attr) {
      out += Sgr(cell.attr, options.monochrome);
      shown.attr = cell.attr;
    }
    AppendCp437AsUtf8(out, cell.ch);
    shown.cells[i] = cell;
    // After the last column the cursor's place depends on the terminal's width: send CUP again.
    shown.col = col + 1 < kScreenCols ? col + 1 : -1;
    shown.row = row;
  }
  shown.valid = true;
}

// Style and position go out before the cursor is shown, so it never appears in the old place or
// shape.
void SendCursor(std::string& out, Shown& shown, const Frame& frame, const Options& options) {
  CursorLook look = LookOf(frame.cursor_shape, options);
  if (look == CursorLook::kHidden || !OnScreen(frame.cursor_col, frame.cursor_row)) {
    HideCursor(out, shown);
    return;
  }
  if (shown.look != static_cast<int>(look)) {
    out += CursorStyle(look);
    shown.look = static_cast<int>(look);
  }
  if (shown.col != frame.cursor_col || shown.row != frame.cursor_row) {
    AppendCup(out, frame.cursor_col, frame.cursor_row);
    shown.col = frame.cursor_col;
    shown.row = frame.cursor_row;
  }
  if (shown.visible != 1) {
    out += "\x1b[?25h";
    shown.visible = 1;
  }
}

}  // namespace

std::string Sgr(uint8_t attr, bool monochrome) {
  return monochrome ? MonochromeSgr(attr) : ColourSgr(attr);
}

// The two configured shapes win over decoding. Otherwise the high byte is the start line and the
// low byte the end line: 0x0607 spans 2 lines and is an underline, 0x0007 spans 8 and is a block.
CursorLook LookOf(uint16_t shape, const Options& options) {
  if (shape == options.normal_shape) return CursorLook::kUnderline;
  if (shape == options.insert_shape) return CursorLook::kBlock;
  int start = shape >> 8;
  int end = shape & 0xFF;
  // Bit 5 of the start line switches the cursor off; a start line after the end shows none.
  if ((start & 0x20) || start > end) return CursorLook::kHidden;
  return end - start + 1 >= 4 ? CursorLook::kBlock : CursorLook::kUnderline;
}

std::string CursorStyle(CursorLook look) {
  switch (look) {
    case CursorLook::kBlock:
      return "\x1b[1 q";
    case CursorLook::kUnderline:
      return "\x1b[3 q";
    case CursorLook::kHidden:
      break;
  }
  return {};
}

// Cells come first because writing them moves and hides the cursor, which SendCursor then
// restores. Shown is updated while the text is built, so the result must reach the terminal whole
// and in order. An unchanged frame gives an empty string once the cursor state matches too.
std::string Update(Shown& shown, const Frame& frame, const Options& options) {
  std::string out;
  SendCells(out, shown, frame, options);
  SendCursor(out, shown, frame, options);
  return out;
}

}  // namespace platform::render
