// The record chooser: its frame, the list pages, the highlight bar and the search box.
#include "dialogs/chooser.h"

#include <string>

#include "base/text.h"
#include "errors/errors.h"
#include "forms/forms.h"
#include "index/index.h"
#include "platform/keys.h"
#include "runtime/runtime.h"
#include "screen/colors.h"
#include "screen/screen.h"
#include "screen/window.h"
#include "table/table.h"

namespace dialogs {
namespace {

using namespace screen::colors;
constexpr uint8_t kFrame = screen::kFrameDouble | screen::kBoxShadow;
constexpr uint8_t kEnter = 13, kEsc = 27;
constexpr size_t kMaxSearch = 20;
// Scan lines 15 to 15 leave no visible cursor in a text cell; 10 to 12 is an ordinary one. A
// terminal has only shown and hidden cursors, so the two shapes map onto those.
constexpr uint16_t kListCursor = screen::kHiddenCursor;

enum class Direction { kDown, kUp };

class Chooser {
 public:
  Chooser(int x1, int y1, int x2, int y2, const ChooserList& list)
      : x1_(x1), y1_(y1), x2_(x2), y2_(y2), list_(list) {}

  ChooserResult Run(std::string_view hint);

 private:
  int Rows() const { return y2_ - y1_; }
  // The end of file, or the first record past a list's own end.
  bool AtEnd() const { return table::dEOF() || (list_.in_list != nullptr && !list_.in_list()); }
  void GoLast() const;
  void DrawFrame(std::string_view hint) const;
  void FirstPage();
  void WriteLine(int row, bool highlighted = false) const;
  void Blank(int row) const;
  void DrawHighlight() const;
  void ListPage(Direction direction);
  // Returns false when the key ends the list.
  bool Act(uint8_t key);
  void Down();
  void Up();
  void PageUp();
  void PageDown();
  void Search(uint8_t letter);

  int x1_, y1_, x2_, y2_;
  const ChooserList& list_;
  int bar_ = 0;  // the row of the highlight bar
  ChooserResult result_;
};

void SetListColours() {
  screen::SetColors(kWhite, kRed, kWhite, kRed);
}

void Chooser::DrawFrame(std::string_view hint) const {
  screen::ExplodeBox(x1_ - 2, y1_ - 1, x2_ + 2, y2_ + 1, kFrame, "[ " + base::RTrim(hint) + " ]");
  screen::Say(x2_, y2_ + 1, "\x18\x19");
}

void Chooser::GoLast() const {
  if (list_.last != nullptr) return list_.last();
  table::GoBottom();
}

// The current record's line, padded and cut to the list's width, at the row.
void Chooser::WriteLine(int row, bool highlighted) const {
  std::string line = list_.line_maker() + base::Spaces(100);
  line.resize(x2_ - x1_);
  const uint8_t attr = highlighted || list_.line_attr == nullptr ? 0 : list_.line_attr();
  if (attr == 0) return screen::Say(x1_, row, line);
  screen::PushColors();
  screen::SetSayColor(attr);
  screen::Say(x1_, row, line);
  screen::PopColors();
}

void Chooser::Blank(int row) const {
  screen::Say(x1_, row, base::Spaces(x2_ - x1_));
}

void Chooser::DrawHighlight() const {
  screen::SetColors(kBlue, kWhite, kBlue, kWhite);
  WriteLine(bar_, true);
  SetListColours();
}

// The rows from the current record on, as far as the table goes; the bar on the first row.
void Chooser::FirstPage() {
  const int32_t start = table::RecNo();
  for (int row = y1_; row <= y2_ && !AtEnd(); ++row) {
    WriteLine(row);
    table::SKIP(1);
  }
  table::GO(start);
  bar_ = y1_;
}

// Downward: the current record on the top row and those after it below; upward: the current
// record on the bottom row and those before it above. Rows past an end are blanked.
void Chooser::ListPage(Direction direction) {
  const int32_t start = table::RecNo();
  if (direction == Direction::kDown) {
    for (int row = y1_; row <= y2_; ++row) {
      WriteLine(row);
      table::SKIP(1);
      if (!AtEnd()) continue;
      table::SKIP(-1);
      for (++row; row <= y2_; ++row) Blank(row);
    }
    bar_ = y1_;
  } else {
    for (int row = y2_; row >= y1_; --row) {
      WriteLine(row);
      table::SKIP(-1);
      if (!table::dBOF()) continue;
      table::SKIP(1);
      for (--row; row >= y1_; --row) Blank(row);
    }
    bar_ = y2_;
  }
  table::GO(start);
}

void Chooser::Down() {
  if (AtEnd()) return;
  table::SKIP(1);
  if (AtEnd()) {
    table::SKIP(-1);
    return;
  }
  if (++bar_ > y2_) ListPage(Direction::kUp);
}

void Chooser::Up() {
  if (table::dBOF()) return;
  table::SKIP(-1);
  if (table::dBOF()) {
    table::GoTop();
    return;
  }
  if (--bar_ < y1_) ListPage(Direction::kDown);
}

void Chooser::PageUp() {
  if (table::dBOF()) return;
  table::SKIP(-Rows());
  if (table::dBOF()) table::GoTop();
  ListPage(Direction::kDown);
}

void Chooser::PageDown() {
  if (AtEnd()) return;
  table::SKIP(Rows());
  if (AtEnd()) GoLast();
  ListPage(Direction::kUp);
}

// The search box over the list: the letter typed, then up to 20 more characters in capitals;
// the list then starts at the first record whose key is not below the text.
void Chooser::Search(uint8_t letter) {
  const std::string first(1, static_cast<char>(base::UpCaseChar(letter)));
  screen::SetColors(kWhite, kBlue, kBlack, kLightGrey);
  screen::ExplodeBox(25, 15, 55, 17, kFrame, "[ Enter Search String ]");
  screen::WriteAt(27, 16, first, screen::ComposeAttr(kBlack, kLightGrey));
  std::string typed = base::Spaces(10);
  forms::SayGet(28, 16, "", typed, forms::kString, 20, 0);
  forms::PICTURE("@!");
  forms::ReadGets();
  std::string text = first + base::RTrim(typed);
  if (text.size() > kMaxSearch) text.resize(kMaxSearch);
  // The search box is not saved: the list drawn in its own colours covers it.
  SetListColours();
  if (list_.seek != nullptr) {
    list_.seek(text);
  } else {
    table::GoTop();
    indexes::ExactMatchOff();
    indexes::SoftSeek(text);
  }
  ListPage(Direction::kDown);
}

// The scan code of an extended key arrives as a key of its own and counts as the character of
// the same code, so the cursor keys' codes are also the capital letters H, K, M, P, I, Q, G, O.
bool Chooser::Act(uint8_t key) {
  if (key >= 'a' && key <= 'z') {
    Search(key);
    return true;
  }
  switch (key) {
    case platform::scan::kDown:
    case platform::scan::kRight:
      Down();
      return true;
    case platform::scan::kUp:
    case platform::scan::kLeft:
      Up();
      return true;
    case platform::scan::kPgUp:
      PageUp();
      return true;
    case platform::scan::kPgDn:
      PageDown();
      return true;
    case platform::scan::kHome:
      if (!table::dBOF()) {
        table::GoTop();
        ListPage(Direction::kDown);
      }
      return true;
    case platform::scan::kEnd:
      if (!AtEnd()) {
        GoLast();
        ListPage(Direction::kUp);
      }
      return true;
    case kEsc:
      result_ = {0, kEsc};
      return false;
    case kEnter:
      result_ = {table::RecNo(), kEnter};
      return false;
    default:
      if (list_.end_keys.find(static_cast<char>(key)) == std::string_view::npos) return true;
      result_ = {table::RecNo(), key};
      return false;
  }
}

ChooserResult Chooser::Run(std::string_view hint) {
  screen::PushWindow(5, 5, 80, 25);
  screen::PushColors();
  SetListColours();
  screen::SetCursorShape(kListCursor);
  DrawFrame(hint);
  FirstPage();
  for (;;) {
    DrawHighlight();
    const uint8_t key = runtime::WaitKey();
    if (key == 0) continue;
    // Every key that may move the bar first gives its line the list's colours again.
    WriteLine(bar_);
    if (!Act(key)) break;
  }
  screen::SetCursorShape(screen::NormalCursorShape());
  screen::PopColors();
  screen::PopWindow();
  return result_;
}

}  // namespace

int32_t ChooseRecord(int x1, int y1, int x2, int y2, std::string_view hint, LineMaker line_maker) {
  ChooserList list;
  list.line_maker = line_maker;
  return ChooseFrom(x1, y1, x2, y2, hint, list).record;
}

ChooserResult ChooseFrom(int x1, int y1, int x2, int y2, std::string_view hint,
                         const ChooserList& list) {
  Chooser chooser(x1, y1, x2, y2, list);
  return chooser.Run(hint);
}

}  // namespace dialogs
