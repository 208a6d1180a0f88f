// The get levels, declaring fields, ReadGets and the published form state.
#include <new>
#include <string>

#include "base/country.h"
#include "errors/codes.h"
#include "errors/errors.h"
#include "forms/display.h"
#include "forms/editor.h"
#include "forms/forms.h"
#include "forms/get.h"
#include "forms/picture.h"
#include "forms/value.h"
#include "platform/console.h"
#include "platform/reset.h"
#include "platform/terminal.h"
#include "screen/screen.h"
#include "table/table.h"

namespace forms {
namespace {

// Capacity for every permitted level and field is reserved up front, so opening a nested level or
// declaring fields does not move the records a running form refers to.
void NewState() {
  FormsState& st = State();
  st.Reset();
  st.levels.reserve(kMaxLevels);
  st.levels.front().reserve(kMaxGets);
}

// Null on an empty level, which is what makes PICTURE and the Set calls for a field do nothing
// there.
Get* LastGet() {
  Level& level = CurrentGets();
  return level.empty() ? nullptr : &level.back();
}

void DrawSay(const Get& g) {
  WriteWrapped(g.say_col, g.row, g.say, g.say_attr);
  if (!g.left_delim.empty()) WriteWrapped(g.get_col - 1, g.row, g.left_delim, g.say_attr);
  DrawField(g, ShownText(g), g.say_attr);
  if (!g.right_delim.empty()) WriteWrapped(g.last_col + 1, g.row, g.right_delim, g.say_attr);
}

// Fills a field's record as SayGet declares it; positions are absolute.
Get NewGet(int col, int row, std::string_view say, Var var, uint8_t type, int width,
           uint8_t option) {
  const FormsState& st = State();
  const platform::console::Rect window = platform::console::WindowRect();
  Get g;
  g.say = std::string(say);
  g.row = window.y1 + row - 1;
  g.say_col = window.x1 + col - 1;
  g.left_delim = st.left_delim;
  g.right_delim = st.right_delim;
  // A left delimiter takes one column between say text and field. With say_col 10, a
  // four-character say and a delimiter, the delimiter stands in 14 and the field starts in 15; at
  // width 8 last_col is 22.
  g.get_col = g.say_col + static_cast<int>(g.say.size()) + (g.left_delim.empty() ? 0 : 1);
  g.var = var;
  g.type = type;
  g.say_attr = screen::SayColor();
  g.get_attr = screen::GetColor();
  g.number = static_cast<int>(CurrentGets().size()) + 1;
  g.width = FieldWidth(type, width, var);
  // A time field starts with option 0 whatever the caller passed, because the editor hands this
  // value to CheckTime as a flag.
  g.option = type == kTime ? 0 : option;
  if (type == kDate) g.tmpl = DateTemplate();
  if (type == kTime) g.tmpl = TimeTemplate(g.width);
  if (type == kReal) g.tmpl = RealTemplate(g.width);
  SetAutoRange(g);
  g.last_col = g.get_col + g.width - 1;
  return g;
}

// Shrinks to level 1 instead of emptying the vector, since CurrentGets calls back() on it without
// a test.
void ExitProc() {
  FormsState& st = State();
  st.levels.resize(1);
  st.levels.front().clear();
  screen::SetCursorShape(screen::StartupCursorShape());
  screen::ShowCursor();
}

}  // namespace

// Built on the first call, so it can be used during static initialisation, whatever the order.
FormsState& State() {
  static FormsState state;
  return state;
}

namespace {
// The variable exists only for its initialiser, which registers Reset before main runs.
[[maybe_unused]] const bool kResetRegistered =
    platform::RegisterReset(FOLIANTA_MODULE_LAYER, &Reset);
}  // namespace

Level& CurrentGets() {
  return State().levels.back();
}

void Start() {
  if (State().started) return;
  NewState();
  // Set after NewState, which replaces the whole state and would clear the flag again. SetCountry
  // must also come later, as it writes the logical letters into that state.
  State().started = true;
  errors::AddExitProc(&ExitProc);
  screen::SetActiveGetColor(0, 0);
  SetCountry(base::CountrySettings().country_format);
  table::SetLastKeyProc(&SetLastKey);
}

// Leaves started false, so the next Start goes through its full set-up again.
void Reset() {
  NewState();
}

// ---- Declaring ----

void SayGet(int col, int row, std::string_view say, Var var, uint8_t type, int width,
            uint8_t option) {
  errors::ClearError();
  if (CurrentGets().size() >= kMaxGets) {
    screen::Say(col, row, "Too many GETs");
    return;
  }
  screen::ConvertCoords(col, row);
  if (type == kMemo) {
    errors::SetError(errors::code::kInvalidParameter,
                     "Memo unit not linked into program. [SayGet]");
    return;
  }
  if (type == kUndefined || type > kReadOnly) {
    errors::SetError(errors::code::kInvalidParameter,
                     "\"_UNDEFINED\" field type specified [SayGet]");
    return;
  }
  if (!VarFitsType(var, type)) {
    errors::SetError(errors::code::kInvalidParameter,
                     "Variable does not match field type [SayGet]");
    return;
  }
  try {
    Get g = NewGet(col, row, say, var, type, width, option);
    DrawSay(g);
    if (g.last_col < platform::kScreenCols) screen::GotoXY(g.last_col + 2, g.row);
    // The record joins the level last, so running out of memory while it is built or drawn leaves
    // the level's fields as they were.
    CurrentGets().push_back(std::move(g));
  } catch (const std::bad_alloc&) {
    screen::GotoXY(col, row);
    errors::SetError(errors::code::kOutOfMemory, "[SayGet]");
  }
}

void PICTURE(std::string_view picture) {
  Get* g = LastGet();
  if (!g) return;
  try {
    if (ApplyPicture(*g, picture)) DrawField(*g, ShownText(*g), g->say_attr);
  } catch (const std::bad_alloc&) {
    // A template left half built by the failure is dropped; the field stays declared, without one.
    g->tmpl.clear();
    errors::SetError(errors::code::kOutOfMemory, "[PICTURE]");
  }
}

void SetRange(std::string_view low, std::string_view high) {
  if (Get* g = LastGet()) SetRangeBounds(*g, low, high);
}

void SetRequired() {
  if (Get* g = LastGet()) g->required = true;
}

void SetClearOnFirstKey() {
  if (Get* g = LastGet()) g->clear_on_first_key = true;
}

void SetValidProc(Proc proc) {
  if (Get* g = LastGet()) g->valid = proc;
}

void SetWhenProc(Proc proc) {
  if (Get* g = LastGet()) g->when = proc;
}

// ---- Reading ----

void ReadGets() {
  FormsState& st = State();
  st.exit_code = 0;
  st.last_key = 0;
  // Kept as an index: handlers open levels above this one and RunNested closes them again, so it
  // keeps denoting this form's level.
  const size_t level = st.levels.size() - 1;
  if (st.levels[level].empty()) return;
  const bool nested = st.running > 0;
  // A handler's form overwrites the published items, so the outer form's are saved here and put
  // back at the end. An outermost form leaves its own last values in place.
  const Published outer = st.published;
  ++st.running;
  for (const Get& g : st.levels[level]) DrawField(g, ShownText(g), g.get_attr);
  const uint16_t shape = screen::CursorShape();
  screen::ShowCursor();

  const int count = static_cast<int>(st.levels[level].size());
  for (int i = 0;;) {
    const Get& g = st.levels[level][i];
    // Only type and number are published here; the text follows in RunNested, just before a
    // handler runs.
    st.published.type = g.type;
    st.published.number = g.number;
    const Move move = EditField(level, i);
    if (move.kind == Move::kEnd) {
      st.exit_code = move.exit_code;
      break;
    }
    if (move.kind == Move::kNext) ++i;
    if (move.kind == Move::kPrev) --i;
    if (move.kind == Move::kFirst) i = 0;
    if (move.kind == Move::kLast) i = count - 1;
    // Stepping off either end ends the form. With three fields, kNext from index 2 gives 3 and
    // exit code 0; kPrev from index 0 gives -1 and exit code -2, the same as PgUp.
    if (i < 0 || i >= count) {
      st.exit_code = i < 0 ? -2 : 0;
      break;
    }
  }

  for (const Get& g : st.levels[level]) DrawField(g, ShownText(g), g.say_attr);
  st.levels[level].clear();
  platform::console::SetTextAttr(screen::SayColor());
  screen::SetCursorShape(shape);
  // A count, not a flag, so InForm stays true for the outer form when a handler's form ends.
  --st.running;
  if (nested) st.published = outer;
}

void ClearGets() {
  CurrentGets().clear();
}

// On failure the number of levels is unchanged; RunNested compares it before and after, and skips
// the procedure if no level was added.
void BeginNestedGets() {
  FormsState& st = State();
  const int level = static_cast<int>(st.levels.size());
  if (level >= kMaxLevels) {
    errors::SetError(
        errors::code::kInvalidParameter,
        "Attempting to nest GETS beyond " + std::to_string(level) + " levels [ReadGets]");
    return;
  }
  try {
    Level gets;
    gets.reserve(kMaxGets);
    st.levels.push_back(std::move(gets));
  } catch (const std::bad_alloc&) {
    errors::SetError(
        errors::code::kOutOfMemory,
        "Preparing for level " + std::to_string(level + 1) + " of nested GETS [ReadGets]");
  }
}

void EndNestedGets() {
  FormsState& st = State();
  // Level 1 is never popped, so an unmatched call does no harm to CurrentGets.
  if (st.levels.size() > 1) st.levels.pop_back();
}

int CurrentLevel() {
  return static_cast<int>(State().levels.size());
}

int GetCount() {
  return static_cast<int>(CurrentGets().size());
}

// ---- Form state ----

int ExitCode() {
  return State().exit_code;
}
uint8_t LastKey() {
  return State().last_key;
}
void SetLastKey(uint8_t key) {
  State().last_key = key;
}

void EnableEscape() {
  SetEscapeEnabled(true);
}

// The flag is held twice: the editing loop tests the one in State, and the table engine is told
// separately. Setting State().escape directly would let them differ.
void SetEscapeEnabled(bool on) {
  State().escape = on;
  table::SetEscapeEnabled(on);
}

bool EscapeEnabled() {
  return State().escape;
}

// A live reference, so changes count from the next key read. An extended key with scan code 59 is
// bit 128 + 59 = 187.
std::bitset<256>& ExitKeys() {
  return State().exit_keys;
}

void SetDelimiters(std::string_view left, std::string_view right) {
  // Cut to one character because NewGet allows a single column for it. Fields already declared
  // keep their own copies.
  State().left_delim = std::string(left.substr(0, 1));
  State().right_delim = std::string(right.substr(0, 1));
}

std::string LeftDelimiter() {
  return State().left_delim;
}
std::string RightDelimiter() {
  return State().right_delim;
}

void SetRangeMessages(bool on) {
  State().range_messages = on;
}

bool InForm() {
  return State().running > 0;
}
uint8_t CurrentGetType() {
  return State().published.type;
}
int CurrentGetNumber() {
  return State().published.number;
}
// RunNested compares this text with what it published once the procedure returns, and takes it
// into the field only if it differs.
std::string& CurrentGetText() {
  return State().published.text;
}
bool ValidFlag() {
  return State().valid;
}
// Passes sets the flag to true before each VALID procedure, so a procedure that accepts the field
// need not call this.
void SetValidFlag(bool valid) {
  State().valid = valid;
}

}  // namespace forms
