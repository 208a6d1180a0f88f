// The grid: column layout, the key line, heading row, data rows and status line, scrolling and
// the highlight of the current cell.
#include <algorithm>
#include <string>

#include "base/text.h"
#include "browse/state.h"
#include "index/index.h"
#include "platform/terminal.h"
#include "screen/screen.h"
#include "table/table.h"

namespace browse::internal {
namespace {

constexpr char kSeparator = '\xB3';  // │
constexpr char kRule = '\xC4';       // ─
constexpr char kDouble = '\xBA';     // ║
// The catalogue runs in the current directory, which the status line shows as drive C.
constexpr char kDrive = 'C';

int ColumnCount() {
  return static_cast<int>(S().columns.size());
}

Column& Col(int c) {
  return S().columns[c - 1];
}

std::string Fit(std::string text, int width) {
  // Pads with blanks or cuts, so the text covers whatever stood in the whole width before.
  text.resize(width, ' ');
  return text;
}

int Row(int i) {
  return S().geometry.first_data_row + i;
}

// The characters of a cell that the highlight and the deleted colours cover.
int PaintedWidth(const Column& c) {
  return std::min(c.width, c.display_len);
}

// Builds the text from the exit keys in code order: 13 and 27 give "Enter/ESC=Quit ", and 5 is
// written as ^E. The result is cut to 21 characters to leave room for the other keys.
std::string QuitText() {
  const std::bitset<256>& keys = S().exit_keys;
  std::string text;
  for (int code = 0; code < 256; ++code) {
    if (!keys.test(code)) continue;
    if (!text.empty()) text += '/';
    if (code == 13) {
      text += "Enter";
    } else if (code == 27) {
      text += "ESC";
    } else if (code <= 26) {
      text += '^';
      text += static_cast<char>(code + 64);
    } else {
      text += static_cast<char>(code);
    }
  }
  if (text.empty()) return "Enter/Esc=Quit ";
  return (text + "=Quit ").substr(0, 21);
}

void Copy(int from_row, int to_row) {
  const Geometry& g = S().geometry;
  for (int x = g.left; x <= g.right; ++x) {
    // Moves character and colour together without reading the table. Cells count from 0 and the
    // screen rows and columns here from 1, hence the subtractions.
    platform::PutCell(x - 1, to_row - 1, platform::GetCell(x - 1, from_row - 1));
  }
}

// Takes its data from the current record, so the table must already stand on the record meant for
// row i. Without a record it draws blanks and separators.
void DrawCells(int i, bool with_record) {
  State& st = S();
  const Geometry& g = st.geometry;
  const int y = Row(i);
  const bool deleted = with_record && table::Deleted();
  screen::WriteAt(g.left, y, std::string(g.width, ' '), st.colours.say);
  for (int c = 1; c <= ColumnCount(); ++c) {
    const Column& col = Col(c);
    if (col.x == 0) continue;
    if (with_record) {
      screen::WriteAt(col.x, y, Fit(CellText(col), col.width), st.colours.say);
      if (deleted) screen::ShadeAt(col.x, y, PaintedWidth(col), st.colours.deleted);
    }
    if (c != st.last_shown) {
      screen::WriteAt(col.x + col.width, y, std::string(1, kSeparator), st.colours.separator);
    }
  }
}

}  // namespace

Column& CurrentColumn() {
  return Col(S().current);
}

// Sets width, x, first and last_shown, and may move the current column. It must run again after a
// change of first, columns or window, before anything is drawn from these values.
void LayOut() {
  State& st = S();
  const Geometry& g = st.geometry;
  const int count = ColumnCount();
  const int locked = std::min(st.options.lock, count);
  int locked_room = 0;
  for (int c = 1; c <= count; ++c) {
    Column& col = Col(c);
    int width = std::max(col.display_len, static_cast<int>(col.heading.size()));
    // An unlocked column beside locked ones may take no more than the room they leave, or it could
    // never be placed. In a window 78 wide with 31 taken, a column of 60 is cut to 47.
    int cap = c > locked && locked > 0 ? std::max(1, g.width - locked_room) : g.width;
    col.width = std::max(1, std::min(width, cap));
    col.x = 0;
    if (c <= locked) locked_room += col.width + 1;
  }
  // When every column is locked the lower bound becomes count, which keeps the bounds of clamp in
  // order.
  st.first = std::clamp(st.first, std::min(locked + 1, count), count);
  int x = g.left;
  st.last_shown = 0;
  auto place = [&](int c) {
    Column& col = Col(c);
    // A column is shown whole or not at all, and the first that fails ends the placing. Its
    // separator is not counted, so a column may end exactly at the right edge.
    if (x + col.width - 1 > g.right) return false;
    col.x = x;
    x += col.width + 1;
    st.last_shown = c;
    return true;
  };
  bool room = true;
  for (int c = 1; c <= locked && room; ++c) room = place(c);
  // With every column locked, first is itself a locked column; the last test keeps it from being
  // placed twice.
  for (int c = st.first; c <= count && room && st.first > locked; ++c) room = place(c);
  if (st.last_shown == 0) st.last_shown = 1;
  // Brings the cursor back among the columns on the screen: with last_shown 6, current 8 becomes
  // 6.
  if (st.current > st.last_shown) st.current = st.last_shown;
  if (st.current > locked && st.current < st.first) st.current = st.first;
}

void DrawKeyLine() {
  State& st = S();
  const Geometry& g = st.geometry;
  if (g.key_row == 0) return;
  const Options& o = st.options;
  std::string text;
  if (!o.nodelete && !o.nomodify) text += "^U=Delete ";
  text += QuitText();
  if (!o.nomodify) text += "F2=Edit ";
  if (!o.noappend && !o.nomodify) text += "F3=Append ";
  if (!o.nopack && !o.nomodify) text += "F4=Pack ";
  text += "F5=GoTo ";
  if (st.index_active) text += "F6=Find ";
  if (o.command) text += "F7=Command ";
  text += "F8=Search ";
  screen::WriteAt(g.left, g.key_row, Fit(text, g.width), st.colours.bars);
}

void DrawHeadings() {
  State& st = S();
  const Geometry& g = st.geometry;
  // The line begins as a rule, so it shows through wherever no heading is written.
  std::string line(g.width, kRule);
  for (const Column& col : st.columns) {
    if (col.x == 0) continue;
    std::string heading = col.heading.substr(0, col.width);
    line.replace(col.x - g.left, heading.size(), heading);
  }
  screen::WriteAt(g.left, g.heading_row, line, st.colours.bars);
}

void DrawStatus() {
  State& st = S();
  const Geometry& g = st.geometry;
  if (g.status_row == 0) return;
  std::string line(g.width, ' ');
  auto put = [&](size_t offset, const std::string& text) {
    // A text that would not fit whole is left out, so a narrow window loses parts from the right:
    // at width 60 "Rec:" still fits, while the deletion mark at 76 does not.
    if (offset + text.size() <= line.size()) line.replace(offset, text.size(), text);
  };
  put(0, std::string("BROWSE ") + kDouble + "< :>" + kDouble);
  // Fills the blank left between "<" and ":" by the text before it.
  put(9, std::string(1, kDrive));
  put(13, Fit(table::CurrentAlias(), 12));
  put(25, std::string(1, kDouble));
  std::string key;
  if (st.index_active) {
    std::string name = indexes::IndexFileName(1);
    size_t slash = name.find_last_of("/\\");
    put(26, Fit(slash == std::string::npos ? name : name.substr(slash + 1), 12));
    if (indexes::KeyMaker maker = indexes::IndexKeyMaker(1)) key = maker();
  }
  put(38, std::string(1, kDouble) + "KL:   " + kDouble);
  if (st.index_active) put(42, base::IntToStr(static_cast<int32_t>(key.size()), 3));
  put(46, Fit(key.substr(0, 9), 9));
  put(55, std::string(1, kDouble) + "Rec:");
  std::string number = std::to_string(table::RecNo());
  // The record count needs the widest window; widths 68 to 74 show the number alone, and narrower
  // ones show neither.
  if (g.width > 74) {
    put(60, Fit((number + "/" + std::to_string(table::RecCount())).substr(0, 14), 13));
  } else if (g.width > 67) {
    put(60, Fit(number, 6));
  }
  put(75, std::string(1, kDouble));
  put(76, table::Deleted() ? "Del" : "   ");
  screen::WriteAt(g.left, g.status_row, line, st.colours.bars);
}

void DrawBars() {
  DrawKeyLine();
  DrawHeadings();
  DrawStatus();
}

void DrawRow(int i) {
  DrawCells(i, true);
}

void DrawEmptyRow(int i) {
  DrawCells(i, false);
}

// Makes the current record the top row and fills the rest by stepping through the table, then
// returns to that record. A caller that wants another row current must set the offset afterwards.
void RedrawFromCurrent() {
  State& st = S();
  LayOut();
  DrawHeadings();
  const int32_t record = table::RecNo();
  const int count = st.geometry.data_rows;
  // 0 marks a row without a record; RedrawKeeping and the move commands rely on it.
  st.rows.assign(count, 0);
  bool moved = false;
  int i = 0;
  for (; i < count; ++i) {
    if (i > 0) {
      table::SKIP(1);
      moved = true;
      // Leaves i at the first row without a record, where the next loop goes on with empty rows.
      if (table::dEOF()) break;
    }
    st.rows[i] = table::RecNo();
    DrawRow(i);
  }
  for (; i < count; ++i) DrawEmptyRow(i);
  if (moved) table::GO(record);
  st.offset = 0;
}

void RedrawKeeping(int32_t top, int32_t current) {
  State& st = S();
  if (top != 0 && top != current) table::GO(top);
  RedrawFromCurrent();
  auto found = std::find(st.rows.begin(), st.rows.end(), current);
  // The current record is no longer within a page of top, so it becomes the top row itself.
  if (found == st.rows.end() || *found == 0) {
    table::GO(current);
    RedrawFromCurrent();
    return;
  }
  if (table::RecNo() != current) table::GO(current);
  st.offset = static_cast<int>(found - st.rows.begin());
}

void ScrollUp() {
  State& st = S();
  const int count = st.geometry.data_rows;
  // Copies from the top down so that each row is read before it is overwritten; ScrollDown goes
  // the other way for the same reason. The 0 added to rows stands until MoveDown stores and draws
  // the new record.
  for (int i = 0; i + 1 < count; ++i) Copy(Row(i + 1), Row(i));
  st.rows.erase(st.rows.begin());
  st.rows.push_back(0);
}

void ScrollDown() {
  State& st = S();
  const int count = st.geometry.data_rows;
  for (int i = count - 1; i > 0; --i) Copy(Row(i - 1), Row(i));
  st.rows.pop_back();
  st.rows.insert(st.rows.begin(), 0);
}

void Highlight() {
  State& st = S();
  const Column& col = CurrentColumn();
  const int y = Row(st.offset);
  const bool frozen_out =
      st.options.freeze_field != 0 && (col.computed || col.field != st.options.freeze_field);
  // Under FREEZE a cell of another field gets no highlight, but the cursor is still placed on it.
  if (!frozen_out) {
    uint8_t attr = table::Deleted() ? st.colours.current_deleted : st.colours.get;
    screen::ShadeAt(col.x, y, PaintedWidth(col), attr);
  }
  screen::GotoXY(col.x, y);
}

void Unhighlight() {
  State& st = S();
  const Column& col = CurrentColumn();
  // Picks the same colours DrawCells uses, so the cell looks like the rest of its row again.
  uint8_t attr = table::Deleted() ? st.colours.deleted : st.colours.say;
  screen::ShadeAt(col.x, Row(st.offset), PaintedWidth(col), attr);
}

}  // namespace browse::internal
