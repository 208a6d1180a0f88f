// The message box: keyword parsing, layout, drawing, the key wait with its timeout and scrolling
// notice, the button loop, and the stack of boxes left open by the no-wait kinds.
#include "dialogs/message_box.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "dialogs/state.h"
#include "errors/errors.h"
#include "platform/console.h"
#include "platform/keys.h"
#include "platform/reset.h"
#include "platform/terminal.h"
#include "platform/ticker.h"
#include "runtime/runtime.h"
#include "screen/screen.h"
#include "screen/window.h"

namespace dialogs {
namespace {

// MessageBox cuts both of its arguments to this length before it looks for keywords, so a keyword
// that starts beyond it is not recognised.
constexpr size_t kMaxArgument = 255;
constexpr size_t kMaxTitle = 80;
constexpr size_t kMaxBar = 80;
constexpr size_t kMaxLine = 100;
// Labels after the sixteenth are ignored: BuildButtons stops reading there.
constexpr size_t kMaxButtons = 16;
constexpr std::string_view kPressAnyKey = " Press any key... ";
// Must equal the length of kPressAnyKey, 18 characters. Measure widens the box to it and
// WaitForKey centres the notice by it.
constexpr int kNoticeWidth = 18;
using platform::kTicksPerDay;
constexpr int kPollMs = 10;
constexpr uint8_t kEsc = 27;

struct Colors {
  int fg = 0;
  int bg = 7;
};

// What outlives a call: the look set by the Set functions, the saved cursor shape and the count of
// boxes left open. Everything about a single box is in Layout instead.
struct Settings {
  bool started = false;
  int top_row = 255;
  uint8_t frame = 1;
  std::string title;
  Colors text;
  Colors frame_colors;
  Colors selected{15, 0};
  Colors other;
  // Each box counted here has one window still pushed on the window stack, which CloseOne pops.
  int open_count = 0;
  // The shape to put back after a box. MessageBox takes it anew just before it hides the cursor.
  uint16_t cursor_shape = screen::kColorNormalCursor;
  bool color_buttons = true;
};

// The settings are built on first use, so code that runs during static initialisation finds them
// ready.
Settings& M() {
  static Settings settings;
  return settings;
}

// Initialising this constant is what registers Reset. Its value is not read, hence the attribute.
[[maybe_unused]] const bool kResetRegistered =
    platform::RegisterReset(FOLIANTA_MODULE_LAYER, &Reset);

// A button holds no text of its own: start and width mark its slice of Layout::bar, and letter is
// the upper-cased first character of its label.
struct Button {
  int start = 0;  // offset in the bar
  int width = 0;  // label width, trailing blanks included
  uint8_t letter = 0;
};

// One call's box.
struct Layout {
  std::vector<std::string> lines;
  bool centered = false;
  bool timeout = false;
  int seconds = 0;
  int kind = -1;  // 0-4 when the options name a kind
  std::vector<Button> buttons;
  std::string bar;
  // Cells between the inner margins: the widest of the text lines, the button bar and, for kinds 2
  // to 4, the key notice. The frame stands outside it.
  int width = 0;
  int first_col = 0;
  int top = 0;
  int bottom = 0;
  int bar_col = 0;
  int bar_row = 0;
};

// Video mode 7 is the monochrome text mode. There the colour value of the normal cursor is
// replaced by the monochrome one, so that the shape put back later suits the display.
uint16_t CurrentCursorShape() {
  uint16_t shape = platform::CursorShape();
  if (screen::VideoMode() == 7 && shape == screen::kColorNormalCursor) {
    return screen::kMonoNormalCursor;
  }
  return shape;
}

uint8_t Attr(Colors c) {
  return screen::ComposeAttr(c.fg, c.bg);
}

// Bytes 0 to 5 are the colour codes that WriteCodedLine carries out, and they take no cell on the
// screen.
bool IsCode(uint8_t c) {
  return c <= 5;
}

// Counts cells, not bytes: the five bytes 1, 'A', 'B', 0, 'C' give 3.
int VisibleLength(std::string_view line) {
  return static_cast<int>(std::count_if(line.begin(), line.end(),
                                        [](char c) { return !IsCode(static_cast<uint8_t>(c)); }));
}

// Where a keyword occurs, found without regard to case; npos when it does not.
size_t FindKeyword(const std::string& s, std::string_view keyword) {
  // Only the text is upper-cased, so the keyword must be passed in capitals. Callers use the
  // offset on the original text, which relies on Upper keeping its length.
  return base::Upper(s).find(keyword);
}

void TakeCenterText(std::string& text, Layout& box) {
  size_t at = FindKeyword(text, "CENTERTEXT");
  if (at == std::string::npos) return;
  // 10 is the length of the keyword. Only its first occurrence goes, and blanks around it stay in
  // the text.
  text.erase(at, 10);
  box.centered = true;
}

// "TIMEOUT=" and up to 6 characters after it, up to and including the first blank.
void TakeTimeout(std::string& text, Layout& box) {
  // For "Wait;TIMEOUT=5 now" the six characters taken are cut to "5 ", the text becomes "Wait;now"
  // and seconds becomes 5.
  size_t at = FindKeyword(text, "TIMEOUT=");
  if (at == std::string::npos) return;
  box.timeout = true;
  std::string digits = text.substr(at + 8, 6);
  size_t blank = digits.find(' ');
  // The blank is removed along with the number. Without a blank among the characters taken, all of
  // them leave the text, digits or not.
  size_t taken = blank == std::string::npos ? digits.size() : blank + 1;
  digits.resize(taken);
  text.erase(at, 8 + taken);

  size_t i = digits.find_first_not_of(' ');
  if (i != std::string::npos && digits[i] == '+') ++i;
  long value = 0;
  for (; i < digits.size() && digits[i] >= '0' && digits[i] <= '9'; ++i) {
    value = value * 10 + (digits[i] - '0');
  }
  // The value stays 0 when no digit was found. As timeout is set all the same, a key wait then
  // ends at once unless a key is ready.
  box.seconds = static_cast<int>(std::min(value, 32767L));
}

// Labels " word" + three blanks (colour) or two (monochrome); 255 inside a word is no separator.
void BuildButtons(std::string_view options, Layout& box) {
  // Everything after the keyword is read as labels. With colour buttons "BUTTONS=Yes No" gives "
  // Yes   " at offset 0, width 7, and " No   " at offset 7, width 6, a bar of 13 cells.
  size_t at = base::Upper(options).find("BUTTONS=");
  if (at == std::string::npos) return;
  std::string_view labels = options.substr(at + 8);
  // DrawButton shows one of these blanks as part of the button. In colour the other two are a cell
  // for the shadow and a gap, in monochrome the other one is the gap.
  std::string trailing = M().color_buttons ? "   " : "  ";
  size_t i = 0;
  while (box.buttons.size() < kMaxButtons) {
    while (i < labels.size() && labels[i] == ' ') ++i;
    if (i >= labels.size()) break;
    size_t end = labels.find(' ', i);
    if (end == std::string_view::npos) end = labels.size();
    std::string_view word = labels.substr(i, end - i);
    std::string label = ' ' + std::string(word) + trailing;
    box.buttons.push_back({static_cast<int>(box.bar.size()), static_cast<int>(label.size()),
                           base::UpCaseChar(static_cast<uint8_t>(word[0]))});
    box.bar += label;
    i = end;
  }
  // The cut shortens the bar but not the list of buttons, so a button may now start beyond the
  // end. DrawButton checks for that before it takes its slice.
  if (box.bar.size() > kMaxBar) box.bar.resize(kMaxBar);
}

// Always gives at least one line. Empty parts are kept: "A;;B" makes three lines with the middle
// one blank, and a final ";" adds a blank line.
void SplitLines(const std::string& text, Layout& box) {
  size_t start = 0;
  for (;;) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) {
      box.lines.push_back(text.substr(start));
      return;
    }
    box.lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

void Measure(Layout& box) {
  box.width = static_cast<int>(box.bar.size());
  for (const std::string& line : box.lines) box.width = std::max(box.width, VisibleLength(line));
  if (box.kind >= 2) box.width = std::max(box.width, kNoticeWidth);
  // Centres the box on 80 columns. A width of 20 gives column 31, so the text takes columns 31 to
  // 50 and the frame 29 to 52, with 28 columns free on either side.
  box.first_col = (76 - box.width) / 2 + 3;
  // Buttons need three more rows: a blank one, the bar and the row for the shadow under it.
  int height = static_cast<int>(box.lines.size()) + (box.buttons.empty() ? 0 : 3);
  // On 25 rows a height of 4 gives top 9, and the bottom frame line comes to row 14.
  box.top = M().top_row == 255 ? (screen::ScreenRows() - (height + 2)) / 2 : M().top_row;
  box.bottom = box.top + height + 1;
  // A box that would pass the last row is moved up until its bottom line stands on it.
  if (box.bottom > screen::ScreenRows()) {
    box.top -= box.bottom - screen::ScreenRows();
    box.bottom = screen::ScreenRows();
  }
}

// Limits before it narrows: a negative or large coordinate would otherwise wrap around in the
// byte.
uint8_t Clamped(int v, int high) {
  return static_cast<uint8_t>(std::clamp(v, 1, high));
}

void DrawFrame(const Layout& box) {
  int m = box.first_col;
  screen::SetSayColor(Attr(M().frame_colors));
  // Saves the screen under the box before anything is drawn. The region reaches two columns and
  // one row beyond the frame, which leaves room for the shadow.
  screen::PushWindow(Clamped(m - 2, 80), Clamped(box.top, 25), Clamped(m + box.width + 3, 80),
                     Clamped(box.bottom + 1, 25));
  int mode = screen::CoordMode();
  // The rows are final here, as SetMessageBox has already made the shift for convention 1.
  // Convention 0 therefore holds during the drawing, and the caller's is put back after it.
  screen::SetCoordConvention(0);
  screen::ExplodeBox(m - 2, box.top, m + box.width + 1, box.bottom, M().frame, M().title);
  screen::SetCoordConvention(mode);
}

// A line with in-line colour codes: 0 restores the line's colours, 1 bright, 2 normal, 3 the
// active-get colour, 4 blink, 5 foreground and background swapped.
void WriteCodedLine(int col, int row, std::string_view line, uint8_t base) {
  uint8_t attr = base;
  for (char ch : line) {
    uint8_t c = static_cast<uint8_t>(ch);
    switch (c) {
      case 0:
        attr = base;
        break;
      case 1:
        attr |= 0x08;
        break;
      case 2:
        attr &= ~0x08;
        break;
      case 3:
        attr = screen::ActiveGetColor() != 0 ? screen::ActiveGetColor() : screen::GetColor();
        break;
      case 4:
        attr |= 0x80;
        break;
      case 5:
        // Bright (0x08) and blink (0x80) stay where they are and only the two three-bit colours
        // change places: 0x1F becomes 0x79.
        attr = (attr & 0x88) | ((attr & 0x07) << 4) | ((attr >> 4) & 0x07);
        break;
      default:
        // The column moves on only for a character that is shown, which keeps the text in step
        // with VisibleLength.
        screen::WriteAt(col++, row, std::string_view(&ch, 1), attr);
        break;
    }
  }
}

void WriteLines(const Layout& box) {
  uint8_t attr = Attr(M().text);
  // A single line is centred even without CENTERTEXT. DrawBar uses the same test, so that text and
  // buttons line up.
  bool centre = box.centered || box.lines.size() == 1;
  for (size_t i = 0; i < box.lines.size(); ++i) {
    std::string_view line = std::string_view(box.lines[i]).substr(0, kMaxLine);
    int row = box.top + 1 + static_cast<int>(i);
    int col = box.first_col;
    // Codes are carried out only in a line that holds a 0 byte. Any other line is written as it
    // stands.
    bool coded = line.find('\0') != std::string_view::npos;
    if (centre) {
      // Centred by the cells the line shows: the colour codes take none.
      int pad = std::max((box.width - VisibleLength(box.lines[i])) / 2, 0);
      screen::WriteAt(col, row, std::string(pad, ' '), attr);
      col += pad;
    }
    if (coded) {
      WriteCodedLine(col, row, line, attr);
    } else {
      screen::WriteAt(col, row, line, attr);
    }
  }
}

void DrawButton(const Layout& box, size_t i, bool selected) {
  const Button& b = box.buttons[i];
  if (b.start >= static_cast<int>(box.bar.size())) return;
  // In colour " Yes   " shows as " Yes ", 5 of its 7 cells, and the shadow goes into the sixth.
  int shown_width = b.width - (M().color_buttons ? 2 : 1);
  std::string_view shown = std::string_view(box.bar).substr(b.start, shown_width);
  int col = box.bar_col + b.start;
  screen::WriteAt(col, box.bar_row, shown, Attr(selected ? M().selected : M().other));
  if (!M().color_buttons) return;
  uint8_t shadow = screen::ComposeAttr(0, M().text.bg);
  int n = static_cast<int>(shown.size());
  // The unselected state writes blanks over the same cells, which wipes the shadow when the
  // highlight moves on.
  screen::WriteAt(col + n, box.bar_row, selected ? "\xDC" : " ", shadow);
  screen::WriteAt(col + 1, box.bar_row + 1, std::string(n - 1, selected ? '\xDF' : ' '), shadow);
}

// Sets bar_row and bar_col, which DrawButton needs, so it must run before RunButtons. All buttons
// are drawn unselected; RunButtons then highlights the first.
void DrawBar(Layout& box) {
  bool centre = box.centered || box.lines.size() == 1;
  box.bar_row = box.top + 1 + static_cast<int>(box.lines.size()) + 1;
  box.bar_col = box.first_col;
  if (centre) box.bar_col += (box.width - static_cast<int>(box.bar.size())) / 2;
  for (size_t i = 0; i < box.buttons.size(); ++i) DrawButton(box, i, false);
}

uint8_t RunButtons(const Layout& box) {
  size_t count = box.buttons.size();
  size_t current = 0;
  for (;;) {
    DrawButton(box, current, true);
    size_t next = current;
    uint8_t c = runtime::WaitKey();
    if (c == 0) {
      // A first byte of 0 announces an extended key, and the next byte is its scan code. It must
      // be read here, or it would be taken for a character on the next turn.
      uint8_t scan = runtime::WaitKey();
      if (scan == platform::scan::kRight) next = (current + 1) % count;
      // Adding count before the subtraction keeps the unsigned value from wrapping: with 3
      // buttons, Left from button 0 gives 2.
      if (scan == platform::scan::kLeft) next = (current + count - 1) % count;
    } else if (c == ' ') {
      next = (current + 1) % count;
    } else if (c == 13) {
      return box.buttons[current].letter;
    } else if (c == kEsc) {
      return kEsc;
    } else {
      uint8_t up = base::UpCaseChar(c);
      for (const Button& b : box.buttons) {
        // A hot letter answers at once, without Enter and without moving the highlight. Labels
        // that share a first letter give the same answer.
        if (b.letter == up) return up;
      }
    }
    if (next == current) continue;
    DrawButton(box, current, false);
    current = next;
  }
}

// A key as the box answers it: an extended key is its scan code + 128.
uint8_t ReadAnswerKey() {
  uint8_t c = runtime::WaitKey();
  if (c == 0) return static_cast<uint8_t>(runtime::WaitKey() + 128);
  return c;
}

bool Accepted(uint8_t key, std::string_view options, int kind) {
  // For kinds 2 to 4 the options are just the kind digit, which must not be read as a list of
  // keys. Otherwise a key counts when it occurs in the options, in either case, so Esc is refused
  // unless listed.
  if (options.empty() || kind >= 2) return true;
  return base::Upper(options).find(static_cast<char>(base::UpCaseChar(key))) != std::string::npos;
}

// Ticks since start, across midnight.
uint32_t TicksSince(uint32_t start) {
  // A day is added before the subtraction so that the unsigned result cannot wrap: from 10 ticks
  // before midnight to 5 after it gives 15. Holds for spans shorter than a day.
  return (platform::TickCount() + kTicksPerDay - start) % kTicksPerDay;
}

uint8_t WaitForKey(const Layout& box, std::string_view options) {
  int notice_col = box.first_col + (box.width - kNoticeWidth) / 2;
  // Written in the text colours; kind 4 gives its cells the frame colours with the blink bit.
  uint8_t notice_attr = box.kind == 4 ? Attr(M().frame_colors) | 0x80 : Attr(M().text);
  if (box.kind >= 2) screen::WriteAt(notice_col, box.bottom, kPressAnyKey, notice_attr);

  // With no clock to watch and no notice to move, a blocking read is enough. Refused keys are
  // dropped and the wait goes on.
  if (!box.timeout && box.kind != 3) {
    for (;;) {
      uint8_t key = ReadAnswerKey();
      if (Accepted(key, options, box.kind)) return key;
    }
  }
  uint32_t start = platform::TickCount();
  // The ticker runs at about 18.2 ticks a second, kept in whole numbers as 182 / 10: 5 seconds
  // give 91 ticks.
  uint32_t deadline = static_cast<uint32_t>(std::max(box.seconds, 0)) * 182 / 10;
  uint32_t last_rewrite = start;
  std::string scrolling(kPressAnyKey);
  for (;;) {
    // Moves the notice one character to the left every third tick or later.
    if (box.kind == 3 && TicksSince(last_rewrite) > 2) {
      screen::WriteAt(notice_col, box.bottom, scrolling, notice_attr);
      std::rotate(scrolling.begin(), scrolling.begin() + 1, scrolling.end());
      last_rewrite = platform::TickCount();
    }
    // The key is tested before the deadline, so one already waiting wins over an expired timeout.
    // A refused key does not restart the clock.
    if (runtime::KeyReady()) {
      uint8_t key = ReadAnswerKey();
      if (Accepted(key, options, box.kind)) return key;
    } else if (box.timeout && TicksSince(start) >= deadline) {
      return 0;
    } else {
      platform::Delay(kPollMs);
    }
  }
}

int KindOf(std::string_view options) {
  // The digit must be the whole option. "12" or "5" is no kind and serves as a list of accepted
  // keys.
  if (options.size() == 1 && options[0] >= '0' && options[0] <= '4') return options[0] - '0';
  return -1;
}

// MessageBox passes false because it saves and hides the cursor itself for the box to come;
// CloseMessage passes true.
void CloseOne(bool restore_cursor) {
  if (M().open_count > 0) {
    screen::PopWindow();
    --M().open_count;
  }
  if (restore_cursor) screen::SetCursorShape(M().cursor_shape);
}

}  // namespace

void StartMessages() {
  if (M().started) return;
  M().started = true;
  M().cursor_shape = CurrentCursorShape();
  M().color_buttons = screen::IsColorDisplay();
}

void internal::ResetMessages() {
  // Also clears started, so the next StartMessages reads the cursor shape and the display type
  // again.
  M() = Settings{};
}

void Reset() {
  internal::ResetMessages();
  internal::ResetProgress();
}

uint8_t MessageBox(std::string_view text_arg, std::string_view options_arg) {
  StartMessages();
  std::string text(text_arg.substr(0, kMaxArgument));
  std::string options(options_arg.substr(0, kMaxArgument));
  // Comes before the test for an empty text, so a call with an empty text still removes the last
  // box left open.
  CloseOne(false);

  Layout box;
  // Both keywords must be out of the text before it is split and measured, or they would count
  // towards the width and be shown.
  TakeCenterText(text, box);
  TakeTimeout(text, box);
  if (text.empty()) return 0;
  box.kind = KindOf(options);
  BuildButtons(options, box);
  SplitLines(text, box);
  Measure(box);

  // Must come before DrawFrame, which changes the say colour; restore pops the colours again.
  screen::PushColors();
  DrawFrame(box);
  int caller_col = screen::WhereX();
  int caller_row = screen::WhereY();
  platform::console::Rect caller_window = platform::console::WindowRect();
  M().cursor_shape = CurrentCursorShape();
  screen::HideCursor();
  // The layout counts from the corner of the screen, so the output window is opened to the full
  // screen while the box is written.
  platform::console::Window(1, 1, platform::kScreenCols, screen::ScreenRows());
  screen::SetSayColor(Attr(M().text));
  WriteLines(box);
  if (!box.buttons.empty()) DrawBar(box);

  // The window goes back first, because the cursor position was read while the caller's window was
  // set.
  auto restore = [&] {
    platform::console::Window(caller_window.x1, caller_window.y1, caller_window.x2,
                              caller_window.y2);
    screen::GotoXY(caller_col, caller_row);
    screen::PopColors();
  };
  if (box.kind == 0 || box.kind == 1) {
    // Kind 0 gives the cursor back at once, while kind 1 returns with it hidden.
    if (box.kind == 0) screen::SetCursorShape(M().cursor_shape);
    restore();
    // The window stays pushed, and the count hands its removal to a later CloseOne.
    ++M().open_count;
    return 0;
  }

  uint8_t answer = box.buttons.empty() ? WaitForKey(box, options) : RunButtons(box);
  answer = base::UpCaseChar(answer);
  screen::SetCursorShape(M().cursor_shape);
  restore();
  // A box that waited removes its own window and never enters open_count.
  screen::PopWindow();
  return answer;
}

void CloseMessage() {
  CloseOne(true);
}

void SetMessageBox(int top_row, uint8_t frame, std::string_view title) {
  if (top_row != 255 && screen::CoordMode() == 1) ++top_row;
  M().top_row = top_row;
  M().frame = frame;
  M().title = std::string(title.substr(0, kMaxTitle));
}

void SetMessageColors(int frame_fg, int frame_bg, int text_fg, int text_bg) {
  M().frame_colors = {frame_fg, frame_bg};
  M().text = {text_fg, text_bg};
}

void SetButtonColors(int selected_fg, int selected_bg, int other_fg, int other_bg) {
  M().selected = {selected_fg, selected_bg};
  M().other = {other_fg, other_bg};
}

int OpenMessageCount() {
  return M().open_count;
}

}  // namespace dialogs
