// Bar and column menus: items read back from the screen, hot letters found by colour, the
// highlight moved by rewriting attribute bytes, results left in the menu state.
#include "screen/menu.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "base/text.h"
#include "errors/codes.h"
#include "errors/errors.h"
#include "platform/keys.h"
#include "platform/terminal.h"
#include "runtime/runtime.h"
#include "screen/screen.h"
#include "screen/state.h"

namespace screen {

using internal::MenuNode;
using internal::Offset;
using internal::S;

namespace {

constexpr int kMaxBarItems = 24;
constexpr size_t kMaxHotKeys = 40;
constexpr size_t kMaxPushedText = 80;
constexpr size_t kMaxColumnText = 80;

// Menu codes of the moves that do not end a call; never equal to an (upper-cased) hot letter.
constexpr uint8_t kNextItem = 'r';
constexpr uint8_t kPrevItem = 'l';
constexpr uint8_t kNextRow = 'd';
constexpr uint8_t kPrevRow = 'u';
// Answers keys without a meaning here: hot letters are upper-cased, so FindLetter finds no match
// and the menu waits on.
constexpr uint8_t kNothing = 'x';
constexpr uint8_t kEnter = 13;
constexpr uint8_t kEsc = 27;
// These two also arrive as typed characters: ReadMenuKey passes 19 and 4 through unchanged in a
// column and drops them in a bar.
constexpr uint8_t kColumnLeft = 19;
constexpr uint8_t kColumnRight = 4;

MenuNode& M() {
  return S().menu;
}

bool Selectable(uint8_t c) {
  return (c >= 33 && c <= 168) || (c >= 224 && c <= 240);
}
bool SelectableWithMarker(uint8_t c) {
  return c == 16 || Selectable(c);
}
// Wider than Selectable, which decides where an item may start: 169-175 and 241-255 may continue
// an item but not begin one. A blank or a frame character (176-223) ends it.
bool ItemBody(uint8_t c) {
  return (c >= 33 && c <= 175) || c >= 224;
}

platform::Cell CellAt(int col, int row) {
  return platform::GetCell(col - 1, row - 1);
}
uint8_t UpAt(int col, int row) {
  return base::UpCaseChar(CellAt(col, row).ch);
}

// The same numbers that ExtendedKey gives for Down, Up, PgDn, PgUp, Home and End in a bar, so
// typed control characters and those keys act alike.
bool IsPagingCode(uint8_t code) {
  return code == 5 || code == 24 || code == 18 || code == 3 || code == 1 || code == 26;
}

// One item: a bar item spans first..last on the menu row; a column item is a whole row.
struct Item {
  int row = 0;
  int first = 0;
  int last = 0;
  uint8_t letter = 1;
  std::string text;
};

// The one letter among cells first..last drawn in another attribute than reference, or 0 when
// there is none or more than one.
uint8_t HighlightedLetter(int row, int first, int last, uint8_t reference) {
  uint8_t found = 0;
  for (int col = first; col <= last; ++col) {
    platform::Cell cell = CellAt(col, row);
    uint8_t up = base::UpCaseChar(cell.ch);
    if (cell.attr == reference || !Selectable(up)) continue;
    // A second differently coloured letter makes the mark ambiguous, even when it is the same
    // letter; the callers then keep the item's first character.
    if (found != 0) return 0;
    found = up;
  }
  return found;
}

std::vector<Item> ReadBarItems(int x1, int row, int x2) {
  std::vector<Item> items;
  int col = x1;
  while (col <= x2 && static_cast<int>(items.size()) < kMaxBarItems) {
    // Blanks and separators are stepped over one at a time, so with x1 = 1 the row "File  Edit"
    // gives the items 1..4 and 7..10.
    if (!Selectable(UpAt(col, row))) {
      ++col;
      continue;
    }
    Item item{row, col, col, UpAt(col, row), {}};
    while (item.last < x2 && ItemBody(CellAt(item.last + 1, row).ch)) ++item.last;
    if (item.last > item.first) {
      // The colour to compare with comes from the cell before the item, because the item's own
      // first character may be the coloured one. The first cell of the screen has no cell before
      // it and falls back to the item's own attribute.
      int left = Offset(item.first, row) - 1;
      uint8_t reference = CellAt(item.first, row).attr;
      if (left >= 0) reference = platform::GetCell(left % 80, left / 80).attr;
      uint8_t hot = HighlightedLetter(row, item.first, item.last, reference);
      if (hot != 0) item.letter = hot;
    }
    for (int c = item.first; c <= item.last; ++c) item.text.push_back(UpAt(c, row));
    items.push_back(item);
    col = item.last + 1;
  }
  return items;
}

// The row's first word, upper-cased, after any cells that are not selectable.
std::string ColumnText(int x1, int row) {
  int col = x1;
  while (col <= platform::kScreenCols && !Selectable(UpAt(col, row))) ++col;
  std::string text;
  // The word ends at a blank, at 80 characters or at the edge of the screen; the menu's right
  // column x2 plays no part.
  for (; col <= platform::kScreenCols && text.size() < kMaxColumnText; ++col) {
    uint8_t c = UpAt(col, row);
    if (c == ' ') break;
    text.push_back(static_cast<char>(c));
  }
  return text;
}

std::vector<Item> ReadColumnItems(int x1, int y1, int x2, int y2) {
  std::vector<Item> items;
  for (int row = y1; row <= y2; ++row) {
    int col = x1;
    while (col <= x2 && !SelectableWithMarker(UpAt(col, row))) ++col;
    // A row without a selectable character makes no item, so item numbers count items and not
    // rows: with rows 4 and 6 filled and 5 empty, row 6 is item 2.
    if (col > x2) continue;
    Item item{row, x1, x2, UpAt(col, row), ColumnText(x1, row)};
    // The comparison is with the first character's own colour. If that character is the coloured
    // one, as the S of "Save", then A, V and E all differ from it, the result is 0 and S stays the
    // hot letter.
    uint8_t hot = HighlightedLetter(row, col + 1, x2, CellAt(col, row).attr);
    if (hot != 0) item.letter = hot;
    items.push_back(item);
  }
  return items;
}

// The highlight: the cells it covers and the attributes they had.
class Highlight {
 public:
  // An earlier highlight must be removed first, since this overwrites the saved attributes that
  // Remove needs. A span that is empty after clamping saves nothing, and Remove then does nothing.
  void Show(int row, int first, int last, int reference_col) {
    first = std::max(first, 1);
    last = std::min(last, platform::kScreenCols);
    row_ = row;
    first_ = first;
    saved_.assign(std::max(last - first + 1, 0), platform::Cell{});
    if (saved_.empty()) return;
    platform::ReadCells(Offset(first, row), saved_.data(), static_cast<int>(saved_.size()));
    uint8_t attr = M().highlight;
    // A highlight of 0 asks for one derived from the screen: flipping the colour bits turns 0x07
    // into 0x70 and leaves the bright and blink bits alone. It must be read before ShadeAt changes
    // the cells.
    if (attr == 0) attr = CellAt(reference_col, row).attr ^ 0x77;
    ShadeAt(first, row, static_cast<int>(saved_.size()), attr);
  }
  void Remove() {
    if (saved_.empty()) return;
    // The cells are read again and only their attributes put back, so characters that a caller's
    // procedure wrote there in the meantime survive.
    std::vector<platform::Cell> cells(saved_.size());
    platform::ReadCells(Offset(first_, row_), cells.data(), static_cast<int>(cells.size()));
    for (size_t i = 0; i < cells.size(); ++i) cells[i].attr = saved_[i].attr;
    platform::WriteCells(Offset(first_, row_), cells.data(), static_cast<int>(cells.size()));
    saved_.clear();
  }

 private:
  int row_ = 0;
  int first_ = 0;
  std::vector<platform::Cell> saved_;
};

struct MenuKey {
  uint8_t code = kNothing;
  bool enter = false;
  bool esc = false;
  bool hot = false;
};

MenuKey ExtendedKey(bool bar, uint8_t scan) {
  // Hot keys win over moves: a caller that lists the scan code of Home gets its procedure called
  // instead of a paging result.
  if (S().menu_hot_keys.find(static_cast<char>(scan)) != std::string::npos) {
    return {scan, false, false, true};
  }
  uint8_t code = kNothing;
  switch (scan) {
    case platform::scan::kRight:
      code = bar ? kNextItem : kColumnRight;
      break;
    case platform::scan::kLeft:
      code = bar ? kPrevItem : kColumnLeft;
      break;
    case platform::scan::kShiftTab:
      code = bar ? kPrevItem : kPrevRow;
      break;
    case platform::scan::kDown:
      code = bar ? 24 : kNextRow;
      break;
    case platform::scan::kUp:
      code = bar ? 5 : kPrevRow;
      break;
    case platform::scan::kPgUp:
      code = bar ? 18 : kNothing;
      break;
    case platform::scan::kPgDn:
      code = bar ? 3 : kNothing;
      break;
    case platform::scan::kHome:
      code = bar ? 1 : kNothing;
      break;
    case platform::scan::kEnd:
      code = bar ? 26 : kNothing;
      break;
    default:
      break;
  }
  return {code};
}

// Reads one key and turns it into a menu code.
MenuKey ReadMenuKey(bool bar) {
  uint8_t c = runtime::WaitKey();
  // A zero byte announces an extended key, whose scan code is the next byte and must be read here,
  // or it would be taken for a typed character.
  if (c == 0) return ExtendedKey(bar, runtime::WaitKey());
  if (c == kEnter) return {kEnter, true};
  if (c == kEsc) return M().escape ? MenuKey{kEsc, false, true} : MenuKey{};
  if (c == ' ' || c == '\t') return {bar ? kNextItem : kNextRow};
  if (IsPagingCode(c)) return {bar ? c : kNothing};
  if (c == kColumnLeft || c == kColumnRight) return {bar ? kNothing : c};
  // Upper-casing keeps typed letters apart from the move codes: a typed 'r' looks for the hot
  // letter R and does not act as kNextItem.
  return {base::UpCaseChar(c)};
}

// Index of the first item with the hot letter, or -1.
int FindLetter(const std::vector<Item>& items, uint8_t letter) {
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].letter == letter) return static_cast<int>(i);
  }
  return -1;
}

void Publish(const std::vector<Item>& items, int index) {
  M().chosen_item = index + 1;
  M().chosen_letter = items[index].letter;
  M().chosen_text = items[index].text;
}

void ClearChoice() {
  M().chosen_item = 0;
  M().chosen_letter = ' ';
  M().chosen_text.clear();
}

// Runs a caller's procedure and keeps the highlight colour of this call across it.
void CallProc(MenuProc proc) {
  if (proc == nullptr) return;
  // A procedure may call MenuSelect itself, which sets this field to its own colours. Only the
  // colour is kept here; a nested menu's other results replace this call's unless the procedure
  // uses PushMenu and PopMenu.
  uint8_t colour = M().highlight;
  proc();
  M().highlight = colour;
}

int StartIndex(int count) {
  // Turns the item number, counted from 1, into an index within the list: of 3 items, 0 gives
  // index 0, 2 gives 1 and 9 gives 2.
  int initial = M().initial_item;
  if (initial <= 0) return 0;
  return std::min(initial, count) - 1;
}

void NoChoices() {
  ClearChoice();
  errors::SetError(errors::code::kInternalError, "ERROR: No menu choices found.");
}

void ShowBarHighlight(Highlight& highlight, const Item& item, int x1, int x2) {
  // The bar highlight takes in one cell on each side of the item where x1 and x2 leave room. Its
  // reference column is then the item's first letter, or the second when the item starts at x1.
  int first = std::max(item.first - 1, x1);
  highlight.Show(item.row, first, std::min(item.last + 1, x2), first + 1);
}

void RunBar(int x1, int row, int x2) {
  std::vector<Item> items = ReadBarItems(x1, row, x2);
  // Returns before the cursor is hidden, so there is nothing to restore.
  if (items.empty()) return NoChoices();
  int count = static_cast<int>(items.size());
  int current = StartIndex(count);
  Highlight highlight;
  SaveAndHideCursor();
  ShowBarHighlight(highlight, items[current], x1, x2);
  if (M().description != nullptr) {
    // Published before the call so that the procedure can ask ChosenItem and ChosenText which item
    // it describes.
    Publish(items, current);
    CallProc(M().description);
  }

  int result = -1;
  bool esc = false;
  bool paging = false;
  while (result < 0 && !esc) {
    MenuKey k = ReadMenuKey(true);
    M().last_key = k.code;
    // A hot key's scan code may equal a move's code or a hot letter (Alt+F5 is 'l', F7 is 'A'),
    // so hot keys are told apart first; their procedure runs below.
    if (!k.hot) {
      if (k.code == kNextItem || k.code == kPrevItem) {
        // Both directions wrap round; adding count - 1 keeps the step back from going negative: of
        // 4 items, index 0 goes to 3 % 4 = 3.
        current = k.code == kNextItem ? (current + 1) % count : (current + count - 1) % count;
        highlight.Remove();
        ShowBarHighlight(highlight, items[current], x1, x2);
      } else if (k.enter) {
        result = current;
      } else if (k.esc) {
        esc = true;
      } else if (IsPagingCode(k.code)) {
        result = current;
        // A paging key ends the call on the current item, but leaves initial_item as it was and
        // does not run the description again after the loop; LastKey tells the caller which key it
        // was.
        paging = true;
      } else {
        result = FindLetter(items, k.code);
      }
    }
    if (esc) break;
    // After a hot letter this still publishes the item under the highlight; the item chosen by the
    // letter is published after the loop.
    Publish(items, current);
    CallProc(M().description);
    if (k.hot && M().hot_key_proc != nullptr) {
      CallProc(M().hot_key_proc);
      // The procedure may have shown the cursor.
      HideCursor();
    }
  }

  highlight.Remove();
  if (esc) {
    ClearChoice();
  } else if (paging) {
    ShowBarHighlight(highlight, items[current], x1, x2);
    Publish(items, current);
  } else {
    // The highlight stays on the screen after a choice, and only Esc leaves the bar without one.
    ShowBarHighlight(highlight, items[result], x1, x2);
    Publish(items, result);
    M().initial_item = result + 1;
    CallProc(M().description);
  }
  RestoreCursor();
}

void RunColumn(int x1, int y1, int x2, int y2) {
  ClearChoice();
  std::vector<Item> items = ReadColumnItems(x1, y1, x2, y2);
  if (items.empty()) return NoChoices();
  int count = static_cast<int>(items.size());
  int current = StartIndex(count);
  Highlight highlight;
  SaveAndHideCursor();
  highlight.Show(items[current].row, x1, x2, x1);
  Publish(items, current);
  CallProc(M().description);
  HideCursor();

  int result = -1;
  bool esc = false;
  while (result < 0 && !esc) {
    MenuKey k = ReadMenuKey(false);
    M().last_key = k.code;
    // Hot keys are told apart first, as in the bar (Ctrl+F7 is 'd').
    if (!k.hot) {
      if (k.code == kNextRow || k.code == kPrevRow) {
        current = k.code == kNextRow ? (current + 1) % count : (current + count - 1) % count;
        highlight.Remove();
        highlight.Show(items[current].row, x1, x2, x1);
      } else if (k.enter || k.code == kColumnLeft || k.code == kColumnRight) {
        // Left and Right choose the current item just as Enter does; the caller tells them apart
        // by LastKey, 19 or 4.
        result = current;
      } else if (k.esc) {
        esc = true;
      } else {
        result = FindLetter(items, k.code);
      }
    }
    Publish(items, current);
    // Leaving before the description runs means that it is called once for a choice, below, with
    // the chosen item already published.
    if (result >= 0 || esc) break;
    CallProc(M().description);
    if (k.hot) CallProc(M().hot_key_proc);
    HideCursor();
  }

  highlight.Remove();
  if (esc) {
    ClearChoice();
  } else {
    highlight.Show(items[result].row, x1, x2, x1);
    Publish(items, result);
    // The next call on this menu starts at the item chosen now, unless SetInitialItem changes it.
    M().initial_item = result + 1;
    CallProc(M().description);
  }
  RestoreCursor();
}

}  // namespace

void MenuSelect(int x1, int y1, int x2, int y2, int fg, int bg) {
  errors::ClearError();
  // Black on black gives 0, which Highlight::Show takes as a request to derive the colours from
  // the screen.
  M().highlight = static_cast<uint8_t>(fg + 16 * bg);
  if (y1 == y2) {
    RunBar(x1, y1, x2);
  } else {
    RunColumn(x1, y1, x2, y2);
  }
}

void SetMenuProc(MenuProc proc) {
  M().description = proc;
}

void SetMenuHotKeys(std::string_view scan_codes, MenuProc proc) {
  // The scan codes lie outside the menu node, so PushMenu and PopMenu save and restore the
  // procedure but not this list. While the procedure is null, a listed key is still recognised as
  // hot and simply calls nothing.
  S().menu_hot_keys = std::string(scan_codes.substr(0, kMaxHotKeys));
  M().hot_key_proc = proc;
}

void PushMenu() {
  errors::ClearError();
  try {
    // The push works on a copy, so running out of memory leaves the current menu and its
    // procedures as they were.
    MenuNode node = M();
    node.chosen_text.resize(std::min(node.chosen_text.size(), kMaxPushedText));
    S().menu_stack.push_back(std::move(node));
  } catch (const std::bad_alloc&) {
    errors::SetError(errors::code::kOutOfMemory, "Insufficient Memory [PushMenu]");
    return;
  }
  // The nested menu starts at its first item without the outer menu's procedures; the highlight
  // colour and the Esc setting carry over.
  M().initial_item = 1;
  M().description = nullptr;
  M().hot_key_proc = nullptr;
}

void PopMenu() {
  errors::ClearError();
  if (S().menu_stack.empty()) {
    errors::SetError(errors::code::kInvalidPointer, "Empty Menu Stack [PopMenu]");
    return;
  }
  MenuNode node = std::move(S().menu_stack.back());
  S().menu_stack.pop_back();
  // The outer menu resumes at the item it had chosen when it was pushed; 0, when nothing was
  // chosen, makes StartIndex begin at the first.
  node.initial_item = node.chosen_item;
  M() = std::move(node);
}

int MenuStackDepth() {
  return static_cast<int>(S().menu_stack.size());
}

int ChosenItem() {
  return M().chosen_item;
}
uint8_t ChosenLetter() {
  return M().chosen_letter;
}
// The reference is to the live menu state, so a later MenuSelect or PopMenu changes the text
// behind it; copy it to keep it.
const std::string& ChosenText() {
  return M().chosen_text;
}
// Holds the menu code and not always the typed key: a scan code for a hot key, 'r' for Right or a
// blank in a bar.
uint8_t LastKey() {
  return M().last_key;
}
int InitialItem() {
  return M().initial_item;
}
void SetInitialItem(int item) {
  // Stored unchecked, because the number of items is known only once the menu is read; StartIndex
  // brings it into range.
  M().initial_item = item;
}
uint8_t MenuHighlight() {
  return M().highlight;
}
bool MenuEscape() {
  return M().escape;
}
void SetMenuEscape(bool on) {
  M().escape = on;
}

}  // namespace screen
