// Start-up, the main menu loop and shutdown.
#include "app/catalogue.h"

#include <string>

#include "app/book_screen.h"
#include "app/find.h"
#include "app/handlers.h"
#include "app/state.h"
#include "browse/browse.h"
#include "datetime/dates.h"
#include "dialogs/message_box.h"
#include "dialogs/notices.h"
#include "dialogs/progress.h"
#include "errors/errors.h"
#include "forms/forms.h"
#include "index/index.h"
#include "loans/loans.h"
#include "output/output.h"
#include "platform/console.h"
#include "platform/terminal.h"
#include "runtime/interface.h"
#include "runtime/runtime.h"
#include "schema/buffers.h"
#include "schema/tables.h"
#include "screen/clock.h"
#include "screen/colors.h"
#include "screen/engine_hooks.h"
#include "screen/menu.h"
#include "screen/screen.h"
#include "screen/window.h"
#include "table/table.h"

namespace app {
namespace {

using namespace screen::colors;

// The warning beep: two tones of 1000 Hz, 25 ms each.
constexpr int kBeepHz = 1000;
constexpr int kBeepTones = 2;
constexpr int kBeepMs = 25;
// Message boxes from row 12 in a shadowed double frame; the progress scale from (10, 12) to
// (70, 14) in a single frame, untitled, with its ruler.
constexpr int kMessageTopRow = 12;
constexpr uint8_t kMessageFrame = screen::kFrameDouble | screen::kBoxShadow;
constexpr int kScaleLeft = 10;
constexpr int kScaleTop = 12;
constexpr int kScaleRight = 70;
constexpr int kScaleBottom = 14;
constexpr std::string_view kScaleWithRuler = " WITHSCALE";
// The table browser's window: a single frame that explodes, with a shadow.
constexpr uint8_t kBrowseFrame = screen::kFrameSingle | screen::kBoxExplode | screen::kBoxShadow;

// The main background colour for the background colour setting.
int BackgroundColour(const std::string& setting) {
  if (setting == "2") return kRed;
  if (setting == "3") return kGreen;
  if (setting == "4") return kBlack;
  if (setting == "5") return kMagenta;
  if (setting == "6") return kBrown;
  if (setting == "7") return kLightGrey;
  return kBlue;
}

// Needs the settings read first, for the background. A monochrome display keeps the colours it
// has.
void SetCatalogueColours() {
  if (!screen::IsColorDisplay()) return;
  int background = BackgroundColour(AppState().settings.background);
  screen::SetColors(kWhite, background, kBlack, kLightGrey);
  screen::SetActiveGetColor(kBlack, kLightGrey);
  screen::SetClockColor(kBlack, kLightGrey);
  dialogs::SetMessageColors(kWhite, kRed, kWhite, kRed);
  dialogs::SetScaleColors(kLightGrey, kRed, kBlack, kRed);
}

// D, F and L read the current state, so their texts change with the book shown and the order in
// force. An unknown letter gives an empty text, which MenuDescription leaves undrawn.
std::string Description(uint8_t letter) {
  switch (letter) {
    case 'A':
      return "Add new book to file";
    case 'B':
      return "Display last book in file";
    case 'C':
      return "Permanently remove books marked for deletion";
    case 'D':
      return schema::Records().book.deleted ? "Un-delete current book"
                                            : "Mark current book for future deletion";
    case 'E':
      return "Edit currently displayed book";
    case 'F':
      return "Find book by " + AppState().order_name;
    case 'L':
      return "Show only books of a specific " + AppState().order_name;
    case 'N':
      return "Display next book";
    case 'O':
      return "Change order in which books are displayed";
    case 'P':
      return "Display previous book";
    case 'Q':
      return "Quit to DOS";
    case 'R':
      return "Send report to screen, printer, or file";
    case 'S':
      return "Locate text in any field of any book";
    case 'T':
      return "Display first book in file";
    case 'V':
      return "Browse books in table format";
    default:
      return {};
  }
}

// Holds a CommandScope just as long as the command runs. Dispatch calls the moves, the deletion
// mark and the book form without one.
void RunCommand(void (*command)()) {
  CommandScope scope;
  command();
}

void NextBook() {
  if (table::RecCount() == 0) return DatabaseIsEmpty();
  table::SKIP(1);
  // A step past the last book ends at end of file, where there is no book to show, so the last one
  // is made current again. A table with a single book gives no beep.
  if (!table::dEOF()) return;
  if (table::RecCount() > 1) screen::Beep();
  table::GoBottom();
}

void PrevBook() {
  if (table::RecCount() == 0) return DatabaseIsEmpty();
  table::SKIP(-1);
  if (table::dBOF() && table::RecCount() > 1) screen::Beep();
}

// Sets or lifts the mark alone; the record stays in the table until CleanBooks packs it.
void ToggleDeletion() {
  if (table::RecCount() == 0) return DatabaseIsEmpty();
  if (table::Deleted()) {
    table::RecallRec();
  } else {
    table::DeleteRec();
  }
}

// Q is not here because MainLoop deals with it first. Unknown letters do nothing, and the loop
// shows the book again.
void Dispatch(uint8_t letter) {
  switch (letter) {
    case 'A':
      return BookScreen(BookMode::kAdd);
    case 'B':
      return table::GoBottom();
    case 'C':
      return RunCommand(CleanBooks);
    case 'D':
      return ToggleDeletion();
    case 'E':
      return BookScreen(BookMode::kEdit);
    case 'F':
      return RunCommand(FindBook);
    case 'L':
      return RunCommand(LimitBooks);
    case 'N':
      return NextBook();
    case 'O':
      return RunCommand(ChangeOrder);
    case 'P':
      return PrevBook();
    case 'R':
      return RunCommand(BookReport);
    case 'S':
      return RunCommand(SearchBooks);
    case 'T':
      return table::GoTop();
    case 'V':
      return RunCommand(ViewBooks);
    default:
      return;
  }
}

bool QuitConfirmed() {
  CommandScope scope;
  // Any answer but No quits, whereas CleanBooks goes on only after Yes.
  return dialogs::AskYesNo("Are you sure you want to quit?") != dialogs::Answer::kNo;
}

}  // namespace

// A paging key wins over the highlighted letter: PgUp (18) with A highlighted gives P, and no book
// is added.
uint8_t CommandLetter(uint8_t chosen_letter, uint8_t last_key) {
  switch (last_key) {
    case 1:
      return 'T';
    case 5:
    case 18:
      return 'P';
    case 24:
    case 3:
      return 'N';
    case 26:
      return 'B';
    default:
      return chosen_letter;
  }
}

namespace {

// The notices of the catalogue's start-up, drawn on the console: "Indexing database..." in the
// message box on a cleared screen, and each "Creating FO.DBF..." line.
void ShowWorkingNotice(std::string_view text) {
  platform::console::ClrScr();
  dialogs::ShowWorking(text);
  platform::Flush();
}

void WriteStartLine(std::string_view text) {
  platform::console::WriteLn(std::string(text));
  platform::Flush();
}

}  // namespace

// The table is held by reference, so the assignments change the runtime's own hooks. This has to
// run before schema::OpenCatalogue, whose start-up notices go through them.
void InstallInterface() {
  screen::InstallEngineHooks();
  runtime::InterfaceHooks& hooks = runtime::Interface();
  hooks.ShowWorking = ShowWorkingNotice;
  hooks.CloseWorking = dialogs::CloseMessage;
  hooks.WriteLine = WriteStartLine;
}

// Runs once, before Startup, which already uses the screen, forms and dialogs. The clock is just
// prepared here; StartClock near the end of Startup sets it going.
void StartServices() {
  runtime::Start();
  output::Start();
  table::Start();
  indexes::Start();
  screen::Start();
  InstallInterface();
  forms::Start();
  screen::InitClock();
  dialogs::StartMessages();
}

void Startup() {
  State& st = AppState();
  platform::console::ClrScr();
  screen::SetCoordMode(0);
  screen::SetBeep(kBeepHz, kBeepTones, kBeepMs);
  screen::HideCursor();
  // Ctrl+Break cannot stop the program: the terminal runs without signal keys.
  forms::EnableEscape();
  for (const HotKeyEntry& entry : kHotKeys) screen::SetHotKey(entry.scan_code, entry.handler);
  screen::SetClockFormat("HH:MM AMPM");
  screen::SetClockPos(2, 1);
  table::ActivityAt(1, 1);
  // Gives dates a four-digit year, ten characters in all, the width of the form's date entries.
  datetime::SetCenturyOn();
  st.header_drawn = false;
  st.find_text.clear();
  st.filter_value.clear();
  // Comes before SetCatalogueColours, which reads the background setting, and before the first
  // book form, which reads the labels.
  ReadSettings();
  dialogs::SetScale(kScaleLeft, kScaleTop, kScaleRight, kScaleBottom, screen::kFrameSingle,
                    kScaleWithRuler);
  browse::BrowseWindow(4, 3, 77, 21, kBrowseFrame, "Press <ESC> or <Enter> to Exit");
  SetCatalogueColours();
  dialogs::SetMessageBox(kMessageTopRow, kMessageFrame, "");
  // The message box is set up by now, because opening the tables may show notices in it.
  schema::OpenCatalogue();
  loans::StartUp();
  st.order_name = "Author";
  // Wipes what the opening of the tables wrote. The activity mark and the clock come after it, or
  // they would be wiped too.
  platform::console::ClrScr();
  table::ShowActivity();
  screen::StartClock();
  // A screen attribute holds the text colour in the low four bits and the background above them,
  // hence the factor 16: black 0 on light grey 7 makes 112.
  screen::ShadeAt(1, 1, 1, kBlack + 16 * kLightGrey);
}

void MainLoop() {
  State& st = AppState();
  std::string hot_keys;
  for (const HotKeyEntry& entry : kHotKeys) hot_keys += static_cast<char>(entry.scan_code);
  for (;;) {
    st.command_active = false;
    // Done before the book is drawn, since a limit that no book meets any more leaves none to
    // show.
    LiftLimitWhenNothingShows();
    BookScreen(BookMode::kDisplay);
    screen::SetMenuProc(MenuDescription);
    screen::SetMenuHotKeys(hot_keys, MenuHotKey);
    screen::Say(1, 24, kMenuText);
    screen::MenuSelect(1, 24, 80, 24, kBlack, kLightGrey);
    uint8_t letter = CommandLetter(screen::ChosenLetter(), screen::LastKey());
    // Item 0 leads to the quit question too, whatever the letter. A refusal starts the loop again
    // and redraws the book.
    if (letter == 'Q' || screen::ChosenItem() == 0) {
      if (QuitConfirmed()) return;
      continue;
    }
    Dispatch(letter);
  }
}

void Shutdown() {
  // Stopped first, or the clock could draw on the cleared screen. The colours are set before the
  // clear so that the screen is cleared in them.
  screen::StopClock();
  if (screen::IsColorDisplay()) screen::SetColors(kLightGrey, kBlack, kBlack, kLightGrey);
  platform::console::ClrScr();
  std::string banner;
  for (std::string_view line : kBannerLines) banner.append(line).append("\n");
  platform::WriteAfterClose(banner);
}

void RunCatalogue() {
  StartServices();
  Startup();
  // Drawn once, after the last clear in Startup. BookScreen fills the inside and joins its
  // separator to the sides at columns 2 and 79.
  screen::ExplodeBox(2, 2, 79, 23, screen::kFrameDouble, "");
  MainLoop();
  Shutdown();
}

void MenuDescription() {
  screen::PushColors();
  screen::SetColors(kBlack, kLightGrey, kLightGrey, kBlack);
  // Without this a short description would leave the end of a longer one standing.
  screen::ClearEol(1, 25);
  std::string description = Description(screen::ChosenLetter());
  if (!description.empty()) screen::Say(2, 25, description);
  screen::Say(70, 25, "F1 = Help");
  screen::PopColors();
}

// Runs the handler of the first entry with that scan code; a key that is not in the table does
// nothing.
void MenuHotKey() {
  for (const HotKeyEntry& entry : kHotKeys) {
    if (entry.scan_code == screen::LastKey()) return entry.handler();
  }
}

void DatabaseIsEmpty() {
  dialogs::Notice("Database is empty.");
}

void PauseKey() {
  screen::GotoXY(80, 25);
  // An extended key arrives as 0 followed by its scan code, F1 as 0 and 59. The second read takes
  // the code, which the next reader would otherwise get as a key of its own.
  if (runtime::WaitKey() == 0) runtime::WaitKey();
}

void CleanBooks() {
  if (table::RecCount() == 0) return DatabaseIsEmpty();
  if (dialogs::AskYesNo("Remove all records marked as deleted?") != dialogs::Answer::kYes) return;
  constexpr std::string_view kRemoving = "Removing deleted records.";
  dialogs::ShowWorking(kRemoving);
  // The loans learn their books' numbers after the pack before it starts, and follow them after.
  const int32_t before = table::RecCount();
  const bool planned = loans::PlanClean();
  // The scale, which the pack's reads advance, covers the message: it carries its words.
  const std::string title = dialogs::ScaleTitle();
  dialogs::SetScaleTitle(" " + std::string(kRemoving) + " ");
  dialogs::ProgressStart();
  platform::Flush();
  table::Pack();
  dialogs::ProgressStop();
  // The record count tells whether the pack removed anything: if it falls from 100 to 97 the plan
  // is carried out, if it is still 100 the plan is dropped. Without a plan neither is called.
  if (planned && table::RecCount() < before) loans::FinishClean();
  if (planned && table::RecCount() == before) loans::DropClean();
  dialogs::SetScaleTitle(title);
  dialogs::CloseMessage();
  // The pack leaves record 1 current, in file order; the controlling order is put on it again.
  if (table::RecCount() > 0) table::GO(1);
}

}  // namespace app
