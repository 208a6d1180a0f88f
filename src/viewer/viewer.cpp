// ViewFile: the screen layout, the key loop and the echo of the typed topic letter.
#include "viewer/viewer.h"

#include <deque>
#include <string>

#include "base/text.h"
#include "errors/errors.h"
#include "platform/console.h"
#include "platform/keys.h"
#include "platform/terminal.h"
#include "runtime/runtime.h"
#include "screen/screen.h"
#include "viewer/lines.h"
#include "viewer/pager.h"

namespace viewer {
namespace {

namespace scan = platform::scan;

// Draws the fixed rows once, then loops: read a key, echo it, let Act move the pager, and redraw
// the whole page from the pager's slots. The pager holds only line offsets; DrawPage asks LineFile
// for the texts each time. Both objects live inside ViewFile, and the pager refers to the
// LineFile, which must therefore be opened first and outlive it. Coordinates count from 1, column
// before row.
constexpr int kFirstPageRow = 4;
constexpr int kTextColumn = 3;
constexpr int kTextWidth = 76;
constexpr int kEchoColumn = 37;
constexpr int kEchoRow = 2;
constexpr uint8_t kEsc = 27;

const std::string kKeysRow = std::string(20, ' ') + "Movement Keys: PgUp PgDn Home End \x1E \x1F" +
                             "   Esc to Exit." + std::string(8, ' ');
// The echo column, 37, is the middle one of the three blanks between ">>" and "<<"; changing this
// text means moving kEchoColumn with it.
constexpr char kTopicRow[] =
    "   To search, enter topic letter >>   << (A, B, C...)                           ";

struct Colors {
  uint8_t text;
  uint8_t header;
};

Colors ViewerColors() {
  bool color = screen::VideoMode() != 7;
  return color ? Colors{0x1F, 0x71} : Colors{0x0F, 0x70};
}

struct Key {
  bool extended = false;
  uint8_t code = 0;
};

Key ReadKey() {
  uint8_t c = runtime::WaitKey();
  if (c == 0) return {true, runtime::WaitKey()};
  return {false, static_cast<uint8_t>(base::UpperAsciiChar(static_cast<char>(c)))};
}

bool IsEsc(Key key) {
  return !key.extended && key.code == kEsc;
}

// Thrown by the poll of a long scan when Esc was pressed: the view is given up.
struct Abandoned {};

// The keys, with those typed while a scan ran kept in their order for the key loop. Like the
// keyboard's own buffer, it holds a few keys and drops those that come when it is full.
class Keys {
 public:
  Key Next() {
    if (ahead_.empty()) return ReadKey();
    Key key = ahead_.front();
    ahead_.pop_front();
    return key;
  }
  // Called during a long scan: takes the keys typed meanwhile; Esc abandons the scan. A
  // terminating signal ends the program from here (the polling throws it).
  void Poll() {
    while (runtime::KeyReady()) {
      Key key = ReadKey();
      if (IsEsc(key)) throw Abandoned{};
      if (ahead_.size() < kAhead) ahead_.push_back(key);
    }
  }

 private:
  static constexpr size_t kAhead = 15;
  std::deque<Key> ahead_;
};

bool IsTopicKey(Key key) {
  if (key.extended) return false;
  return (key.code >= 'A' && key.code <= 'Z') || (key.code >= '0' && key.code <= '9');
}

void ClearScreen(uint8_t attr) {
  for (int row = 1; row <= screen::ScreenRows(); ++row) {
    screen::WriteAt(1, row, std::string(platform::kScreenCols, ' '), attr);
  }
}

void DrawHeader(bool topic_mode, Colors colors) {
  screen::WriteAt(1, 1, kKeysRow, colors.header);
  screen::WriteAt(1, 2,
                  topic_mode ? std::string(kTopicRow) : std::string(platform::kScreenCols, ' '),
                  colors.header);
  screen::WriteAt(1, 3, std::string(platform::kScreenCols, '\xCD'), colors.text);
}

void DrawPage(LineFile& lines, const Pager& pager, Colors colors) {
  int row = kFirstPageRow;
  for (int64_t line : pager.Slots()) {
    std::string text = lines.Text(line);
    // Text gives at most 74 characters, and an empty string for a blank slot. Padding to 76 wipes
    // what the previous page left in columns 3 to 78. The 21 slots fill rows 4 to 24.
    text.resize(kTextWidth, ' ');
    screen::WriteAt(kTextColumn, row++, text, colors.text);
  }
}

void ShowNormalCursor() {
  screen::SetCursorShape(screen::NormalCursorShape());
}

void Act(Key key, bool topic_mode, LineFile& lines, Pager& pager) {
  // A letter without a topic line gives kNoLine, which ShowTopic ignores, so the page stays as it
  // is.
  if (topic_mode && IsTopicKey(key)) return pager.ShowTopic(lines.Topic(key.code));
  if (!key.extended) return;
  switch (key.code) {
    case scan::kHome:
      return pager.Home();
    case scan::kEnd:
      return pager.End();
    case scan::kPgDn:
      return pager.PageDown();
    case scan::kPgUp:
      return pager.PageUp();
    case scan::kDown:
    case scan::kRight:
      return pager.LineDown();
    case scan::kUp:
    case scan::kLeft:
      return pager.LineUp();
    default:
      return;
  }
}

// The keys on the shown page until Esc (or Esc during a move's scan).
void KeyLoop(bool topic_mode, Colors colors, Keys& keys, LineFile& lines, Pager& pager) {
  for (;;) {
    screen::GotoXY(kEchoColumn, kEchoRow);
    Key key = keys.Next();
    char echo = topic_mode && !key.extended ? static_cast<char>(key.code) : ' ';
    screen::WriteAt(kEchoColumn, kEchoRow, std::string(1, echo), colors.header);
    if (IsEsc(key)) return;
    Act(key, topic_mode, lines, pager);
    screen::HideCursor();
    DrawPage(lines, pager, colors);
    ShowNormalCursor();
  }
}

}  // namespace

bool ViewFile(std::string_view file_name, bool topic_mode) {
  if (file_name.empty()) return false;
  const Colors colors = ViewerColors();
  ClearScreen(colors.text);
  screen::WriteAt(20, 1, "Reading file...", colors.text);
  LineFile lines;
  if (lines.Open(std::string(file_name)) != 0) return false;
  Keys keys;
  lines.SetPoll([&keys] { keys.Poll(); });

  Pager pager(lines);
  try {
    pager.Home();
  } catch (const Abandoned&) {
    return false;  // left before the first page showed, as a file that cannot be read
  }
  DrawHeader(topic_mode, colors);
  DrawPage(lines, pager, colors);
  ShowNormalCursor();
  try {
    KeyLoop(topic_mode, colors, keys, lines, pager);
  } catch (const Abandoned&) {
    // Esc during a move leaves the viewer as Esc on the page does.
  }
  platform::console::Window(1, 1, platform::kScreenCols, platform::kScreenRows);
  platform::console::SetTextAttr(0x0F);
  return true;
}

}  // namespace viewer
