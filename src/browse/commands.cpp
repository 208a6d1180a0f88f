// The browse commands: edit in place, append, pack, delete or recall, go to, find, search, alter
// the option text, and the refusal of a command the options forbid.
#include <algorithm>
#include <cstring>
#include <string>

#include "base/record_types.h"
#include "base/text.h"
#include "browse/state.h"
#include "errors/errors.h"
#include "forms/forms.h"
#include "index/index.h"
#include "platform/terminal.h"
#include "screen/screen.h"
#include "screen/window.h"
#include "table/table.h"

namespace browse::internal {
namespace {

// The forms' codes for the keys that end a get.
constexpr uint8_t kGetUp = 5, kGetDown = 24, kGetLeft = 19, kGetRight = 4;
constexpr int kCtrlQExit = 1, kEscExit = 2;
constexpr size_t kMostFindKey = 70;
constexpr size_t kMostSearchText = 100;

int PromptRow() {
  const Geometry& g = S().geometry;
  return g.prompt_row != 0 ? g.prompt_row : g.bottom;
}

// Saves the whole screen row of the prompt line while a command writes on it.
class PromptLine {
 public:
  PromptLine() : row_(PromptRow()) { screen::PushWindow(1, row_, 80, row_); }
  ~PromptLine() { screen::PopWindow(); }
  PromptLine(const PromptLine&) = delete;
  PromptLine& operator=(const PromptLine&) = delete;

  void Clear() const {
    const Geometry& g = S().geometry;
    screen::WriteAt(g.left, row_, std::string(g.width, ' '), screen::SayColor());
  }
  void Write(const std::string& text, int most) const {
    Clear();
    screen::WriteAt(S().geometry.left, row_, text.substr(0, std::max(0, most)), screen::SayColor());
  }
  // Shows text on the cleared line and waits for a key.
  void Tell(const std::string& text) const {
    Write(text, S().geometry.width);
    screen::GotoXY(S().geometry.left + std::min<int>(text.size(), S().geometry.width - 1), row_);
    screen::WaitAnyKey();
  }
  // Declares a get on the line, after the say text (coordinate convention 1).
  void Get(const std::string& say, forms::Var var, uint8_t type, int width) const {
    forms::SayGet(row_ - 1, S().geometry.left - 1, say, var, type, width, 0);
  }

 private:
  int row_;
};

// A question on the prompt line, answered with a logical get; yes under NOPROMPT.
bool Ask(const std::string& question) {
  State& st = S();
  if (st.options.noprompt) return true;
  PromptLine line;
  screen::PushColors();
  screen::SetColors(14, 0, 0, 7);
  line.Clear();
  bool answer = false;
  line.Get(question.substr(0, std::max(0, st.geometry.width - 1)), answer, forms::kLogical, 1);
  forms::ReadGets();
  screen::PopColors();
  return answer;
}

std::string CurrentKey() {
  indexes::KeyMaker maker = indexes::IndexKeyMaker(1);
  return maker != nullptr ? maker() : std::string();
}

// The record before the current one in index order (0 for none); the table stays on it.
int32_t PreviousRecord() {
  const int32_t record = table::RecNo();
  table::SKIP(-1);
  if (table::dBOF()) {
    table::GO(record);
    return 0;
  }
  const int32_t previous = table::RecNo();
  table::SKIP(1);
  return previous;
}

void StoreText(void* target, const std::string& text, size_t capacity) {
  auto* p = static_cast<uint8_t*>(target);
  std::string value = text.substr(0, capacity);
  p[0] = static_cast<uint8_t>(value.size());
  std::memcpy(p + 1, value.data(), value.size());
}

void Refine(const Column& col, bool from_f2) {
  if (!col.picture.empty()) {
    forms::PICTURE(col.picture);
  } else if (from_f2) {
    forms::PICTURE("@E");  // the cursor starts at the end of the text
  }
  if (!col.low.empty() || !col.high.empty()) forms::SetRange(col.low, col.high);
  if (col.clear_on_first_key) forms::SetClearOnFirstKey();
  if (col.valid != nullptr) forms::SetValidProc(col.valid);
  if (col.when != nullptr) forms::SetWhenProc(col.when);
  if (col.required) forms::SetRequired();
}

// One get over the current cell at the field's own width (cut where the window ends), then the
// value back into the record buffer and the record written.
void EditCell(const Column& col, bool from_f2) {
  State& st = S();
  const int field = col.field;
  const int length = table::FieldLen(field);
  const int row0 = st.geometry.first_data_row + st.offset - 1;
  const int col0 = col.x - 1;
  const int room = st.geometry.right - col.x + 1;
  void* target = table::FieldAddress(field);
  const std::string text = table::FieldText(field);
  switch (table::FieldType(field)) {
    case 'C':
    case 'D': {
      std::string value = text;
      const bool date = table::FieldType(field) == 'D';
      forms::SayGet(row0, col0, "", value, date ? forms::kDate : forms::kString,
                    date ? 0 : std::min(length, room), 0);
      Refine(col, from_f2);
      forms::ReadGets();
      StoreText(target, value, date ? 10 : length);
      break;
    }
    case 'L': {
      bool value = !text.empty() && text[0] == forms::CountrySetting(1);
      forms::SayGet(row0, col0, "", value, forms::kLogical, 1, 0);
      Refine(col, from_f2);
      forms::ReadGets();
      *static_cast<bool*>(target) = value;
      break;
    }
    default: {
      if (table::FieldDec(field) == 0) {
        int32_t value;
        std::memcpy(&value, target, sizeof value);
        forms::SayGet(row0, col0, "", value, forms::kLongInt, length, 0);
        Refine(col, from_f2);
        forms::ReadGets();
        std::memcpy(target, &value, sizeof value);
      } else {
        base::Real48 value;
        std::memcpy(value.b, target, sizeof value.b);
        forms::SayGet(row0, col0, "", value, forms::kReal, length,
                      static_cast<uint8_t>(table::FieldDec(field)));
        Refine(col, from_f2);
        forms::ReadGets();
        std::memcpy(target, value.b, sizeof value.b);
      }
      break;
    }
  }
  table::Replace();
}

// After an edit that changed the controlling key: when the record moved in index order, either
// the window stays (NOFOLLOW: the record that was on the top row becomes current) or the
// edited record stays on its screen row among its new neighbours.
void Follow(int32_t record, int32_t top, int32_t previous_before) {
  State& st = S();
  if (PreviousRecord() == previous_before) return DrawRow(st.offset);
  if (st.options.nofollow) {
    table::GO(top);
    return RedrawFromCurrent();
  }
  int steps = 0;
  for (; steps < st.offset; ++steps) {
    table::SKIP(-1);
    if (table::dBOF()) break;
  }
  RedrawFromCurrent();
  if (table::RecNo() != record) table::GO(record);
  st.offset = steps;
}

void ActOnLastKey() {
  switch (forms::LastKey()) {
    case kGetUp:
      return MoveUp();
    case kGetDown:
      return MoveDown();
    case kGetLeft:
      return ColumnLeft();
    case kGetRight:
      return ColumnRight();
    default:
      break;
  }
  switch (S().enter_mode) {
    case EnterMode::kNextColumn:
      return ColumnRight();
    case EnterMode::kNextRecord:
      return MoveDown();
    case EnterMode::kStay:
      return;
  }
}

// The last column that shows the field, 0 when none does.
int LastColumnOf(int field) {
  const std::vector<Column>& columns = S().columns;
  for (int c = static_cast<int>(columns.size()); c >= 1; --c) {
    const Column& col = columns[c - 1];
    if (!col.computed && col.area == table::CurrentArea() && col.field == field) return c;
  }
  return 0;
}

// The record leaves the grid (a deleted record while deleted records are hidden).
void LeaveGrid(int32_t record) {
  State& st = S();
  const int32_t top = st.rows[0];
  table::SKIP(1);
  if (table::dEOF()) {
    table::GoBottom();
    if (table::dEOF()) throw EndBrowse{};
  }
  if (top == record) return RedrawFromCurrent();
  RedrawKeeping(top, table::RecNo());
}

}  // namespace

void Refuse(std::string_view text) {
  platform::DiscardKeys();
  if (S().options.noprompt) return;
  const Geometry& g = S().geometry;
  PromptLine line;
  line.Write(std::string(text) + " not permitted. Press any key...", g.width);
  screen::ShadeAt(g.left, PromptRow(), g.width, S().colours.message);
  screen::WaitAnyKey();
}

void Edit(bool from_f2) {
  State& st = S();
  const Options& o = st.options;
  const Column col = CurrentColumn();
  if (o.nomodify || (o.freeze_field != 0 && (col.computed || col.field != o.freeze_field))) {
    platform::DiscardKeys();
    return;
  }
  if (!col.editable || col.computed) return Refuse("Editing this field");
  if (col.type == 'M') {
    // No memo editor is installed: the cell is written again and the keys dropped.
    DrawRow(st.offset);
    platform::DiscardKeys();
    return;
  }
  const int area = table::CurrentArea();
  if (col.area != area) {
    table::Select(col.area);
    EditCell(col, from_f2);
    table::Select(area);
    DrawRow(st.offset);
    return ActOnLastKey();
  }
  const bool follow = st.index_active;
  const int32_t record = table::RecNo();
  const int32_t top = st.rows[0];
  std::string key;
  int32_t previous = 0;
  if (follow) {
    key = CurrentKey();
    previous = PreviousRecord();
  }
  EditCell(col, from_f2);
  if (follow && CurrentKey() != key) {
    Follow(record, top, previous);
  } else {
    DrawRow(st.offset);
  }
  ActOnLastKey();
}

void AppendRecord() {
  State& st = S();
  const Options& o = st.options;
  if (o.noappend || o.nomodify) return Refuse("Appending Records");
  if (!Ask("Proceed to append record? ")) return;
  table::ClearRecord();
  table::Append();
  const int32_t appended = table::RecNo();
  st.current = 1;
  st.first = std::min(o.lock, static_cast<int>(st.columns.size())) + 1;
  DrawKeyLine();
  if (st.index_active) {
    RedrawFromCurrent();
  } else {
    const int rows = st.geometry.data_rows;
    table::SKIP(1 - rows);
    RedrawFromCurrent();
    int steps = 0;
    for (;;) {
      table::SKIP(1);
      if (table::dEOF()) break;
      ++steps;
    }
    table::SKIP(-1);
    st.offset = std::min(steps, rows - 1);
    // Under a filter the new record may not be among the visible ones: it is still the one
    // edited, shown on the top row.
    if (table::RecNo() != appended) {
      table::GO(appended);
      RedrawFromCurrent();
    }
  }
  DrawStatus();
  if (!st.mode_kept) {
    st.kept_mode = st.enter_mode;
    st.mode_kept = true;
  }
  st.enter_mode = EnterMode::kNextColumn;
  Edit(true);
}

void PackTable() {
  const Options& o = S().options;
  if (o.nopack || o.nomodify) return Refuse("Packing");
  if (!Ask("Confirm remove all records marked for deletion? (Pack) ")) return;
  {
    PromptLine line;
    line.Write("Packing...", S().geometry.width);
    const bool progress = indexes::ProgressText();
    indexes::SetProgressText(false);
    table::Pack();
    indexes::SetProgressText(progress);
  }
  if (table::RecCount() == 0) throw EndBrowse{};
  table::GoTop();
  // A filter may leave no record to show: the browse ends as for an empty table.
  if (table::dEOF()) throw EndBrowse{};
  RedrawFromCurrent();
}

void DeleteOrRecall() {
  State& st = S();
  const bool deleted = table::Deleted();
  if (st.options.nodelete || st.options.nomodify) {
    return Refuse(deleted ? "Recalling Records" : "Deleting Records");
  }
  const int32_t record = table::RecNo();
  if (deleted) {
    table::RecallRec();
  } else {
    table::DeleteRec();
  }
  if (table::Deleted() && table::HideDeleted()) return LeaveGrid(record);
  DrawRow(st.offset);
}

void GoToRecord() {
  State& st = S();
  PromptLine line;
  line.Clear();
  int32_t number = table::RecNo();
  line.Get(std::string("Go to record ").substr(0, std::max(0, st.geometry.width - 6)), number,
           forms::kLongInt, 6);
  forms::SetRange("1", std::to_string(table::RecCount()));
  forms::ReadGets();
  // Ctrl+Q, or a number outside the table, leaves the browse where it was.
  if (forms::ExitCode() == kCtrlQExit || number < 1 || number > table::RecCount()) return;
  table::GO(number);
  RedrawFromCurrent();
}

void FindKey() {
  State& st = S();
  if (!st.index_active) return Refuse("No Open Index. Finding records");
  const int32_t record = table::RecNo();
  std::string key = CurrentKey().substr(0, kMostFindKey);
  PromptLine line;
  line.Clear();
  std::string text = key;
  line.Get("Find: ", text, forms::kString, std::max<int>(1, key.size()));
  forms::SetClearOnFirstKey();
  forms::ReadGets();
  text = base::RTrim(text);
  indexes::FIND(text);
  if (indexes::Found()) return RedrawFromCurrent();
  line.Tell(text + " NOT found. Press any key...");
  table::GO(record);
}

void SearchFields() {
  State& st = S();
  const Geometry& g = st.geometry;
  const int32_t record = table::RecNo();
  st.search_text.clear();
  PromptLine line;
  line.Clear();
  line.Get("Search for: ", st.search_text, forms::kString, g.width < 73 ? g.width - 13 : 60);
  forms::ReadGets();
  const std::string text = base::RTrim(st.search_text).substr(0, kMostSearchText);
  if (text.empty()) return;
  line.Write("Searching for " + text + "...", g.width - 1);
  int column = 0;
  for (;;) {
    uint8_t field = 0;
    table::Search(text, field, false);
    if (field == 0) break;
    column = LastColumnOf(field);
    if (column != 0) break;
  }
  if (column == 0) {
    line.Tell(text + " NOT found. Press any key...");
    table::GO(record);
    return;
  }
  if (column > std::min(st.options.lock, static_cast<int>(st.columns.size()))) st.first = column;
  st.current = column;
  RedrawFromCurrent();
}

void AlterCommand() {
  State& st = S();
  if (!st.options.command) return Refuse("Altering BROWSE Command");
  int top = st.geometry.first_data_row;
  if (top + 2 > screen::ScreenRows()) top = screen::ScreenRows() - 2;
  std::string text = st.option_text;
  int exit_code;
  {
    screen::PushWindow(1, top, 80, top + 2);
    screen::Box(1, top, 80, top + 2, screen::kFrameSingle, "Browse Command");
    forms::SetEscapeEnabled(true);
    forms::SayGet(top, 1, "", text, forms::kString, 78, 0);
    forms::ReadGets();
    forms::SetEscapeEnabled(false);
    exit_code = forms::ExitCode();
    screen::PopWindow();
  }
  if (exit_code == kCtrlQExit || exit_code == kEscExit) return;
  const std::string before = st.option_text;
  if (!SetUp(text)) SetUp(before);
  DrawAll();
}

}  // namespace browse::internal
