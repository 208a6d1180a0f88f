// The table browser: the table of the current work area as a scrolling grid, one record per row
// and one field per column, inside the browse window, with commands to edit fields in place,
// append, pack, delete and recall, go to a record, find a key, search all fields and change the
// option text.
//
// The option text shapes a browse: PLAIN, NOMENU, NOSTATUS, NOPROMPT, NOMODIFY, NOAPPEND, NOPACK,
// NODELETE, NOFOLLOW, COMMAND, "FREEZE field", "LOCK n", "FIRSTFIELD=field" and a column list
// "FIELDS[name -name name"Heading" ...]". Keywords are found anywhere in the text, after it has
// been upper-cased outside double quotes.
//
// Invariants: the browser moves the table only through the table engine, so filters and the
// controlling index apply to every step; it reads only the records it shows; everything it
// changes for the browse (colours, coordinate convention, delimiters, Esc flag, exit keys,
// cursor) is restored when it ends, also when it ends because the table became empty.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "forms/forms.h"

namespace browse {

// Browses the current work area. Returns at once (drawing nothing) when the area holds no table,
// the table is empty or at end of file. Ends with Enter or Esc (left as the forms' last key) or
// when the table has become empty; the table stays on the record that was current at the end.
void BROWSE(std::string_view options);

// Adjusts the browse nesting counter by n and returns it; lowering 0 is kInvalidParameter.
int PopBrowse(int n);
// Whether the nesting counter was above zero when the last browse ended.
bool NestedAtEnd();

// Sets the browse window. Under coordinate convention 1 the arguments are (top, left, bottom,
// right) counted from 0, otherwise (left, top, right, bottom) counted from 1. Ignored when the
// fourth argument is below the second plus 4, when the first equals the third, or when the
// window would leave no data row with every line of the browse shown.
void BrowseWindow(int left, int top, int right, int bottom, uint8_t frame, std::string_view title);

// The browse window in absolute 1-based screen coordinates.
struct Window {
  int left = 1, top = 1, right = 80, bottom = 25;
  uint8_t frame = 0;
  std::string title;
};
const Window& CurrentWindow();

// The record exchanged with a work area's data-definition procedure. The browser fills in the
// column number, clears the rest, and calls the procedure; the procedure describes that column
// (or, for a computed column being drawn, fills in value). Texts are cut to their lengths:
// heading and picture 80, low and high 14, alias and field name 10, value 80.
struct DataDefinition {
  uint8_t column = 0;
  std::string heading;
  std::string picture;
  std::string low, high;
  bool clear_on_first_key = false;
  bool read_only = false;
  forms::Proc valid = nullptr;
  forms::Proc when = nullptr;
  std::string alias;
  std::string field_name;
  bool required = false;
  std::string value;
};
using DataDefinitionProc = void (*)();
// The record the procedure reads and writes while it is called.
DataDefinition& DataDefinitionRecord();
// Gives a work area (1..33) a data-definition procedure; nullptr removes it.
void SetDataDefinition(int area, DataDefinitionProc proc);

// The window, the nesting counter and the data definitions back to their start values, for tests
// (platform::ResetAll).
void Reset();

}  // namespace browse
