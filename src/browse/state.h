// The browser's module state and the procedures its files share. Internal to src/browse.
//
// Invariants while a browse runs: columns is not empty; 1 <= current <= columns.size();
// locked < columns.size() unless every column is locked; rows.size() == the number of data rows
// and rows[i] is the record drawn on data row i (0: none); 0 <= offset < rows.size() and
// rows[offset] is the current record after every command.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "browse/browse.h"
#include "table/table.h"

namespace browse::internal {

struct Column {
  int area = 0;   // work area of the field
  int field = 0;  // field number in that area; 0 for a computed column
  bool editable = true;
  bool computed = false;
  std::string heading;
  char type = 'C';
  int display_len = 0;
  int width = 0;  // display length widened to the heading, capped by the window
  int x = 0;      // screen column while shown, 0 when not shown
  // What a data definition adds to the column's edit.
  std::string picture, low, high;
  bool clear_on_first_key = false, required = false;
  forms::Proc valid = nullptr, when = nullptr;
};

struct Options {
  bool plain = false, nomenu = false, nostatus = false, noprompt = false, nomodify = false;
  bool noappend = false, nopack = false, nodelete = false, nofollow = false, command = false;
  int freeze_field = 0;  // field number of the current area; 0 for no freeze
  int lock = 0;
  int first_column = 0;  // 0 when FIRSTFIELD= named no usable column
};

// Rows and columns inside the window, absolute and 1-based; a row of 0 is not shown.
struct Geometry {
  int left = 1, right = 80, width = 80;
  int bottom = 25;  // last inner row
  int key_row = 0, heading_row = 0, status_row = 0, prompt_row = 0;
  int first_data_row = 0, data_rows = 0;
};

enum class EnterMode { kStay, kNextColumn, kNextRecord };

struct Colours {
  uint8_t say = 0x07;
  uint8_t get = 0x70;
  uint8_t deleted = 0x40;
  uint8_t current_deleted = 0x4E;
  uint8_t bars = 0x70;
  uint8_t message = 0x0E;
  uint8_t separator = 0x08;
};

struct State {
  Window window;
  int nesting = 0;
  bool nested_at_end = false;
  DataDefinition record;
  std::array<DataDefinitionProc, table::kMaxAreas + 1> definitions{};

  // One browse.
  std::string option_text;
  Options options;
  std::vector<Column> columns;
  Geometry geometry;
  Colours colours;
  std::vector<int32_t> rows;
  int offset = 0;
  int current = 1;     // current column, 1-based
  int first = 1;       // first unlocked column shown
  int last_shown = 1;  // last column shown
  bool index_active = false;
  bool quit = false;
  std::bitset<256> exit_keys;
  EnterMode enter_mode = EnterMode::kStay;
  EnterMode kept_mode = EnterMode::kStay;
  bool mode_kept = false;
  std::string search_text;
  int error_code = 0;  // the browser's own error, recorded again when the browse ends
  std::string error_message;

  void Reset() { *this = State(); }
};

State& S();

// Thrown to leave the browse through its recovery point when the table has become empty.
struct EndBrowse {};

// ---- Options and columns (options.cpp) ----
// Reads the option text: sets S().options and builds S().columns.
void ParseOptions(std::string_view text);
// The text of a cell of the current record: the field's text or the computed column's value.
std::string CellText(const Column& column);

// ---- Window geometry (window.cpp) ----
void ComputeGeometry();
// Draws the window's frame and title.
void DrawFrame();

// ---- Grid (grid.cpp) ----
Column& CurrentColumn();
// Column widths (capped by the window and the locked columns) and the positions of the shown
// columns; a current column right of the last shown becomes the last shown.
void LayOut();
void DrawKeyLine();
void DrawHeadings();
void DrawStatus();
void DrawBars();  // key line, heading row and status line
// Draws the current record on data row i.
void DrawRow(int i);
void DrawEmptyRow(int i);
// Lays out, then draws the current record on the top row and the following ones below it.
void RedrawFromCurrent();
// Redraws with the given top record, then makes `current` current again on its row (on the top
// row, redrawn from it, when it is not among the rows drawn).
void RedrawKeeping(int32_t top, int32_t current);
// Moves the data rows one line: up (the bottom row comes free) or down (the top row).
void ScrollUp();
void ScrollDown();
void Highlight();
void Unhighlight();

// ---- Setting up and movement (browse.cpp) ----
// Reads the option text again and sets up the rows and columns; false when nothing can be shown.
bool SetUp(std::string_view option_text);
// Draws the key line, the rows from the current record, the status line and a clear prompt line.
void DrawAll();
void MoveUp();
void MoveDown();
void ColumnLeft();
void ColumnRight();
// The first move to another record puts back the Enter mode kept by an append.
void RecordMoved();

// ---- Commands (commands.cpp) ----
void Edit(bool from_f2);
void AppendRecord();
void PackTable();
void DeleteOrRecall();
void GoToRecord();
void FindKey();
void AlterCommand();
void SearchFields();
// Discards the keys waiting; then, unless NOPROMPT, shows text + " not permitted. Press any
// key..." on the prompt line and waits for a key.
void Refuse(std::string_view text);

}  // namespace browse::internal
