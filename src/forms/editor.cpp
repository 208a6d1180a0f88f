// The editing loop of one field.
#include "forms/editor.h"

#include <algorithm>
#include <optional>
#include <string>

#include "base/country.h"
#include "base/text.h"
#include "errors/errors.h"
#include "forms/checks.h"
#include "forms/display.h"
#include "forms/get.h"
#include "forms/picture.h"
#include "forms/value.h"
#include "platform/keys.h"
#include "platform/terminal.h"
#include "runtime/runtime.h"
#include "screen/screen.h"

namespace forms {
namespace {

// Control codes the loop acts on.
constexpr uint8_t kCtrlA = 1, kCtrlRight = 2, kCtrlC = 3, kRight = 4, kUp = 5, kCtrlF = 6;
constexpr uint8_t kDel = 7, kBackspace = 8, kTab = 9, kCtrlJ = 10, kHome = 11, kCtrlHome = 12;
constexpr uint8_t kEnter = 13, kPgDn = 14, kEnd = 15, kPgUp = 16, kCtrlQ = 17, kCtrlR = 18;
constexpr uint8_t kLeft = 19, kCtrlT = 20, kCtrlU = 21, kIns = 22, kCtrlEnd = 23, kDown = 24;
constexpr uint8_t kCtrlY = 25, kCtrlLeft = 26, kEsc = 27;

struct Key {
  uint8_t code = 0;  // translated code; for an extended key 0 when it has no meaning
  bool extended = false;
  uint8_t raw = 0;      // the character, or the scan code of an extended key
  bool pasted = false;  // a character of a bracketed paste
  bool IsHotKey() const {
    return extended && code >= screen::kFirstHotKey && code <= screen::kLastHotKey;
  }
};

uint8_t TranslateScan(uint8_t scan) {
  switch (scan) {
    case platform::scan::kShiftTab:
    case platform::scan::kUp:
      return kUp;
    case platform::scan::kDown:
      return kDown;
    case platform::scan::kLeft:
      return kLeft;
    case platform::scan::kRight:
      return kRight;
    case platform::scan::kHome:
      return kHome;
    case platform::scan::kEnd:
      return kEnd;
    case platform::scan::kPgUp:
      return kPgUp;
    case platform::scan::kPgDn:
      return kPgDn;
    case platform::scan::kIns:
      return kIns;
    case platform::scan::kDel:
      return kDel;
    case platform::scan::kCtrlHome:
      return kCtrlHome;
    case platform::scan::kCtrlEnd:
      return kCtrlEnd;
    case platform::scan::kCtrlLeft:
      return kCtrlLeft;
    case platform::scan::kCtrlRight:
      return kCtrlRight;
    default:
      return scan >= screen::kFirstHotKey && scan <= screen::kLastHotKey ? scan : 0;
  }
}

// The field is the paste target while it waits for a key, and only then.
class PasteTarget {
 public:
  PasteTarget() { platform::SetPasteTarget(true); }
  ~PasteTarget() { platform::SetPasteTarget(false); }
  PasteTarget(const PasteTarget&) = delete;
  PasteTarget& operator=(const PasteTarget&) = delete;
};

// Reads a key; while the field waits for it, pasted text is delivered to it.
Key ReadKey() {
  Key key;
  {
    PasteTarget target;
    key.raw = runtime::WaitKey();
  }
  key.pasted = platform::LastKeyPasted();
  if (key.raw != 0) {
    key.code = key.raw == kTab ? kDown : key.raw;
    State().last_key = key.raw;
    return key;
  }
  key.extended = true;
  key.raw = runtime::WaitKey();
  key.code = TranslateScan(key.raw);
  State().last_key = key.code;
  return key;
}

bool IsExitKey(const Key& key) {
  int index = key.extended ? 128 + key.raw : key.raw;
  return index < 256 && State().exit_keys.test(index);
}

bool IsAlnum(uint8_t c) {
  return IsLetter(c) || (c >= '0' && c <= '9');
}

// What a key asks of the field when it is to be left.
struct Leave {
  Move move;
  bool checked = true;  // the required, date, time, range and VALID checks are made
  // A failed date or time check refuses the leave. When the form ends with Ctrl+End, PgDn or
  // PgUp a failed time check only beeps and the text is stored as the check left it; an invalid
  // date is refused all the same, since no other reader of the table could take it.
  bool date_check = true;
};

Leave ToField(Move::Kind kind) {
  return {{kind, 0}};
}
Leave EndChecked(int code) {
  return {{Move::kEnd, code}, true, false};
}
Leave EndAtOnce(int code) {
  return {{Move::kEnd, code}, false, false};
}

class FieldEditor {
 public:
  FieldEditor(size_t level, size_t index) : level_(level), index_(index) {}
  Move Run();

 private:
  Get& g() const { return State().levels[level_][index_]; }
  int Width() const { return g().width; }
  bool Literal(int pos) const { return IsLiteralAt(g(), pos); }
  char At(int pos) const { return text_[pos - 1]; }

  void Load();
  void Show() const;
  void RunNested(Proc proc);
  void TakeText(const std::string& text, const std::string& before);
  std::optional<Leave> Act(const Key& key);
  void TypePasted(uint8_t c);
  std::optional<Leave> Edit(uint8_t code);
  bool EditingKey(uint8_t code) const;
  void Type(uint8_t c);
  void TypeDecimalPoint();
  bool MinusAllowed() const;
  void Place(char c);
  void NextChoice();
  void Reformat();
  int RunEnd(int pos) const;
  void Delete();
  void DeleteWord();
  void WordRight();
  void WordLeft();
  int AfterLastNonSpace() const;
  bool DateOrTimeValid();
  bool Passes(const Leave& leave, bool* out_of_range);
  void Store() const;

  size_t level_, index_;
  std::string text_;  // the field's text, width characters
  std::string tail_;  // a string variable's characters beyond the width, kept as they are
  int pos_ = 1;
  bool first_key_ = true;
  bool typed_ = false;
  bool paste_full_ = false;  // a pasted character filled the last position
  uint8_t prev_code_ = 0;
};

void FieldEditor::Load() {
  text_ = ShownText(g());
  tail_ = TextTail(g());
}

void FieldEditor::Show() const {
  uint8_t active = screen::ActiveGetColor();
  DrawField(g(), text_, active != 0 ? active : g().get_attr);
}

// Runs a handler, WHEN or VALID procedure the way the hot-key dispatch does: the field
// published, a nested level around it, the form's exit code kept, the text taken back.
void FieldEditor::RunNested(Proc proc) {
  FormsState& st = State();
  const Published mine{g().type, g().number, text_ + tail_};
  st.published = mine;
  const int exit_code = st.exit_code;
  const size_t depth = st.levels.size();
  BeginNestedGets();
  if (st.levels.size() == depth) return;
  proc();
  while (st.levels.size() > depth) EndNestedGets();
  st.exit_code = exit_code;
  TakeText(st.published.text, mine.text);
  st.published = mine;
  st.published.text = text_ + tail_;
  screen::ShowCursor();
}

// A text a handler put into the field: an empty one becomes spaces, a long one is cut to what
// the variable holds; the field edits its first width characters.
void FieldEditor::TakeText(const std::string& text, const std::string& before) {
  if (text == before) return;
  std::string full = text.empty() ? std::string(Width(), ' ') : text;
  const int capacity = g().var.IsText() ? g().var.Capacity() : Width();
  if (static_cast<int>(full.size()) > capacity) full.resize(capacity);
  text_ = full.substr(0, Width());
  text_.resize(Width(), ' ');
  tail_ = g().type == kString && static_cast<int>(full.size()) > Width() ? full.substr(Width())
                                                                         : std::string();
  PutLiterals(g(), text_);
}

Move FieldEditor::Run() {
  Load();
  Show();
  if (g().when) {
    RunNested(g().when);
    Load();
    Show();
  }
  pos_ = SkipLiteralsForward(g(), 1);
  if (g().function == 'E') pos_ = std::min(AfterLastNonSpace(), Width());
  for (;;) {
    PlaceCursor(g(), pos_);
    const Key key = ReadKey();
    std::optional<Leave> leave;
    if (key.pasted) {
      TypePasted(key.raw);
    } else {
      paste_full_ = false;
      leave = Act(key);
    }
    first_key_ = false;
    if (key.code == kEnter && !key.extended && typed_) Reformat();
    prev_code_ = key.code;
    if (!leave && pos_ < 1) leave = ToField(Move::kPrev);
    if (!leave && pos_ > Width()) leave = ToField(Move::kNext);
    if (!leave) {
      Show();
      continue;
    }
    bool out_of_range = false;
    if (leave->checked && !Passes(*leave, &out_of_range)) {
      screen::Beep();
      pos_ = 1;
      typed_ = false;  // what stands before the cursor now is no number being typed
      Show();
      if (out_of_range && State().range_messages) ShowRangeMessage(g());
      if (!out_of_range && State().range_messages && !RealFits(g(), text_)) ShowFitMessage(g());
      continue;
    }
    Store();
    DrawField(g(), ShownText(g()), g().get_attr);
    return leave->move;
  }
}

std::optional<Leave> FieldEditor::Act(const Key& key) {
  if (IsExitKey(key)) return EndAtOnce(-1);
  if (key.IsHotKey()) {
    if (screen::HotKeyProc handler = screen::HotKey(key.code)) {
      RunNested(handler);
      Show();
    }
    return std::nullopt;
  }
  if (key.extended && key.code == 0) return std::nullopt;
  if (!g().choices.empty()) {
    if (!key.extended && key.raw == ' ') {
      NextChoice();
      return std::nullopt;
    }
    switch (key.code) {
      case kUp:
      case kEnter:
      case kPgDn:
      case kPgUp:
      case kCtrlEnd:
      case kDown:
      case kEsc:
        break;
      default:
        return std::nullopt;
    }
  }
  if (key.code < 32) return Edit(key.code);
  Type(key.code);
  return std::nullopt;
}

// A pasted character is only ever typed, never a command: it does not leave the field, and what
// does not fit is dropped with one beep.
void FieldEditor::TypePasted(uint8_t c) {
  const bool typable = g().choices.empty() && g().type != kReadOnly && g().type != kMemo;
  if (paste_full_ || !typable) {
    platform::DropRestOfPaste();
    screen::Beep();
    return;
  }
  Type(c);
  if (pos_ <= Width()) return;
  pos_ = Width();
  paste_full_ = true;
}

// Keys that change the text or move by words: none in memo fields, and Backspace with them
// none in read-only text.
bool FieldEditor::EditingKey(uint8_t code) const {
  bool word_key =
      code == kDel || code == kCtrlY || code == kCtrlT || code == kCtrlF || code == kCtrlA;
  if (g().type == kReadOnly) return !(word_key || code == kBackspace);
  if (g().type == kMemo) return !word_key;
  return true;
}

std::optional<Leave> FieldEditor::Edit(uint8_t code) {
  if (!EditingKey(code)) return std::nullopt;
  switch (code) {
    case kBackspace: {
      int p = pos_ - 1;
      while (p >= 1 && Literal(p)) --p;
      if (pos_ > 1 && p >= 1) {
        pos_ = p;
        Delete();
      }
      return std::nullopt;
    }
    case kLeft:
      do --pos_;
      while (pos_ >= 1 && Literal(pos_));
      return std::nullopt;
    case kRight:
      if (g().type == kMemo) return ToField(Move::kNext);
      do ++pos_;
      while (pos_ <= Width() && Literal(pos_));
      return std::nullopt;
    case kUp:
      return ToField(Move::kPrev);
    case kDown:
    case kEnter:
    case kCtrlJ:
      return ToField(Move::kNext);
    case kHome:
      pos_ = 1;
      return std::nullopt;
    case kEnd:
      if (g().type == kMemo) return std::nullopt;
      pos_ = std::min(AfterLastNonSpace(), Width());
      while (pos_ > 1 && Literal(pos_)) --pos_;
      return std::nullopt;
    case kCtrlR:
      return ToField(Move::kFirst);
    case kCtrlC:
      return ToField(Move::kLast);
    case kCtrlEnd:
      return EndChecked(0);
    case kPgDn:
      return EndChecked(-1);
    case kPgUp:
      return EndChecked(-2);
    case kCtrlQ:
      return EndAtOnce(1);
    case kEsc:
      if (State().escape) return EndAtOnce(2);
      return std::nullopt;
    case kDel:
      Delete();
      return std::nullopt;
    case kCtrlY:
      for (int p = pos_; p <= Width(); ++p) {
        if (!Literal(p)) text_[p - 1] = ' ';
      }
      return std::nullopt;
    case kCtrlT:
      DeleteWord();
      return std::nullopt;
    case kCtrlF:
      WordRight();
      return std::nullopt;
    case kCtrlA:
      WordLeft();
      return std::nullopt;
    case kIns:
      screen::SetInsertMode(!screen::InsertMode());
      screen::ShowCursor();
      return std::nullopt;
    case kCtrlU:
      Load();
      pos_ = 1;
      return std::nullopt;
    case kCtrlHome:  // opens a memo editor, and this system has none
    case kCtrlLeft:
    case kCtrlRight:
      return std::nullopt;
    default:  // a control character without an action is typed
      Type(code);
      return std::nullopt;
  }
}

void FieldEditor::Type(uint8_t c) {
  if (g().type == kReadOnly || g().type == kMemo) return;
  if (first_key_ && (g().function == 'K' || g().clear_on_first_key)) {
    text_.assign(Width(), ' ');
    PutLiterals(g(), text_);
  }
  pos_ = SkipLiteralsForward(g(), pos_);
  if (Literal(pos_)) {  // a trailing literal: no placeholder left to type into
    screen::Beep();
    return;
  }
  if (g().type == kReal && c == static_cast<uint8_t>(base::CountrySettings().decimal_point)) {
    TypeDecimalPoint();
    return;
  }
  const int accepted = AcceptChar(g(), pos_, c);
  if (accepted < 0 || (g().type == kReal && c == '-' && !MinusAllowed())) {
    screen::Beep();
    return;
  }
  Place(static_cast<char>(accepted));
  typed_ = true;
  do ++pos_;
  while (pos_ <= Width() && Literal(pos_));
}

// The decimal separator typed in a real: the number before the cursor is written out with the
// field's decimals and the cursor goes to the first decimal.
void FieldEditor::TypeDecimalPoint() {
  const int decimals = g().option;
  const int separator = Width() - decimals;
  if (decimals == 0 || pos_ > separator + 1) return;
  std::string before = base::Trim(text_.substr(0, pos_ - 1));
  std::string text = base::RealToStr(base::StrToReal(before), Width(), decimals);
  if (static_cast<int>(text.size()) > Width()) {
    screen::Beep();
    return;
  }
  size_t digits = text.find_first_not_of(' ');
  bool lost_minus = !before.empty() && before[0] == '-' && text.find('-') == std::string::npos;
  if (lost_minus && digits != std::string::npos && digits > 0) text[digits - 1] = '-';
  text_ = text;
  typed_ = true;
  pos_ = separator + 1;
}

// A "-" in a real only at the first position or at or before a "-" already there, and never
// after the decimal separator.
bool FieldEditor::MinusAllowed() const {
  size_t separator = text_.find(base::CountrySettings().decimal_point);
  if (separator != std::string::npos && pos_ > static_cast<int>(separator) + 1) return false;
  if (pos_ == 1) return true;
  size_t minus = text_.find('-');
  return minus != std::string::npos && pos_ <= static_cast<int>(minus) + 1;
}

// Overwrites the character under the cursor, or in insert mode pushes the rest of the run of
// placeholders right, its last character falling off.
void FieldEditor::Place(char c) {
  if (screen::InsertMode()) {
    for (int p = RunEnd(pos_); p > pos_; --p) text_[p - 1] = text_[p - 2];
  }
  text_[pos_ - 1] = c;
}

// The last position of the run of placeholders that starts at pos.
int FieldEditor::RunEnd(int pos) const {
  int end = pos;
  while (end < Width() && !Literal(end + 1)) ++end;
  return end;
}

void FieldEditor::Delete() {
  if (pos_ < 1 || pos_ > Width() || Literal(pos_)) return;
  const int end = RunEnd(pos_);
  for (int p = pos_; p < end; ++p) text_[p - 1] = text_[p];
  text_[end - 1] = ' ';
}

// Ctrl+T: on a space, the spaces up to the next word; otherwise the word from the cursor on.
void FieldEditor::DeleteWord() {
  if (pos_ < 1 || pos_ > Width()) return;
  const bool on_space = At(pos_) == ' ';
  if (!on_space) Delete();
  while (on_space ? At(pos_) == ' ' : IsAlnum(static_cast<uint8_t>(At(pos_)))) {
    const std::string before = text_;
    Delete();
    if (text_ == before) return;
  }
}

void FieldEditor::WordRight() {
  int p = pos_;
  while (p <= Width() && At(p) != ' ') ++p;
  while (p <= Width() && At(p) == ' ') ++p;
  if (p > Width()) p = std::max<int>(base::RTrim(text_).size(), 1);
  pos_ = SkipLiteralsForward(g(), p);
}

void FieldEditor::WordLeft() {
  int p = pos_;
  while (p > 1 && At(p - 1) != ' ') --p;
  while (p > 1 && At(p - 1) == ' ') --p;
  while (p > 1 && At(p - 1) != ' ') --p;
  pos_ = SkipLiteralsForward(g(), p);
}

int FieldEditor::AfterLastNonSpace() const {
  return static_cast<int>(base::RTrim(text_).size()) + 1;
}

// Space in a multiple-choice field: the choice after the one shown, or the first.
void FieldEditor::NextChoice() {
  const std::string& list = g().choices;
  const std::string shown = base::RTrim(text_);
  size_t next = 0;
  for (size_t start = 0; !shown.empty() && start < list.size();) {
    size_t end = list.find(';', start);
    if (list.compare(start, end - start, shown) == 0) {
      next = end + 1 < list.size() ? end + 1 : 0;
      break;
    }
    start = end + 1;
  }
  text_ = list.substr(next, list.find(';', next) - next);
  text_.resize(Width(), ' ');
}

// Enter after typing in a number field: the number typed (before the cursor, unless the cursor
// was moved last) is written out right-aligned. A real too wide for the field keeps its text,
// and the leave check refuses it.
void FieldEditor::Reformat() {
  if (!IsNumberType(g().type) || Width() < 2) return;
  bool moved = prev_code_ == kRight || prev_code_ == kLeft || prev_code_ == kHome ||
               prev_code_ == kEnd || prev_code_ == kBackspace;
  std::string part = moved ? text_ : text_.substr(0, std::min(pos_ - 1, Width()));
  double value = base::StrToReal(base::Trim(part));
  std::string text = base::RealToStr(value, Width(), g().type == kReal ? g().option : 0);
  if (static_cast<int>(text.size()) <= Width()) text_ = text;
}

// The date or time check, which may complete the century or turn spaces into zeros.
bool FieldEditor::DateOrTimeValid() {
  if (g().type == kDate) return CheckDate(text_);
  if (g().type == kTime) return CheckTime(text_, g().option != 0);
  return true;
}

bool FieldEditor::Passes(const Leave& leave, bool* out_of_range) {
  Get& f = g();
  if (f.required && !RequiredPasses(f, text_)) return false;
  if (!DateOrTimeValid()) {
    if (leave.date_check || f.type == kDate) return false;
    screen::Beep();
  }
  if (!RealFits(f, text_)) return false;
  if (f.range && !InRange(f, text_)) {
    *out_of_range = true;
    return false;
  }
  if (!f.valid) return true;
  State().valid = true;
  RunNested(f.valid);
  return State().valid;
}

void FieldEditor::Store() const {
  StoreText(g(), text_, tail_);
}

}  // namespace

Move EditField(size_t level, size_t index) {
  return FieldEditor(level, index).Run();
}

}  // namespace forms
