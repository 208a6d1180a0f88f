// Shift+F3, the collection at a glance: the figures of collection::Count on one full screen, from
// the main menu and from inside any form.
//
//   row  1      the frame's title, "[ The Collection at a Glance ]", which names the limit while
//               one is in force (only the books it shows are counted then)
//   rows 2-5    books, total cost, total value, difference; out on loan, overdue, wants,
//               contacts
//   row  6      the group's name in the rule
//   rows 7-22   the column heads, then up to 15 rows: name, books, value and a bar
//   row 24      the keys: PgDn and PgUp turn to the next and the previous group (round the
//               end), a group's first letter to that group, Esc leaves
//
// A bar is as long against the screen's 20 cells as the row's books against the longest row's,
// in half cells: full blocks (219) and a left half block (221) for a half cell left over, and at
// least a half cell for any book. The block characters have no finer horizontal steps.
//
// When counting takes longer than glance_scale_delay_ms, the progress scale shows over the screen
// the key was pressed on until the count ends, and Esc stops it (nothing is shown then). The screen gives back
// the cells, colours, cursor and coordinate convention it found, and the clock stands still
// while it shows.
#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "app/find.h"
#include "app/handlers.h"
#include "app/state.h"
#include "base/text.h"
#include "collection/figures.h"
#include "collection/texts.h"
#include "dialogs/progress.h"
#include "platform/terminal.h"
#include "runtime/runtime.h"
#include "screen/clock.h"
#include "screen/colors.h"
#include "screen/screen.h"
#include "screen/window.h"

namespace app {
namespace {

using namespace screen::colors;

constexpr std::string_view kTitle = "[ The Collection at a Glance";
constexpr int kTitleRoom = 76;  // the top edge less its corners and a frame character each side
constexpr int kLeft = 2;        // the inside of the frame
constexpr int kWidth = 78;
constexpr int kSummaryRow = 2;
constexpr int kLabelCol = 3;
constexpr int kFigureCol = 19;
constexpr int kAmountWidth = 29;
constexpr int kRightLabelCol = 50;
constexpr int kRightFigureCol = 66;
constexpr int kRuleRow = 6;
constexpr int kHeadRow = 7;
constexpr int kFirstRow = 8;
constexpr int kLastClearedRow = 23;
constexpr int kHintRow = 24;
constexpr int kNameWidth = 25;
constexpr int kBooksEnd = 38;
constexpr int kValueCol = 40;
constexpr int kValueWidth = 18;
constexpr int kBarCol = 59;
constexpr int kBarCells = 20;
constexpr char kFullBlock = '\xDB';
constexpr char kLeftHalfBlock = '\xDD';
constexpr char kRule = '\xCD';
constexpr char kRuleJoinLeft = '\xCC';   // the double frame's T towards the right
constexpr char kRuleJoinRight = '\xB9';  // and towards the left
constexpr uint8_t kEsc = 27;
constexpr uint8_t kPgUp = 73;
constexpr uint8_t kPgDn = 81;

// ---- Counting ----

// Shows the progress scale once counting has run for the delay, and tells the pass to stop when
// Esc is pressed after that (keys pressed before it are left for the screen).
class CountingScale {
 public:
  CountingScale() : started_(std::chrono::steady_clock::now()) {}
  ~CountingScale() {
    if (!shown_) return;
    dialogs::ProgressStop();
    dialogs::SetScaleTitle(saved_title_);
  }
  CountingScale(const CountingScale&) = delete;
  CountingScale& operator=(const CountingScale&) = delete;

  bool GoOn(int32_t read) {
    if (!shown_) {
      auto delay = std::chrono::milliseconds(AppState().glance_scale_delay_ms);
      if (std::chrono::steady_clock::now() - started_ < delay) return true;
      Show(read);
    }
    return !EscPressed();
  }

 private:
  void Show(int32_t read) {
    shown_ = true;
    saved_title_ = dialogs::ScaleTitle();
    dialogs::SetScaleTitle(" Counting the books. ");
    dialogs::ProgressStart();
    dialogs::ProgressMoveTo(read);
    platform::Flush();
  }

  // Another key than Esc is read and dropped with the keys behind it, as a search drops them.
  static bool EscPressed() {
    if (!runtime::KeyReady()) return false;
    if (runtime::WaitKey() == kEsc) return true;
    while (runtime::KeyReady()) runtime::WaitKey();
    return false;
  }

  std::chrono::steady_clock::time_point started_;
  bool shown_ = false;
  std::string saved_title_;
};

bool CountCollection(bool limited, collection::Figures* figures) {
  CountingScale scale;
  collection::Pass pass;
  if (limited) pass.filter = LimitShows;
  pass.progress = [&scale](int32_t read, int32_t) { return scale.GoOn(read); };
  return collection::Count(pass, figures);
}

// ---- Drawing ----

struct GroupView {
  collection::Group group;
  std::string heading;
  char letter;
};

// The groups in screen order; the media type under the second definable label, and with its
// first letter unless that is no letter or another group's.
std::array<GroupView, collection::kGroupCount> GroupViews() {
  std::array<GroupView, collection::kGroupCount> views;
  for (int i = 0; i < collection::kGroupCount; ++i) {
    const collection::GroupName& name = collection::kGroupNames[i];
    views[i] = {name.group, std::string(name.heading), name.heading[0]};
  }
  GroupView& media = views[static_cast<int>(collection::Group::kMedia)];
  std::string label = base::Trim(AppState().settings.label2);
  if (!label.empty()) media.heading = label;
  char letter = static_cast<char>(base::UpCaseChar(static_cast<uint8_t>(media.heading[0])));
  bool taken = std::any_of(views.begin(), views.end(), [letter](const GroupView& v) {
    return v.group != collection::Group::kMedia && v.letter == letter;
  });
  media.letter = letter >= 'A' && letter <= 'Z' && !taken ? letter : 'M';
  return views;
}

std::string Title(bool limited) {
  if (!limited) return std::string(kTitle) + " ]";
  const State& st = AppState();
  std::string head = std::string(kTitle) + ", Limit: " + st.order_name + " \"";
  std::string value = st.filter_value;
  const size_t room = kTitleRoom - head.size() - 3;
  if (value.size() > room) value = value.substr(0, room - 3) + "...";
  return head + value + "\" ]";
}

std::string Right(const std::string& text, int width) {
  return base::Spaces(width - static_cast<int>(text.size())) + text;
}

class GlanceView {
 public:
  GlanceView(const collection::Figures& figures, bool limited)
      : figures_(figures), limited_(limited), views_(GroupViews()) {}

  void Run() {
    screen::ExplodeBox(1, 1, 80, 25, screen::kBoxExplode | screen::kFrameDouble, Title(limited_));
    attr_ = screen::SayColor();
    bar_attr_ = screen::IsColorDisplay() ? screen::ComposeAttr(kYellow, kRed) : attr_;
    DrawSummary();
    DrawHint();
    int group = 0;
    for (;;) {
      DrawGroup(views_[group]);
      screen::GotoXY(80, 25);
      uint8_t key = runtime::WaitKey();
      if (key == kEsc) return;
      group = NextGroup(group, key);
    }
  }

 private:
  int NextGroup(int group, uint8_t key) const {
    if (key == 0) {
      uint8_t scan = runtime::WaitKey();
      if (scan == kPgDn) return (group + 1) % collection::kGroupCount;
      if (scan == kPgUp) return (group + collection::kGroupCount - 1) % collection::kGroupCount;
      return group;
    }
    const char letter = static_cast<char>(base::UpCaseChar(key));
    for (int i = 0; i < collection::kGroupCount; ++i) {
      if (views_[i].letter == letter) return i;
    }
    return group;
  }

  void Write(int col, int row, std::string_view text) const {
    screen::WriteAt(col, row, text, attr_);
  }

  void DrawSummary() const {
    const std::string& symbol = AppState().settings.money_symbol;
    auto amount = [&symbol](double value) {
      return collection::FitAmount(symbol, value, kAmountWidth);
    };
    const std::string left[][2] = {
        {"Books.........: ", collection::CountText(figures_.books)},
        {"Total cost....: ", amount(figures_.cost)},
        {"Total value...: ", amount(figures_.value)},
        {"Difference....: ", amount(figures_.difference)},
    };
    const std::string right[][2] = {
        {"Out on loan...: ", collection::CountText(figures_.on_loan)},
        {"Overdue.......: ", collection::CountText(figures_.overdue)},
        {"Wants.........: ", collection::CountText(figures_.wants)},
        {"Contacts......: ", collection::CountText(figures_.contacts)},
    };
    for (int i = 0; i < 4; ++i) {
      Write(kLabelCol, kSummaryRow + i, left[i][0]);
      Write(kFigureCol, kSummaryRow + i, left[i][1]);
    }
    for (int i = 0; i < 4; ++i) {
      Write(kRightLabelCol, kSummaryRow + i, right[i][0]);
      Write(kRightFigureCol, kSummaryRow + i, right[i][1]);
    }
  }

  void DrawHint() const {
    std::string letters;
    for (const GroupView& view : views_) {
      letters += view.letter;
      letters += ' ';
    }
    letters.pop_back();
    std::string hint = "PgDn PgUp: next, previous group   " + letters + ": that group   Esc: leave";
    Write(kLeft + (kWidth - static_cast<int>(hint.size())) / 2, kHintRow, hint);
  }

  void DrawGroup(const GroupView& view) const {
    for (int row = kRuleRow; row <= kLastClearedRow; ++row) Write(kLeft, row, base::Spaces(kWidth));
    std::string rule(kWidth, kRule);
    std::string name = "[ " + view.heading + " ]";
    rule.replace((kWidth - name.size()) / 2, name.size(), name);
    Write(kLeft - 1, kRuleRow, kRuleJoinLeft + rule + kRuleJoinRight);
    Write(kLabelCol, kHeadRow, view.heading);
    Write(kBooksEnd - 4, kHeadRow, "Books");
    Write(kValueCol + kValueWidth - 5, kHeadRow, "Value");
    const std::vector<collection::Row>& rows = figures_.rows(view.group);
    if (rows.empty()) {
      Write(kLabelCol, kFirstRow, "No books.");
      return;
    }
    int64_t longest = 0;
    for (const collection::Row& row : rows) longest = std::max(longest, row.books);
    const std::string& symbol = AppState().settings.money_symbol;
    int line = kFirstRow;
    for (const collection::Row& row : rows) {
      Write(kLabelCol, line, row.name.substr(0, kNameWidth));
      std::string books = collection::CountText(row.books);
      Write(kBooksEnd + 1 - static_cast<int>(books.size()), line, books);
      Write(kValueCol, line,
            Right(collection::FitAmount(symbol, row.value, kValueWidth), kValueWidth));
      screen::WriteAt(kBarCol, line, Bar(row.books, longest), bar_attr_);
      ++line;
    }
  }

  // Half cells rounded to the nearest, at least one for any book.
  static std::string Bar(int64_t books, int64_t longest) {
    const int64_t halves =
        std::max<int64_t>(books > 0, (books * 4 * kBarCells + longest) / (2 * longest));
    std::string bar(halves / 2, kFullBlock);
    if (halves % 2 == 1) bar += kLeftHalfBlock;
    return bar;
  }

  const collection::Figures& figures_;
  bool limited_;
  std::array<GroupView, collection::kGroupCount> views_;
  uint8_t attr_ = 0;
  uint8_t bar_attr_ = 0;
};

}  // namespace

void GlanceScreen() {
  const bool limited = LimitInForce();
  collection::Figures figures;
  if (!CountCollection(limited, &figures)) return;
  const int col = screen::WhereX();
  const int row = screen::WhereY();
  const int convention = screen::CoordMode();
  const bool clock = screen::ClockRunning();
  screen::SetCoordConvention(0);
  screen::PushWindow(1, 1, 80, 25);
  screen::PushColors();
  if (screen::IsColorDisplay()) screen::SetColors(kWhite, kRed, kWhite, kRed);
  screen::StopClock();
  GlanceView(figures, limited).Run();
  if (clock) screen::StartClock();
  screen::PopColors();
  screen::PopWindow();
  screen::SetCoordConvention(convention);
  screen::GotoXY(col, row);
}

}  // namespace app
