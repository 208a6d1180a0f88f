// Order, Find, Limit and Search.
#include "app/find.h"

#include <string>

#include "app/book_screen.h"
#include "app/catalogue.h"
#include "app/state.h"
#include "base/text.h"
#include "datetime/dates.h"
#include "dialogs/message_box.h"
#include "dialogs/notices.h"
#include "forms/forms.h"
#include "index/index.h"
#include "schema/buffers.h"
#include "screen/colors.h"
#include "screen/screen.h"
#include "screen/window.h"
#include "table/table.h"

namespace app {
namespace {

using namespace screen::colors;
constexpr uint8_t kTrim = 1;

// Ties the answer to the order question to an index number and a name. The name is what AppState
// keeps, and CurrentOrder looks the entry up by it again.
struct Order {
  uint8_t answer;  // the order question's hot letter
  int number;
  const char* name;
  std::string (*field)(const schema::BookRecord&);  // the field Limit looks in
};

constexpr Order kOrders[] = {
    {'A', 1, "Author", [](const schema::BookRecord& b) { return b.author.str(); }},
    {'S', 2, "Subject", [](const schema::BookRecord& b) { return b.subject.str(); }},
    {'T', 3, "Title", [](const schema::BookRecord& b) { return b.title.str(); }},
    {'D', 4, "Date", [](const schema::BookRecord& b) { return b.buy_date.str(); }},
    {'L', 5, "Loaned To", [](const schema::BookRecord& b) { return b.loaned_to.str(); }},
};

// The current order, nullptr for an unknown order name.
const Order* CurrentOrder() {
  for (const Order& order : kOrders) {
    if (AppState().order_name == order.name) return &order;
  }
  return nullptr;
}

// Under the date order, Find and Limit offer today's date as the default and prompt with a date
// field instead of text.
bool DateOrder() {
  return AppState().order_name == "Date";
}

// The one-field prompt window of Find, Limit and Search. True when an input is present: the form
// was not cancelled and the text is not empty.
bool Prompt(std::string_view title, forms::Var input, bool date_field, bool clear_on_first_key) {
  // Colours are saved before the window and restored after it, so the two pops below must stay in
  // reverse order.
  screen::PushColors();
  screen::PushWindow(10, 10, 70, 15);
  if (screen::IsColorDisplay()) screen::SetColors(kWhite, kRed, kBlack, kLightGrey);
  screen::ExplodeBox(13, 11, 67, 13, screen::kFrameDouble | screen::kBoxShadow, title);
  if (date_field) {
    forms::SayGet(17, 12, "", input, forms::kDate, 10, kTrim);
  } else {
    forms::SayGet(15, 12, "", input, forms::kString, 50, kTrim);
    forms::PICTURE("@!");
    if (clear_on_first_key) forms::SetClearOnFirstKey();
  }
  forms::ReadGets();
  screen::PopWindow();
  screen::PopColors();
  // The exit code must be below 1 as well as the text non-empty, so leaving the form early counts
  // as no input even when something was typed.
  return forms::ExitCode() < 1 && !input.GetText().empty();
}

using dialogs::Notice;

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

}  // namespace

void ReturnToRecord(int32_t record) {
  if (record < 1 || record > table::RecCount()) return;
  table::GO(record);
}

void LiftLimitWhenNothingShows() {
  int32_t count = table::RecCount();
  // A record number past the count is the end-of-file position: with 12 books, 13 means that no
  // book is current.
  if (count == 0 || table::RecNo() <= count) return;
  Notice("No books match the filter value.");
  // The filter has to go before GoTop, which would otherwise look for a passing book again and
  // find none.
  table::Set_Filter_To(nullptr);
  table::GoTop();
}

void ChangeOrder() {
  uint8_t answer = dialogs::AskChoice("Put books in order by?",
                                      "Author Title Subject Date\xFF"
                                      "Bought Loaned\xFF"
                                      "To");
  // Lifted before the answer is examined, so an answer that matches no entry still ends the limit
  // while the order stays as it was.
  table::Set_Filter_To(nullptr);
  for (const Order& order : kOrders) {
    if (answer != order.answer) continue;
    indexes::SET_ORDER_TO(order.number);
    AppState().order_name = order.name;
    return;
  }
}

void FindBook() {
  if (table::RecCount() == 0) return DatabaseIsEmpty();
  State& st = AppState();
  bool date = DateOrder();
  st.find_text = date ? datetime::Today() : "";
  if (!Prompt("[ Enter " + st.order_name + " to find. ]", st.find_text, date, false)) return;
  // The keys are upper-cased by the key makers' rule (under German settings "\xE1" is "SS").
  st.find_text = base::Upper(st.find_text);
  // Taken before FIND moves the table, so that a miss can bring the user back to the book they
  // were on.
  int32_t remembered = table::RecNo();
  indexes::FIND(st.find_text);
  if (indexes::Found()) return;
  Notice(Quoted(st.find_text) + " not found.");
  ReturnToRecord(remembered);
}

void LimitBooks() {
  if (table::RecCount() == 0) return DatabaseIsEmpty();
  State& st = AppState();
  bool date = DateOrder();
  std::string title = st.order_name == "Loaned To"
                          ? "[ Enter \"Loaned To\" filter value. ]"
                          : "[ Enter " + st.order_name + " filter value. ]";
  st.limit_input = date ? datetime::Today() : "";
  // Leaving the prompt, or entering nothing, removes a limit already in force.
  if (!Prompt(title, st.limit_input, date, false)) return table::Set_Filter_To(nullptr);
  // FilterMatch reads this value for the records it tests, so it must be set before the filter is
  // installed and GoTop runs.
  st.filter_value = base::Upper(st.limit_input.str());
  dialogs::ShowWorking("Locating first record which matches filter...");
  table::Set_Filter_To(FilterMatch);
  table::GoTop();
  dialogs::CloseMessage();
  if (!table::dEOF()) return;
  Notice("No books match the filter value.");
  table::Set_Filter_To(nullptr);
  table::GoTop();
}

bool FilterMatch() {
  return LimitShows(schema::Records().book);
}

// Both sides are in upper case and the text may stand anywhere in the field: "ART" lets
// "Cartography" through. The field follows the current order name, and an unknown name shows no
// book.
bool LimitShows(const schema::BookRecord& book) {
  const Order* order = CurrentOrder();
  if (order == nullptr) return false;
  std::string field = base::Upper(order->field(book));
  return field.find(AppState().filter_value) != std::string::npos;
}

// The filter is read from the selected area, so area 1 is selected for the check and the caller's
// area put back. A limit is recognised by FilterMatch being the installed function.
bool LimitInForce() {
  const int area = table::CurrentArea();
  table::Select(1);
  const bool in_force = table::GetFilter() == FilterMatch;
  table::Select(area);
  return in_force;
}

void SearchBooks() {
  if (table::RecCount() == 0) return DatabaseIsEmpty();
  State& st = AppState();
  st.find_text.clear();
  if (!Prompt("[ Enter text to find. All fields will be searched. ]", st.find_text, false, true)) {
    return;
  }
  table::SetSearchProc(SearchFound);
  // Zero means that no match has been shown yet. Without the reset, a match from an earlier search
  // would pass for one of this search.
  st.last_match = 0;
  uint8_t field = 0;
  table::Search(st.find_text, field, true);
  // Field 0 means the search ended without an accepted match. If the user went on past records 4
  // and 9 and nothing followed, last_match is 9, so the notice says "again" and book 9 becomes
  // current.
  if (field == 0 && st.last_match != 0) {
    Notice(Quoted(st.find_text) + " not found again.");
    ReturnToRecord(st.last_match);
  } else if (field == 0) {
    Notice(Quoted(st.find_text) + " not found.");
  }
  // Removed at the end so that SearchFound is not called for a later search that did not ask for
  // it.
  table::SetSearchProc(nullptr);
}

// Called by the table search at a match. Any answer but Yes accepts the record and so ends the
// search there.
void SearchFound() {
  BookScreen(BookMode::kDisplay);
  if (dialogs::AskYesNo("Continue searching?") != dialogs::Answer::kYes) {
    table::SetSearchAccept(true);
  }
  // Noted whatever the answer, since SearchBooks needs the last book shown once the search runs
  // out.
  AppState().last_match = table::RecNo();
}

}  // namespace app
