// The help page, the manual, the condition grades and the machine information screen.
#include "app/help.h"

#include <string>
#include <string_view>

#include "app/catalogue.h"
#include "app/handlers.h"
#include "app/state.h"
#include "base/text.h"
#include "datetime/dates.h"
#include "datetime/times.h"
#include "dialogs/notices.h"
#include "errors/errors.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/system.h"
#include "platform/terminal.h"
#include "runtime/runtime.h"
#include "screen/clock.h"
#include "screen/colors.h"
#include "screen/screen.h"
#include "screen/window.h"
#include "viewer/viewer.h"

namespace app {
namespace {

using namespace screen::colors;
constexpr char kManualFile[] = "FO.DOC";

// ---- F1 ----

const std::string_view kHelpTitle = "[ Folianta II Help ]";

// Nine characters of heading, 67 rule characters and the corner make 77, the same as the bottom
// edge (1 + 75 + 1) and the two text lines. Drawn from column 3, the inner box ends in column 79,
// just inside the page frame in column 80.
const std::string kBasicsTop = "\xDA Basics " + std::string(67, '\xC4') + "\xBF";
const std::string kBasicsBottom = "\xC0" + std::string(75, '\xC4') + "\xD9";
// HelpScreen writes these two by index on rows 4 and 5, so a third line here would not show until
// the rows below are moved too.
constexpr std::string_view kBasicsLines[] = {
    "\xB3 Use the cursor keys to select an action, such as adding a book.  You can  \xB3",
    "\xB3 also press the first letter in the action to select it.                   \xB3",
};

// Twelve lines fill rows 7 to 18. The function-key rule is drawn afterwards on row 19 and would
// overwrite a thirteenth.
constexpr std::string_view kHelpText[] = {
    "    You can select VIEW to browse through your books in a list and press",
    "Enter when you find the one to look at in detail.  In the VIEW list, you can",
    "use the cursor keys to look at other fields or records.",
    "  When you DELETE a book, it is not removed from the database until you",
    "select CLEAN.  Any time before you CLEAN the database, you can \"undelete\" a",
    "book by DELETING it a second time.",
    "  Pressing the Escape key will back you up one level.  It will get you out   ",
    "of a data entry screen or, if you are at the menu, exit the program.",
    "  To get a print out of the books in your collection, use REPORT. The report",
    "can also be sent to a file or to the screen.  Simply select the destination.",
    "If LIMIT has been used to restrict the books shown, this will also affect",
    "the REPORT and the VIEW window.  The report will be in the ORDER specified.",
};

// 27 + 17 + 34 = 78 characters, which from column 2 fill the row exactly between the frame's sides
// in columns 1 and 80.
const std::string kKeysRule =
    std::string(27, '\xCD') + "[ Function Keys ]" + std::string(34, '\xCD');
// Shift+F2 and Shift+F3 have no rows of their own: they stand in the frame's bottom line, each
// centred in its half.
constexpr std::string_view kLoansKey = "[ Shift+F2 - List Books on Loan ]";
constexpr std::string_view kGlanceKey = "[ Shift+F3 - Collection at a Glance ]";

// Five lines take rows 20 to 24; a sixth would land on the frame's bottom line in row 25.
constexpr std::string_view kKeyLines[] = {
    "Shift+F1 - View Folianta II Manual   \xB3    F6 - Add Wants",
    "F2 - Lend or Return Book             \xB3    F7 - Edit Wants",
    "F3 - Condition Definitions           \xB3    F8 - Delete Wants",
    "F4 - Program Configuration           \xB3    F9 - Print Want List",
    "F5 - Display Machine Information     \xB3   F10 - Contacts",
};

// ---- F3 ----

constexpr std::string_view kConditionLines[] = {
    "The condition of a book is graded for both the book and the",
    "dust jacket, if present.  A very good book in a good dust",
    "jacket might be described as VG/G.",
    "     Fine - As new or better.  No flaws whatsoever.",
    "Near Fine - As above but not perfect.  Still no flaws.",
    "Very Good - No major flaws, but shows some wear.",
    "     Good - May have a tear, bumped corners, or spine shift.",
    "     Poor - A reading copy with obvious problems.  This",
    "            describes most used books.",
    "ExLibrary - Any book that is XLib should be clearly noted.",
};

// ---- F5 ----

struct CodeName {
  // An int holds both the 16-bit display type and the video mode, so one lookup serves both
  // tables.
  int code;
  const char* name;
};

// The whole code has to match, not just its high byte: 0x0400 and 0x0401 are different entries,
// and 0x0402, which has no entry, comes out as "UNKNOWN".
constexpr CodeName kAdapters[] = {
    {0x0100, "Standard monochrome"},
    {0x0200, "Hercules monochrome"},
    {0x0201, "HGC-PLUS (monochrome)"},
    {0x0202, "Hercules InColor card (color or mono)"},
    {0x0300, "CGA Standard Color Graphics Adaptor"},
    {0x0400, "EGA w/EGA color monitor"},
    {0x0401, "EGA w/Monochrome monitor"},
    {0x0403, "EGA w/CGA monitor"},
    {0x0500, "VGA w/VGA color monitor"},
    {0x0501, "VGA w/VGA monochrome monitor"},
    {0x0600, "MCGA w/Color monitor"},
    {0x0601, "MCGA w/Monochrome monitor"},
};

// The list has gaps: modes 11 and 12, and those above 16, give "UNKNOWN". The number is stored
// with each name because the position in the table stops matching the mode after 10.
constexpr CodeName kModes[] = {
    {0, "40x25 BW Text on Color Card"},
    {1, "40x25 Color Text"},
    {2, "80x25 BW Text on Color Card"},
    {3, "80x25 Color Text"},
    {4, "320x200 Color Graphics"},
    {5, "320x200 BW Graphics"},
    {6, "640x200 BW Graphics"},
    {7, "80x25 BW Text on Mono Card"},
    {8, "160x200 16 color Graphics"},
    {9, "320x200 16 color Graphics"},
    {10, "640x200 4 color Graphics"},
    {13, "320x200 EGA 16 color Graphics"},
    {14, "640x200 EGA 16 color Graphics"},
    {15, "640x350 EGA 4 shade mono Graphics"},
    {16, "640x350 EGA 4 color Graphics"},
};

// N is deduced from the array, so the tables need no end marker and can grow without a change
// here. The first matching entry wins.
template <size_t N>
std::string NameOf(const CodeName (&table)[N], int code) {
  for (const CodeName& entry : table) {
    if (entry.code == code) return entry.name;
  }
  return "UNKNOWN";
}

constexpr int kInfoCol = 14;
// The box spans rows 4 to 22, so the 17 lines of WriteFacts take rows 5 to 21 and leave no spare
// row. Another fact needs a taller box.
constexpr int kInfoFirstRow = 5;
// The values start after the 20-character labels and end a blank before the frame in column 64.
constexpr size_t kInfoValueWidth = 64 - (kInfoCol + 20) - 1;

// A byte count right-aligned in 6 columns, then " bytes".
std::string Bytes(long n) {
  std::string digits = std::to_string(n);
  // Padding lines up the two memory rows: 65536 gets one blank in front, 655360 gets none. A
  // number of more than six digits is kept whole and runs further right.
  if (digits.size() < 6) digits.insert(0, 6 - digits.size(), ' ');
  return digits + " bytes";
}

// A path too long for the box keeps its end, behind "...".
std::string FitPath(const std::string& path) {
  if (path.size() <= kInfoValueWidth) return path;
  // The value width is 64 - 34 - 1 = 29, so a 40-character path keeps its last 26 characters after
  // the three dots.
  return "..." + path.substr(path.size() - (kInfoValueWidth - 3));
}

// The values are read once, when the lines are built, so the time shown stands still while the
// screen waits for its key. The card type is printed in decimal: 0x0500 appears as 1280, with its
// name on the next line.
void WriteFacts() {
  const runtime::SystemFacts& facts = runtime::Facts();
  uint16_t type = screen::DisplayType();
  int mode = screen::VideoMode();
  const std::string lines[] = {
      "System date.......: " + datetime::LongDate(datetime::Today()),
      "System time.......: " + datetime::TwelveHourTime(datetime::TimeNow()),
      "DOS version.......: " + facts.os_version,
      "Total memory......: " + Bytes(facts.memory_kb * 1024),
      "Available memory..: " + Bytes(platform::AvailableMemoryBytes()),
      "Parallel ports....: " + std::to_string(facts.printers),
      "Serial ports......: " + std::to_string(facts.serial_ports),
      "Floppy drives.....: " + std::to_string(facts.floppy_drives),
      "Video card type...: " + std::to_string(type),
      "Video card........: " + AdapterName(type),
      "Video mode number.: " + std::to_string(mode),
      "Video mode........: " + ModeName(mode),
      std::string("Is color?.........: ") + (screen::IsColorDisplay() ? "Y" : "N"),
      "Number of rows....: " + std::to_string(screen::ScreenRows()),
      "Network found?....: N",
      "Current Drive.....: " + FitPath(platform::CurrentDirectory()),
      "Key Field.........: " + AppState().order_name,
  };
  int row = kInfoFirstRow;
  for (const std::string& line : lines) screen::Say(kInfoCol, row++, line);
}

// Set while the manual shows, so that Shift+F1 inside it does nothing.
bool manual_showing = false;

// The destructor clears the flag outright instead of restoring an earlier value, so a guard may be
// created only after manual_showing has been found false. Copying is deleted because the end of a
// copy would clear the flag while the manual is still up.
class ManualGuard {
 public:
  ManualGuard() { manual_showing = true; }
  ~ManualGuard() { manual_showing = false; }
  ManualGuard(const ManualGuard&) = delete;
  ManualGuard& operator=(const ManualGuard&) = delete;
};

// On a monochrome display the current colours stay in force. Callers push the colours first, so
// that their later pop undoes this change.
void SetRedColours() {
  if (screen::IsColorDisplay()) screen::SetColors(kWhite, kRed, kWhite, kRed);
}

}  // namespace

std::string AdapterName(uint16_t display_type) {
  return NameOf(kAdapters, display_type);
}

std::string ModeName(int video_mode) {
  return NameOf(kModes, video_mode);
}

std::string ManualPath() {
  if (platform::FileExists(kManualFile)) return kManualFile;
  const std::string program = platform::ProgramDirectory();
  // With an empty directory the paths below would be relative to the current directory, which is
  // not where the program is.
  if (program.empty()) return kManualFile;
  // Beside the program (a build tree), then where an installation keeps it: bin/../share/folianta.
  for (const char* place : {"", "../share/folianta/"}) {
    // No separator is added, so the program directory must end with one: "/opt/bin/" gives
    // "/opt/bin/FO.DOC", then "/opt/bin/../share/folianta/FO.DOC".
    std::string path = program + place + kManualFile;
    if (platform::FileExists(path)) return path;
  }
  return kManualFile;
}

// Window and colours are pushed before anything is drawn and popped in reverse order after the
// key. An early return added between them would leave both stacks unbalanced and the clock
// stopped.
void HelpScreen() {
  screen::PushWindow(1, 1, 80, 25);
  screen::PushColors();
  SetRedColours();
  screen::StopClock();
  screen::ExplodeBox(1, 1, 80, 25, screen::kFrameDouble | screen::kBoxExplode, kHelpTitle);
  screen::Say(3, 2, "   To view the full Folianta II manual if it is on disk, press Shift+F1.");
  screen::Say(3, 3, kBasicsTop);
  screen::Say(3, 4, kBasicsLines[0]);
  screen::Say(3, 5, kBasicsLines[1]);
  screen::Say(3, 6, kBasicsBottom);
  int row = 7;
  for (std::string_view line : kHelpText) screen::Say(3, row++, line);
  screen::Say(2, 19, kKeysRule);
  row = 20;
  for (std::string_view line : kKeyLines) screen::Say(3, row++, line);
  // Half the length is taken off the centre column: 33 characters around column 21 run from 5 to
  // 37, and 37 characters around column 61 run from 43 to 79, clear of the corner.
  screen::Say(21 - static_cast<int>(kLoansKey.size()) / 2, 25, kLoansKey);
  screen::Say(61 - static_cast<int>(kGlanceKey.size()) / 2, 25, kGlanceKey);
  PauseKey();
  screen::StartClock();
  screen::PopColors();
  screen::PopWindow();
}

void ShowManual() {
  // This test must come before the guard: a nested call that built one would clear the flag on its
  // way out, while the outer manual is still showing.
  if (manual_showing) return;
  ManualGuard guard;
  CommandScope scope;
  // The viewer leaves its own colours, output window and cursor behind: put the caller's back.
  uint16_t shape = screen::CursorShape();
  // Cursor position and output window are read before the viewer runs. On the way back the window
  // is set before GotoXY, so the position is applied under the same window it was read in.
  int col = screen::WhereX();
  int row = screen::WhereY();
  platform::console::Rect window = platform::console::WindowRect();
  screen::PushWindow(1, 1, 80, 25);
  screen::PushColors();
  bool shown = viewer::ViewFile(ManualPath(), true);
  screen::PopColors();
  screen::PopWindow();
  platform::console::Window(window.x1, window.y1, window.x2, window.y2);
  screen::SetCursorShape(shape);
  screen::GotoXY(col, row);
  // The notice waits until the caller's screen is back, since popping the window would otherwise
  // wipe it out. Both scope objects are still alive here, so Shift+F1 does nothing during the
  // notice either.
  if (!shown) dialogs::Notice(kNoManual);
}

void ConditionScreen() {
  platform::console::Rect window = platform::console::WindowRect();
  screen::PushWindow(5, 5, 80, 25);
  screen::PushColors();
  SetRedColours();
  // Output is opened to the full screen for the box, whatever window the calling form had set;
  // that window is put back at the end.
  platform::console::Window(1, 1, platform::kScreenCols, screen::ScreenRows());
  screen::ExplodeBox(5, 5, 71, 16, screen::kFrameDouble | screen::kBoxShadow, "[ Condition ]");
  int row = 6;
  // Ten lines fill rows 6 to 15, right up to the bottom frame in row 16.
  for (std::string_view line : kConditionLines) screen::Say(8, row++, line);
  // The text is already drawn, so the caller's colours can return before the wait; the cells
  // themselves stay until PopWindow.
  screen::PopColors();
  PauseKey();
  screen::PopWindow();
  platform::console::Window(window.x1, window.y1, window.x2, window.y2);
}

void MachineInfo() {
  int col = screen::WhereX();
  int row = screen::WhereY();
  // The saved area covers every row of the screen, not a fixed 25, and so takes in the box
  // together with its shadow.
  screen::PushWindow(1, 1, 80, static_cast<uint8_t>(screen::ScreenRows()));
  screen::PushColors();
  SetRedColours();
  screen::ExplodeBox(12, 4, 64, 22, screen::kFrameDouble | screen::kBoxShadow,
                     "[ System Information For This Machine ]");
  WriteFacts();
  PauseKey();
  screen::PopColors();
  screen::PopWindow();
  screen::GotoXY(col, row);
}

}  // namespace app
