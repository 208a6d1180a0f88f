// The want list's handlers: add, edit and delete, and the chooser line.
#include "app/wants.h"

#include "app/catalogue.h"
#include "app/state.h"
#include "base/text.h"
#include "dialogs/chooser.h"
#include "dialogs/notices.h"
#include "forms/forms.h"
#include "schema/buffers.h"
#include "screen/colors.h"
#include "screen/screen.h"
#include "screen/window.h"
#include "table/table.h"

namespace app {
namespace {

constexpr int kWantArea = 2;
constexpr int kBookArea = 1;
constexpr uint8_t kFrame = screen::kFrameDouble | screen::kBoxShadow;
constexpr int kFieldWidth = 50;

// The pop-up's saved screen and colours: white on red, entry fields black on light grey (also
// on a monochrome display).
class WantFrame {
 public:
  // The saved window runs from row top to row 25, so top must not lie below the first row drawn:
  // 10 for the add form alone, 5 where the chooser starts at row 6.
  explicit WantFrame(int top) {
    screen::PushWindow(10, top, 80, 25);
    screen::PushColors();
    screen::SetColors(screen::kWhite, screen::kRed, screen::kBlack, screen::kLightGrey);
  }
  ~WantFrame() {
    screen::PopColors();
    screen::PopWindow();
  }
  WantFrame(const WantFrame&) = delete;
  WantFrame& operator=(const WantFrame&) = delete;
};

// Area 2 current while a handler runs, area 1 again afterwards.
class WantArea {
 public:
  // Being a destructor's work, the return to area 1 also happens on the early returns of the
  // handlers.
  WantArea() { table::Select(kWantArea); }
  ~WantArea() { table::Select(kBookArea); }
  WantArea(const WantArea&) = delete;
  WantArea& operator=(const WantArea&) = delete;
};

// The fields edit the shared record buffer itself, so the caller decides beforehand what they show
// (a cleared record or the chosen one) and afterwards how the buffer is stored, by Append or
// Replace.
void WantForm(std::string_view title) {
  schema::WantRecord& want = schema::Records().want;
  screen::ExplodeBox(10, 10, 72, 15, kFrame, title);
  forms::SayGet(12, 11, " Author: ", want.author, forms::kString, kFieldWidth, 0);
  forms::SayGet(12, 12, "  Title: ", want.title, forms::kString, kFieldWidth, 0);
  forms::PICTURE("@!");
  forms::SayGet(12, 13, "Edition: ", want.edition, forms::kString, kFieldWidth, 0);
  forms::SayGet(12, 14, "   Note: ", want.note, forms::kString, kFieldWidth, 0);
  forms::ReadGets();
}

// Returns 0 when no want was chosen, on which the callers leave without writing. Otherwise they go
// on to use the record buffer as the chosen want. WantLine supplies the text of each line.
int32_t ChooseWant(std::string_view hint) {
  table::GoTop();
  return dialogs::ChooseRecord(10, 6, 70, 19, hint, WantLine);
}

void ShowWant() {
  const schema::WantRecord& want = schema::Records().want;
  screen::ExplodeBox(10, 7, 72, 12, kFrame, "");
  screen::Say(12, 8, " Author: " + want.author.str());
  screen::Say(12, 9, "  Title: " + want.title.str());
  screen::Say(12, 10, "Edition: " + want.edition.str());
  screen::Say(12, 11, "   Note: " + want.note.str());
}

}  // namespace

// ClearRecord empties the buffer before the form shows it, and Append comes after the form because
// it stores what was typed there.
void AddWant() {
  if (AppState().command_active) return;
  CommandScope command;
  WantArea area;
  WantFrame frame(10);
  table::GoBottom();
  table::ClearRecord();
  WantForm("[ Add Want ]");
  table::Append();
}

void EditWant() {
  if (AppState().command_active) return;
  // Selected before the count, so that RecCount looks at the want list and not at the books.
  WantArea area;
  if (table::RecCount() == 0) return DatabaseIsEmpty();
  CommandScope command;
  WantFrame frame(5);
  if (ChooseWant("<Enter> to Select Want to Edit, <Esc> to Quit") == 0) return;
  WantForm("[ Edit Want ]");
  table::Replace();
}

void DeleteWant() {
  if (AppState().command_active) return;
  WantArea area;
  if (table::RecCount() == 0) return DatabaseIsEmpty();
  CommandScope command;
  WantFrame frame(5);
  if (ChooseWant("<Enter> to Select Want to Delete, <Esc> to Quit") == 0) return;
  ShowWant();
  // Any answer other than kYes leaves before the buffer is marked, so the record stays as it was.
  if (dialogs::AskYesNo("Delete this want?") != dialogs::Answer::kYes) return;
  // The mark is set only in the buffer; Replace must write it to the table before Pack, which
  // removes the marked records.
  schema::Records().want.deleted = true;
  table::Replace();
  table::Pack();
}

// Reads whatever want is in the record buffer, so the chooser can call it without arguments. An
// author "Orwell   " and a title "1984  " give "Orwell : 1984".
std::string WantLine() {
  const schema::WantRecord& want = schema::Records().want;
  return base::RTrim(want.author.str()) + " : " + base::RTrim(want.title.str());
}

}  // namespace app
