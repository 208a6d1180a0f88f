// BROWSE: starting and ending a browse, reading keys, moving between records and columns.
#include "browse/browse.h"

#include <algorithm>
#include <string>

#include "browse/state.h"
#include "errors/codes.h"
#include "errors/errors.h"
#include "forms/forms.h"
#include "index/index.h"
#include "platform/keys.h"
#include "platform/reset.h"
#include "platform/terminal.h"
#include "runtime/runtime.h"
#include "screen/screen.h"
#include "table/table.h"

namespace browse {
namespace internal {

// The state is built on the first call, so code that runs during static initialisation can use it
// too. Callers get a reference to one shared object, which ties the functions of the browser
// together.
State& S() {
  static State state;
  return state;
}

namespace {

namespace scan = platform::scan;

// Nothing reads this value. Its initialiser runs at program start for its side effect, the
// registration of Reset.
[[maybe_unused]] const bool kResetRegistered =
    platform::RegisterReset(FOLIANTA_MODULE_LAYER, &Reset);
using scan::kF10, scan::kF2, scan::kF3, scan::kF4, scan::kF5, scan::kF6, scan::kF7, scan::kF8;

constexpr uint8_t kCtrlE = 5, kCtrlG = 7, kTab = 9, kEnter = 13, kCtrlU = 21, kCtrlV = 22;
constexpr uint8_t kCtrlX = 24, kEsc = 27;

enum class Action {
  kNone,
  kExit,
  kTyped,
  kEdit,
  kUp,
  kDown,
  kPgUp,
  kPgDn,
  kHome,
  kEnd,
  kLeft,
  kRight,
  kPageLeft,
  kPageRight,
  kAppend,
  kPack,
  kDelete,
  kGoTo,
  kFind,
  kCommand,
  kSearch
};

// Extended keys are passed as 128 plus their scan code, so 68 is tested as 196. The bound comes
// first because a scan code of 128 or more gives 256 or above, which bitset::test answers with an
// exception.
bool IsExitKey(int code) {
  return code < 256 && S().exit_keys.test(code);
}

// A key that starts an edit with itself as the first keystroke.
bool IsEditKey(uint8_t c) {
  const Column& col = CurrentColumn();
  if (col.computed || col.type == 'M' || IsExitKey(c)) return false;
  if (c >= 32 && c <= 126) return true;
  switch (c) {
    case 129:
    case 132:
    case 142:
    case 148:
    case 153:
    case 154:  // ü ä Ä ö Ö Ü
      return true;
    case kEnter:
    case kTab:
    case kCtrlE:
    case kCtrlG:
    case kCtrlU:
    case kCtrlV:
    case kCtrlX:
      return false;
    default:
      // What is left of the control characters counts as typing, such as Ctrl+H (8). Codes 27 to
      // 31 and the remaining codes above 126 start no edit.
      return c >= 1 && c <= 26;
  }
}

// Receives the characters that are neither exit keys nor edit keys. On a computed or memo column
// that includes printable characters, which end as kNone.
Action CharacterAction(uint8_t c) {
  switch (c) {
    case kCtrlU:
      return Action::kDelete;
    case kEnter:  // not an exit key here: counts as Tab
    case kTab:
      return Action::kRight;
    case kCtrlE:
      return Action::kUp;
    case kCtrlX:
      return Action::kDown;
    default:
      return Action::kNone;
  }
}

Action ExtendedAction(uint8_t s) {
  // PLAIN switches off F1 to F10 before the table below is consulted; arrows, paging, Home and End
  // still work. The range test relies on the ten scan codes being consecutive.
  if (S().options.plain && s >= scan::kF1 && s <= kF10) return Action::kNone;
  switch (s) {
    case scan::kUp:
      return Action::kUp;
    case scan::kDown:
      return Action::kDown;
    case scan::kPgUp:
      return Action::kPgUp;
    case scan::kPgDn:
      return Action::kPgDn;
    case scan::kHome:
      return Action::kHome;
    case scan::kEnd:
      return Action::kEnd;
    case scan::kLeft:
    case scan::kShiftTab:
      return Action::kLeft;
    case scan::kRight:
      return Action::kRight;
    case scan::kCtrlLeft:
      return Action::kPageLeft;
    case scan::kCtrlRight:
      return Action::kPageRight;
    case kF2:
      return Action::kEdit;
    case kF3:
      return Action::kAppend;
    case kF4:
      return Action::kPack;
    case kF5:
      return Action::kGoTo;
    case kF6:
      return Action::kFind;
    case kF7:
      return Action::kCommand;
    case kF8:
      return Action::kSearch;
    default:
      return Action::kNone;
  }
}

// A first byte of 0 announces an extended key, whose scan code is the next byte. Exit keys are
// tested before anything else, so a key in that set ends the browse even if it also has a command.
Action ReadAction() {
  uint8_t c = runtime::WaitKey();
  uint8_t s = c == 0 ? runtime::WaitKey() : 0;
  if (c != 0 ? IsExitKey(c) : IsExitKey(128 + s)) {
    platform::DiscardKeys();
    // The bare scan code is stored here, without the 128 used for the exit test.
    forms::SetLastKey(c != 0 ? c : s);
    return Action::kExit;
  }
  if (c == 0) {
    const Column& col = CurrentColumn();
    // Ctrl+Home opens a memo as F2 does, also under PLAIN; on other columns it falls through to
    // ExtendedAction, which has no action for it.
    if (s == scan::kCtrlHome && col.type == 'M' && !col.computed) return Action::kEdit;
    return ExtendedAction(s);
  }
  if (IsEditKey(c)) {
    // The character goes back into the key queue so that the get opened by Edit reads it as its
    // first keystroke.
    platform::UnreadKeys(std::string(1, static_cast<char>(c)));
    return Action::kTyped;
  }
  return CharacterAction(c);
}

int ColumnCount() {
  return static_cast<int>(S().columns.size());
}

int WidthOf(int c) {
  return S().columns[c - 1].width;
}

// The width the unlocked columns may take.
int UnlockedRoom() {
  State& st = S();
  int room = st.geometry.width;
  // Each locked column costs its width plus one separator: in a window 78 wide, locked widths 10
  // and 5 leave 78 - 11 - 6 = 61.
  for (int c = 1; c <= std::min(st.options.lock, ColumnCount()); ++c) room -= WidthOf(c) + 1;
  return room;
}

// Used after a change of first column: every row must be redrawn, but the same records stay in the
// window and the current one stays current.
void KeepTop() {
  RedrawKeeping(S().rows[0], table::RecNo());
}

void PageUp() {
  State& st = S();
  const int32_t before = table::RecNo();
  // Steps first to the top row, then one row less than a page, so the old top record lands on the
  // last row. With 20 rows and offset 5 this is 24 back: 5 to the top row and 19 beyond it.
  table::SKIP(-(st.offset + st.geometry.data_rows - 1));
  if (table::RecNo() == before) return;
  RecordMoved();
  RedrawFromCurrent();
}

void PageDown() {
  State& st = S();
  const int32_t before = table::RecNo();
  // Goes to the record on the last row, which RedrawFromCurrent then puts on the top row: with 20
  // rows and offset 5, 14 forward. If the table ends sooner, the record is put back and the screen
  // is left alone.
  table::SKIP(st.geometry.data_rows - 1 - st.offset);
  if (table::dEOF()) {
    table::GO(before);
    return;
  }
  RecordMoved();
  RedrawFromCurrent();
}

// RedrawFromCurrent draws downwards from the current record, so after End the last record stands
// on the top row with empty rows below it.
void Top(bool bottom) {
  if (bottom) {
    table::GoBottom();
  } else {
    table::GoTop();
  }
  RecordMoved();
  RedrawFromCurrent();
}

void PageRight() {
  State& st = S();
  if (st.last_shown >= ColumnCount()) return;
  // last_shown comes from the latest LayOut, so the new page begins with the first column that did
  // not fit.
  st.first = st.last_shown + 1;
  st.current = st.first;
  KeepTop();
}

void PageLeft() {
  State& st = S();
  // The first column that can scroll; the min covers a LOCK larger than the number of columns.
  const int lowest = std::min(st.options.lock, ColumnCount()) + 1;
  if (st.first <= lowest) return;
  const int room = UnlockedRoom();
  // Walks left from the column before the present page, adding columns while they fit with their
  // separators. With room 40 and widths 20, 10 and 15 to the left, the totals are 21, 32 and 48,
  // so two columns are taken.
  int k = st.first - 1;
  int total = WidthOf(k) + 1;
  while (k - 1 >= lowest && total + WidthOf(k - 1) + 1 <= room) total += WidthOf(--k) + 1;
  st.first = k;
  st.current = k;
  KeepTop();
}

void Dispatch(Action action) {
  switch (action) {
    case Action::kUp:
      return MoveUp();
    case Action::kDown:
      return MoveDown();
    case Action::kPgUp:
      return PageUp();
    case Action::kPgDn:
      return PageDown();
    case Action::kHome:
      return Top(false);
    case Action::kEnd:
      return Top(true);
    case Action::kLeft:
      return ColumnLeft();
    case Action::kRight:
      return ColumnRight();
    case Action::kPageLeft:
      return PageLeft();
    case Action::kPageRight:
      return PageRight();
    case Action::kEdit:
      return Edit(true);
    case Action::kTyped:
      // The key that was typed is waiting in the queue; false keeps Edit from applying the F2
      // picture that puts the cursor at the end of the text.
      return Edit(false);
    case Action::kAppend:
      return AppendRecord();
    case Action::kPack:
      return PackTable();
    case Action::kDelete:
      return DeleteOrRecall();
    case Action::kGoTo:
      return GoToRecord();
    case Action::kFind:
      return FindKey();
    case Action::kCommand:
      return AlterCommand();
    case Action::kSearch:
      return SearchFields();
    default:
      return;
  }
}

// What a browse changes and gives back when it ends, by any way.
class Saved {
 public:
  Saved()
      : mode_(screen::CoordMode()),
        left_(forms::LeftDelimiter()),
        right_(forms::RightDelimiter()),
        escape_(forms::EscapeEnabled()),
        table_escape_(table::EscapeEnabled()),
        exit_keys_(forms::ExitKeys()),
        shape_(screen::CursorShape()),
        x_(screen::WhereX()),
        y_(screen::WhereY()) {
    screen::PushColors();
    // The gets of the commands pass row and column counted from 0, in that order, and depend on
    // this convention.
    screen::SetCoordConvention(1);
    forms::SetDelimiters("", "");
    forms::SetEscapeEnabled(false);
    forms::ExitKeys().reset();
  }
  // Runs on a normal end and when an exception leaves the block, so each exit gives the settings
  // back. PopColors must match the one PushColors of the constructor, which is also why copying is
  // deleted.
  ~Saved() {
    screen::PopColors();
    screen::SetCoordConvention(mode_);
    forms::SetDelimiters(left_, right_);
    forms::SetEscapeEnabled(escape_);
    table::SetEscapeEnabled(table_escape_);
    forms::ExitKeys() = exit_keys_;
    screen::SetCursorShape(shape_);
    screen::GotoXY(x_, y_);
  }
  Saved(const Saved&) = delete;
  Saved& operator=(const Saved&) = delete;

 private:
  int mode_;
  std::string left_, right_;
  bool escape_, table_escape_;
  // A copy by value: forms::ExitKeys() gives access to the live set, which the constructor clears.
  std::bitset<256> exit_keys_;
  uint16_t shape_;
  int x_, y_;
};

void ChooseColours() {
  State& st = S();
  const bool mono = screen::VideoMode() == 7;
  Colours& c = st.colours;
  c.say = screen::SayColor();
  c.get = screen::GetColor();
  c.deleted = mono ? 0x08 : 0x40;
  // In monochrome the current cell is reverse video on every record, as the get colour draws
  // it; a deleted record still shows by its dim cells and "Del" on the status line.
  c.current_deleted = mono ? 0x70 : 0x4E;
  c.bars = 0x70;
  c.message = 0x0E;
  // Keeps the background bits of the say colour and replaces the foreground with 8: 0x1F becomes
  // 0x18.
  c.separator = static_cast<uint8_t>((c.say & 0x70) | 0x08);
}

void Run() {
  State& st = S();
  for (;;) {
    Action action = ReadAction();
    if (action == Action::kExit) return;
    // Must come before the action, while the table record, the row offset and the current column
    // still describe the highlighted cell. The action may change all three, and Highlight then
    // paints the new place.
    Unhighlight();
    Dispatch(action);
    if (st.quit) return;
    DrawStatus();
    Highlight();
  }
}

}  // namespace

// Also called by AlterCommand with a changed text; on false that caller runs it again with the
// former text, since the state has been overwritten by then.
bool SetUp(std::string_view option_text) {
  State& st = S();
  st.option_text = std::string(option_text);
  ParseOptions(st.option_text);
  if (st.error_code != 0 || st.columns.empty()) return false;
  ComputeGeometry();
  const Options& o = st.options;
  // Without FIRSTFIELD the cursor starts in column 1 and scrolling starts after the locked
  // columns: LOCK 2 gives current 1 and first 3. LayOut later clamps first to the columns that
  // exist.
  st.current = o.first_column != 0 ? o.first_column : 1;
  st.first = o.first_column != 0 ? o.first_column : o.lock + 1;
  return true;
}

void DrawAll() {
  DrawKeyLine();
  // Lays out the columns and draws headings and rows, so it has to run before Highlight, which
  // needs the column positions.
  RedrawFromCurrent();
  DrawStatus();
  if (S().geometry.prompt_row != 0) {
    const Geometry& g = S().geometry;
    screen::WriteAt(g.left, g.prompt_row, std::string(g.width, ' '), S().colours.say);
  }
}

// AppendRecord sets enter_mode to kNextColumn and keeps the former mode. The first move to another
// record brings that mode back; further calls do nothing until the next append.
void RecordMoved() {
  State& st = S();
  if (!st.mode_kept) return;
  st.enter_mode = st.kept_mode;
  st.mode_kept = false;
}

void MoveUp() {
  State& st = S();
  table::SKIP(-1);
  if (table::dBOF()) return;
  RecordMoved();
  // On the top row the picture scrolls and the offset stays 0; ScrollDown leaves row 0 for the
  // lines below to fill.
  if (st.offset == 0) {
    ScrollDown();
  } else {
    --st.offset;
    // The row already shows this record, so it need not be drawn again.
    if (st.rows[st.offset] == table::RecNo()) return;
  }
  st.rows[st.offset] = table::RecNo();
  DrawRow(st.offset);
}

void MoveDown() {
  State& st = S();
  table::SKIP(1);
  if (table::dEOF()) {
    // Steps back from end of file to the last record, because the other commands need a current
    // record.
    table::SKIP(-1);
    return;
  }
  RecordMoved();
  if (st.offset == st.geometry.data_rows - 1) {
    ScrollUp();
  } else {
    ++st.offset;
    if (st.rows[st.offset] == table::RecNo()) return;
  }
  st.rows[st.offset] = table::RecNo();
  DrawRow(st.offset);
}

void ColumnRight() {
  State& st = S();
  const int before = st.current;
  st.current = std::min(st.current + 1, ColumnCount());
  // A column with x other than 0 is already on the screen, so moving the cursor is enough.
  if (st.current == before || st.columns[st.current - 1].x != 0) return;
  st.first = std::min(st.first + 1, ColumnCount());
  // Starts at -1 because the last column needs no separator: widths 10 and 20 span -1 + 11 + 21 =
  // 31.
  int span = -1;
  for (int c = st.first; c <= st.current; ++c) span += WidthOf(c) + 1;
  // If the wanted column still does not fit, the grid has scrolled by one column but the cursor
  // stays; pressing the key again scrolls further until it fits.
  if (span > UnlockedRoom()) st.current = before;
  KeepTop();
}

void ColumnLeft() {
  State& st = S();
  const int locked = std::min(st.options.lock, ColumnCount());
  st.current = std::max(st.current - 1, 1);
  // Locked columns and columns from first onwards are on the screen, so nothing scrolls.
  if (st.current <= locked || st.current >= st.first) return;
  st.first = locked == 0 ? st.current : st.first - 1;
  st.current = st.first;
  KeepTop();
}

}  // namespace internal

void BROWSE(std::string_view options) {
  using namespace internal;
  State& st = S();
  if (!table::AreaInUse(table::CurrentArea())) return;
  if (table::RecCount() == 0 || table::dEOF()) return;
  // A table without fields can still be browsed when its area has a data-definition procedure.
  if (table::FieldCount() == 0 && st.definitions[table::CurrentArea()] == nullptr) {
    errors::SetError(
        errors::code::kInvalidListOperation,
        "No structure or Data Definition for VFile: " + table::DbfFileName() + " [BROWSE]");
    return;
  }
  {
    // Lives in its own block so that colours, delimiters and keys are restored before an error is
    // reported below.
    Saved saved;
    st.rows.clear();
    st.quit = false;
    st.enter_mode = EnterMode::kStay;
    st.mode_kept = false;
    st.search_text.clear();
    st.error_code = 0;
    st.exit_keys.reset();
    st.exit_keys.set(kEnter);
    st.exit_keys.set(kEsc);
    ChooseColours();
    st.index_active = !indexes::IndexFileName(1).empty();
    try {
      if (SetUp(options)) {
        DrawFrame();
        DrawAll();
        Highlight();
        Run();
      }
    } catch (const EndBrowse&) {
      // The table has become empty: everything saved is given back below.
    }
  }
  // The early returns above do not reach this, so NestedAtEnd then still answers for the previous
  // browse.
  st.nested_at_end = st.nesting > 0;
  if (st.error_code != 0) errors::SetError(st.error_code, st.error_message);
}

int PopBrowse(int n) {
  internal::State& st = internal::S();
  // A refused change leaves the counter alone: with nesting 1, PopBrowse(-2) sets the error and
  // returns 0, and the counter stays 1.
  if (st.nesting + n < 0) {
    errors::SetError(errors::code::kInvalidParameter, "Mis-matched PopBrowse");
    return 0;
  }
  st.nesting += n;
  return st.nesting;
}

bool NestedAtEnd() {
  return internal::S().nested_at_end;
}

DataDefinition& DataDefinitionRecord() {
  return internal::S().record;
}

void SetDataDefinition(int area, DataDefinitionProc proc) {
  // An area outside the range is ignored without an error.
  if (area >= 1 && area <= table::kMaxAreas) internal::S().definitions[area] = proc;
}

void Reset() {
  internal::S().Reset();
}

}  // namespace browse
