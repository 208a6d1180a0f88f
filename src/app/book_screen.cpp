// The book screen in its three modes.
#include "app/book_screen.h"

#include <cstring>
#include <iterator>
#include <string_view>

#include "app/book_checks.h"
#include "app/lending.h"
#include "app/state.h"
#include "base/text.h"
#include "datetime/dates.h"
#include "forms/forms.h"
#include "loans/loans.h"
#include "schema/buffers.h"
#include "screen/colors.h"
#include "screen/screen.h"
#include "table/table.h"

namespace app {
namespace {

using namespace screen::colors;
constexpr int kBlinkBlack = kBlink + kBlack;

// The definable labels are taken from the settings when the form is declared.
const char* const kFirstLabel = "\x01";
// FieldLabel and DeclareFields recognise these two by address, not by text. Their contents must
// differ: equal string literals may share one address, and the second label would then be taken
// for the first.
const char* const kSecondLabel = "\x02";

// One entry field of the book form, in table field order.
struct BookField {
  int col;
  int row;
  const char* label;
  forms::Var (*var)(schema::BookRecord&);
  uint8_t type;
  int width;
  const char* picture;
};

// The order is also the entry numbering of BookFormEntry: 19 entries here, then the notes as 20 to
// 25. Row 14 has no room to spare: a first label of 11 characters takes columns 4 to 16 with its
// colon and blank, its entry 17 to 36, and the second label starts at 37.
const BookField kBookFields[] = {
    {4, 3, "AUTHOR: ", [](schema::BookRecord& b) { return forms::Var(b.author); }, forms::kString,
     50, nullptr},
    {4, 4, "EDITOR OR CO-AUTHOR: ", [](schema::BookRecord& b) { return forms::Var(b.coauthor); },
     forms::kString, 37, nullptr},
    {4, 5, "TITLE: ", [](schema::BookRecord& b) { return forms::Var(b.title); }, forms::kString, 50,
     "@!"},
    {4, 6, "SUBJECT: ", [](schema::BookRecord& b) { return forms::Var(b.subject); }, forms::kString,
     50, nullptr},
    {4, 7, "EDITION: ", [](schema::BookRecord& b) { return forms::Var(b.edition); }, forms::kString,
     50, nullptr},
    {4, 8, "PUBLISHER: ", [](schema::BookRecord& b) { return forms::Var(b.publisher); },
     forms::kString, 30, nullptr},
    {46, 8, "YEAR: ", [](schema::BookRecord& b) { return forms::Var(b.year); }, forms::kString, 4,
     "@9"},
    {58, 8, "CITY: ", [](schema::BookRecord& b) { return forms::Var(b.city); }, forms::kString, 15,
     nullptr},
    {4, 9, "SOURCE: ", [](schema::BookRecord& b) { return forms::Var(b.source); }, forms::kString,
     50, nullptr},
    {4, 10, "CONDITION: ", [](schema::BookRecord& b) { return forms::Var(b.condition); },
     forms::kString, 50, nullptr},
    {4, 11, "COST: ", [](schema::BookRecord& b) { return forms::Var(b.cost); }, forms::kReal, 9,
     nullptr},
    {20, 11, "DATE: ", [](schema::BookRecord& b) { return forms::Var(b.buy_date); }, forms::kDate,
     10, nullptr},
    {38, 11, "VALUE: ", [](schema::BookRecord& b) { return forms::Var(b.value); }, forms::kReal, 9,
     nullptr},
    {55, 11, "VALUE DATE: ", [](schema::BookRecord& b) { return forms::Var(b.value_date); },
     forms::kDate, 10, nullptr},
    {4, 12, "REFERENCE: ", [](schema::BookRecord& b) { return forms::Var(b.reference); },
     forms::kString, 50, nullptr},
    {4, 13, "LOCATION: ", [](schema::BookRecord& b) { return forms::Var(b.location); },
     forms::kString, 20, nullptr},
    {38, 13, "LOANED TO: ", [](schema::BookRecord& b) { return forms::Var(b.loaned_to); },
     forms::kString, 20, nullptr},
    {4, 14, kFirstLabel, [](schema::BookRecord& b) { return forms::Var(b.key1); }, forms::kString,
     20, nullptr},
    {37, 14, kSecondLabel, [](schema::BookRecord& b) { return forms::Var(b.key2); }, forms::kString,
     20, nullptr},
};

constexpr int kNoteRow = 17;
constexpr int kNotes = 6;
constexpr int kNoteWidth = 70;
constexpr int kRealDecimals = 2;

std::string FieldLabel(const BookField& field) {
  const Settings& settings = AppState().settings;
  if (field.label == kFirstLabel) return ScreenLabel(settings.label1);
  if (field.label == kSecondLabel) return ScreenLabel(settings.label2);
  return field.label;
}

void DeclareFields(schema::BookRecord& copy) {
  for (const BookField& field : kBookFields) {
    uint8_t option = field.type == forms::kReal ? kRealDecimals : 0;
    forms::SayGet(field.col, field.row, FieldLabel(field), field.var(copy), field.type, field.width,
                  option);
    // PICTURE and SetValidProc name no field, so they must come after the SayGet of the entry they
    // are meant for and before the next one.
    if (field.picture != nullptr) forms::PICTURE(field.picture);
    if (field.label == kFirstLabel && IsbnField()) forms::SetValidProc(IsbnCheckDigitValid);
  }
  for (int i = 0; i < kNotes; ++i) {
    forms::SayGet(4, kNoteRow + i, "", copy.note[i], forms::kString, kNoteWidth, 0);
  }
}

void DrawSeparator() {
  screen::Say(2, 15, "\xCC");
  screen::Say(3, 15, base::Replicate('\xCD', 76));
  screen::Say(79, 15, "\xB9");
  screen::Say(4, 16, "NOTES:");
}

// Compares the raw bytes of the whole record, including the deletion mark and the dates BookScreen
// puts into a new copy. The buffer must still hold the record the copy was made from, so write the
// copy to it after this test.
bool CopyDiffers() {
  const State& st = AppState();
  return std::memcmp(&st.edit_copy, &schema::Records().book, sizeof(schema::BookRecord)) != 0;
}

bool FormFinished() {
  return forms::ExitCode() < 1;
}

bool adding = false;

// Clears the flag on whatever path the block is left. The flag is a plain bool, not a counter: a
// nested scope would clear it while the outer one still runs.
class AddingScope {
 public:
  AddingScope() { adding = true; }
  ~AddingScope() { adding = false; }
  AddingScope(const AddingScope&) = delete;
  AddingScope& operator=(const AddingScope&) = delete;
};

// Runs the form until it is left; a finished form that the duplicate warning sends back (N or
// Esc) runs again with everything typed kept. True when the copy is to be written.
bool FormToWrite(int32_t self, bool edit) {
  schema::BookRecord& copy = AppState().edit_copy;
  for (;;) {
    forms::ReadGets();
    // Tested before the duplicate check, so a cancelled or unchanged form raises no question.
    if (!FormFinished() || !CopyDiffers()) return false;
    if (DuplicateAccepted(copy, edit ? &schema::Records().book : nullptr, self)) return true;
    DeclareFields(copy);
  }
}

void EditBook() {
  if (!FormToWrite(table::RecNo(), true)) return;
  // A copy of the old borrower, taken now because the assignment to the buffer below overwrites it
  // and BorrowerTyped still needs it after the write.
  const std::string before = schema::Records().book.loaned_to.str();
  loans::MarkBorrowerChange(table::RecNo(), before, AppState().edit_copy.loaned_to.view());
  schema::Records().book = AppState().edit_copy;
  table::Replace();
  loans::BorrowerTyped(table::RecNo(), before, schema::Records().book.loaned_to.view());
}

void AddBook() {
  bool write = false;
  {
    // The scope ends before the write, so AddFormRunning is false again by the time Append,
    // BorrowerTyped and OfferWantRemoval run.
    AddingScope scope;
    write = FormToWrite(0, false);
  }
  if (write) {
    // The book has no number yet; the append puts it at the end, so with 12 books the change is
    // marked for record 13.
    loans::MarkBorrowerChange(table::RecCount() + 1, "", AppState().edit_copy.loaned_to.view());
    schema::Records().book = AppState().edit_copy;
    table::Append();
    loans::BorrowerTyped(table::RecNo(), "", schema::Records().book.loaned_to.view());
    OfferWantRemoval(schema::Records().book);
  } else if (table::RecCount() > 0) {
    // In add mode BookScreen cleared the record buffer for the form, so a dropped add has to bring
    // the current book back into it; a move by 0 does that and keeps the position.
    table::SKIP(0);
  } else {
    table::ClearRecord();
  }
}

// Also true past the last record, as at end of file: with 12 books, at record 13.
bool NoCurrentBook() {
  return table::RecCount() == 0 || table::RecNo() > table::RecCount();
}

}  // namespace

bool AddFormRunning() {
  return adding;
}

// The four closing line characters belong to the frame's edge and cover what a longer line left
// there: going from item 1000 to item 9 shortens the text by three characters.
std::string ItemLine(int record, int count) {
  return "[ Item # " + std::to_string(record) + " of " + std::to_string(count) +
         " ]\xCD\xCD\xCD\xCD";
}

std::string ScreenLabel(const std::string& label) {
  return base::Upper(base::Trim(label)) + ": ";
}

BookEntry BookFormEntry(int number) {
  const int fields = static_cast<int>(std::size(kBookFields));
  // Number 7 is YEAR, whose picture @9 makes it digits only with width 4; number 20 is the first
  // note, 70 wide.
  if (number >= 1 && number <= fields) {
    const BookField& field = kBookFields[number - 1];
    const bool digits = field.picture != nullptr && std::string_view(field.picture) == "@9";
    return {field.width, digits};
  }
  if (number > fields && number <= fields + kNotes) return {kNoteWidth, false};
  return {};
}

void BookHeader() {
  State& st = AppState();
  bool colour = screen::IsColorDisplay();
  screen::PushColors();
  if (colour) screen::SetColors(kBlack, kLightGrey, kLightGrey, kBlack);
  // The row is blanked just once, since the clock and the activity mark also stand in it and a
  // later blanking would wipe them.
  if (!st.header_drawn) {
    screen::Say(1, 1, base::Spaces(80));
    st.header_drawn = true;
  }
  screen::Say(kHeaderTitleCol, 1, kHeaderTitle);
  screen::Say(kHeaderDateCol, 1, datetime::Today());
  // The mark blinks black on light grey, which a monochrome display shows in reverse video: it
  // stands out also where blink is not shown.
  if (colour || schema::Records().book.deleted)
    screen::SetColors(kBlinkBlack, kLightGrey, kBlack, kLightGrey);
  screen::Say(kDeletedCol, 1, schema::Records().book.deleted ? "DELETED" : "       ");
  screen::PopColors();
}

void BookScreen(BookMode mode) {
  State& st = AppState();
  BookHeader();
  screen::Say(kItemLineCol, 2, ItemLine(table::RecNo(), table::RecCount()));
  // With no book to edit, edit mode becomes an add. The copy is taken from the buffer as it
  // stands, without today's dates.
  if (mode == BookMode::kEdit && NoCurrentBook()) {
    st.edit_copy = schema::Records().book;
    DeclareFields(st.edit_copy);
    DrawSeparator();
    return AddBook();
  }
  // Cleared before the copy is taken, so the form starts blank. Today's dates then go into the
  // copy alone, and a cancelled add leaves no trace of them in the buffer.
  if (mode == BookMode::kAdd) table::ClearRecord();
  st.edit_copy = schema::Records().book;
  if (mode == BookMode::kAdd) {
    st.edit_copy.buy_date = datetime::Today();
    st.edit_copy.value_date = datetime::Today();
  }
  DeclareFields(st.edit_copy);
  DrawSeparator();
  // Must follow the separator, since it writes on the same row.
  DrawLoanDue();
  switch (mode) {
    case BookMode::kDisplay:
      // The entries were declared just to be shown; dropping them keeps them out of the next form
      // that is read.
      return forms::ClearGets();
    case BookMode::kEdit:
      return EditBook();
    case BookMode::kAdd:
      return AddBook();
  }
}

}  // namespace app
