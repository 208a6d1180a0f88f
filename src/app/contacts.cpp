// The contacts handler (F10), the chooser line and the paste into the book form.
#include "app/contacts.h"

#include "app/book_screen.h"
#include "app/catalogue.h"
#include "app/state.h"
#include "base/text.h"
#include "dialogs/chooser.h"
#include "dialogs/message_box.h"
#include "dialogs/notices.h"
#include "forms/forms.h"
#include "schema/buffers.h"
#include "screen/colors.h"
#include "screen/screen.h"
#include "screen/window.h"
#include "table/table.h"

namespace app {
namespace {

constexpr int kContactArea = 3;
constexpr int kBookArea = 1;
constexpr uint8_t kFrame = screen::kFrameDouble | screen::kBoxShadow;
constexpr int kEscExit = 2;

// Where the paste goes: the book form's field being edited when F10 came from inside it.
struct PasteTarget {
  bool wanted = false;
  int width = 0;
  bool digits_only = false;
};

// F10 pastes only into a text field of a running form; the only form that lets F10 through is
// the book form, so the field's shape is that of the book form's entry with the same number.
PasteTarget FieldBeingEdited() {
  PasteTarget target;
  if (!forms::InForm() || forms::CurrentGetType() != forms::kString) return target;
  const BookEntry entry = BookFormEntry(forms::CurrentGetNumber());
  if (entry.width == 0) return target;
  target.wanted = true;
  target.width = entry.width;
  target.digits_only = entry.digits_only;
  return target;
}

bool Blank(std::string_view text) {
  return base::RTrim(text).empty();
}

void ContactForm() {
  schema::ContactRecord& c = schema::Records().contact;
  screen::ExplodeBox(8, 6, 73, 16, kFrame, "[ Edit Contact ]");
  forms::SayGet(10, 7, " Last Name: ", c.last, forms::kString, 15, 0);
  forms::PICTURE("!XXXXXXXXXXXXXX");
  forms::SayGet(10, 8, "First Name: ", c.first, forms::kString, 15, 0);
  forms::PICTURE("!XXXXXXXXXXXXXX");
  forms::SayGet(10, 9, "   Company: ", c.company, forms::kString, 50, 0);
  forms::SayGet(10, 10, "   Address: ", c.address, forms::kString, 50, 0);
  forms::SayGet(10, 11, "      City: ", c.city, forms::kString, 20, 0);
  forms::PICTURE("!XXXXXXXXXXXXXXXXXXX");
  forms::SayGet(10, 12, "     State: ", c.state, forms::kString, 10, 0);
  forms::PICTURE("@!");
  forms::SayGet(10, 13, "       Zip: ", c.zip, forms::kString, 10, 0);
  forms::PICTURE("@!");
  forms::SayGet(10, 14, "     Phone: ", c.phone, forms::kString, 13, 0);
  forms::SayGet(10, 15, "      Note: ", c.note, forms::kString, 50, 0);
  forms::ReadGets();
}

// Picks, adds or edits one contact; true when its form was finished without Esc.
bool EditContact() {
  table::GoTop();
  const int32_t chosen =
      dialogs::ChooseRecord(10, 6, 70, 19, "<Enter> to Select, <Esc> to Add or Quit", ContactLine);
  screen::PushWindow(8, 5, 80, 25);
  screen::PushColors();
  screen::SetColors(screen::kWhite, screen::kRed, screen::kBlack, screen::kLightGrey);
  dialogs::SetMessageBox(12, kFrame, "");
  bool finished = false;
  if (chosen != 0 || dialogs::AskYesNo("Add new contact?") == dialogs::Answer::kYes) {
    if (chosen == 0) {
      table::GoBottom();
      table::ClearRecord();
    }
    ContactForm();
    finished = forms::ExitCode() != kEscExit;
    if (chosen == 0) {
      table::Append();
    } else {
      table::Replace();
    }
  }
  screen::PopColors();
  screen::PopWindow();
  return finished;
}

}  // namespace

void Contacts() {
  if (AppState().command_active) return;
  const PasteTarget target = FieldBeingEdited();
  table::Select(kContactArea);
  if (table::RecCount() == 0) {
    DatabaseIsEmpty();
    return table::Select(kBookArea);
  }
  bool paste = false;
  std::string text;
  {
    CommandScope command;
    paste = EditContact() && target.wanted;
    if (paste) text = PasteText(target.width);
  }
  table::Select(kBookArea);
  if (!paste) return;
  if (target.digits_only) return screen::Beep();
  forms::CurrentGetText() = text;
}

std::string ContactLine() {
  const schema::ContactRecord& c = schema::Records().contact;
  const std::string last = base::RTrim(c.last.str());
  std::string line = last;
  if (!last.empty() && !Blank(c.first.view())) line += ", ";
  line = base::RTrim(line + c.first.str());
  if (!line.empty() && !Blank(c.company.view())) line += " : ";
  return line + base::RTrim(c.company.str());
}

std::string PasteText(int width) {
  const schema::ContactRecord& c = schema::Records().contact;
  std::string text = base::RTrim(c.first.str()) + " " + base::RTrim(c.last.str());
  if (!Blank(text) && !Blank(c.company.view())) text += ", ";
  text += base::RTrim(c.company.str());
  if (static_cast<int>(text.size()) > width) text.resize(width);
  return text;
}

}  // namespace app
