// F2 and Shift+F2: the lend box, the return question, the loans list, the due date on the book
// screen and the loans report.
#include "app/lending.h"

#include <vector>

#include "app/book_screen.h"
#include "app/catalogue.h"
#include "app/contacts.h"
#include "app/handlers.h"
#include "app/reports.h"
#include "app/state.h"
#include "base/text.h"
#include "datetime/dates.h"
#include "dialogs/chooser.h"
#include "dialogs/message_box.h"
#include "dialogs/notices.h"
#include "forms/forms.h"
#include "index/index.h"
#include "loans/loans.h"
#include "platform/keys.h"
#include "schema/buffers.h"
#include "schema/keys.h"
#include "schema/tables.h"
#include "screen/colors.h"
#include "screen/screen.h"
#include "screen/window.h"
#include "table/table.h"

namespace app {
namespace {

using namespace screen::colors;
constexpr uint8_t kFrame = screen::kFrameDouble | screen::kBoxShadow;
constexpr uint8_t kTab = 9, kEnter = 13;
constexpr uint8_t kPrintKey = platform::scan::kF9;
constexpr int kListLeft = 8, kListTop = 6, kListRight = 76, kListBottom = 19;
constexpr int kListWidth = kListRight - kListLeft;
constexpr uint8_t kOverdueAttr = kYellow + 16 * kRed;
// The book form's LOANED TO entry: its number in the form and where its text stands.
constexpr int kLoanedToGet = 17;
constexpr int kLoanedToCol = 49, kLoanedToRow = 13;
constexpr int kSeparatorRow = 15, kSeparatorEnd = 77;
constexpr size_t kQuestionWidth = 76;
// The orders of the loans table (schema/index_files.h).
constexpr int kByBook = 1, kByDue = 2, kByLent = 3;

// ---- The lend box ----

struct LendForm {
  std::string borrower = std::string(20, ' ');
  std::string lent, due;
  std::string note = std::string(50, ' ');
  int32_t contact = 0;
};
LendForm* lend_form = nullptr;  // while the box is open, for F10 in Borrower

// A contact's name as a borrower: "FIRST LAST", or the company when it has no name.
std::string ContactName() {
  const schema::ContactRecord& c = schema::Records().contact;
  std::string name = base::Trim(base::RTrim(c.first.view()) + " " + base::RTrim(c.last.view()));
  if (name.empty()) name = base::RTrim(c.company.view());
  if (name.size() > 20) name.resize(20);
  return name;
}

// F10 in the Borrower field: a contact chosen in the chooser gives its name.
void BorrowerFromContacts() {
  if (lend_form == nullptr || forms::CurrentGetNumber() != 1) return;
  table::Select(schema::kContactArea);
  if (table::RecCount() > 0) {
    table::GoTop();
    const int32_t chosen =
        dialogs::ChooseRecord(10, 6, 70, 19, "<Enter> to Select, <Esc> to Quit", ContactLine);
    if (chosen != 0) {
      forms::CurrentGetText() = ContactName();
      lend_form->contact = chosen;
    }
  }
  table::Select(schema::kBookArea);
}

// Runs the box; true when it was finished with a borrower.
bool AskLoan(LendForm& form) {
  screen::PushWindow(10, 10, 80, 25);
  screen::PushColors();
  screen::SetColors(kWhite, kRed, kBlack, kLightGrey);
  screen::ExplodeBox(10, 10, 74, 15, kFrame, "[ Lend Book ]");
  forms::SayGet(12, 11, " Borrower: ", form.borrower, forms::kString, 20, 0);
  forms::SayGet(12, 12, "Date lent: ", form.lent, forms::kDate, 10, 0);
  forms::SayGet(12, 13, "      Due: ", form.due, forms::kDate, 10, 0);
  forms::SayGet(12, 14, "     Note: ", form.note, forms::kString, 50, 0);
  const screen::HotKeyProc f10 = screen::HotKey(platform::scan::kF10);
  screen::SetHotKey(platform::scan::kF10, BorrowerFromContacts);
  lend_form = &form;
  forms::ReadGets();
  lend_form = nullptr;
  screen::SetHotKey(platform::scan::kF10, f10);
  const bool finished = forms::ExitCode() < 1;
  screen::PopColors();
  screen::PopWindow();
  return finished && !base::RTrim(form.borrower).empty();
}

void LendCurrentBook() {
  LendForm form;
  form.lent = datetime::Today();
  form.due = datetime::DateOfDay(datetime::DayNumber(form.lent) + AppState().settings.loan_days);
  if (!AskLoan(form)) return;
  auto date = [](const std::string& text) {
    return datetime::IsEmptyDate(text) ? std::string() : text;
  };
  loans::Lend({form.borrower, form.contact, date(form.lent), date(form.due), form.note});
}

void AskReturn() {
  const schema::BookRecord& book = schema::Records().book;
  std::string lent, due;
  if (loans::OpenLoanOf(table::RecNo()) != 0) {
    const loans::Entry loan = loans::EntryOfCurrentLoan();
    lent = loan.lent;
    due = loan.due;
  }
  const std::string question =
      ReturnQuestion(base::RTrim(book.title.view()), base::RTrim(book.loaned_to.view()), lent, due);
  const uint8_t answer = dialogs::MessageBox(question, "YN\x1b");
  if (base::UpCaseChar(answer) == 'Y') loans::Return();
}

// Inside the book form the edit copy and the LOANED TO entry take what F2 wrote; from the menu
// the book screen is drawn again (the menu goes on waiting).
void ShowLoanedTo() {
  if (!forms::InForm()) return BookScreen(BookMode::kDisplay);
  const base::PString<20>& loaned = schema::Records().book.loaned_to;
  AppState().edit_copy.loaned_to = loaned;
  std::string text = loaned.str();
  text.resize(20, ' ');
  if (forms::CurrentGetNumber() == kLoanedToGet) {
    forms::CurrentGetText() = text;
  } else {
    screen::WriteAt(kLoanedToCol, kLoanedToRow, text, screen::GetColor());
  }
}

// ---- The list ----

bool history_view = false;

bool LoanOut() {
  return datetime::IsEmptyDate(schema::Records().loan.returned.view());
}

std::string LoanLine() {
  return loans::ListLine(loans::EntryOfCurrentLoan(), history_view, kListWidth);
}

bool InOutList() {
  return !table::dEOF() && LoanOut();
}

void LastOut() {
  indexes::ExactMatchOff();
  indexes::SoftSeek(schema::kDueKeyReturned);
  if (table::dEOF()) {
    table::GoBottom();
  } else {
    table::SKIP(-1);
  }
}

uint8_t LineAttr() {
  const schema::LoanRecord& loan = schema::Records().loan;
  return LoanOut() && loans::DaysOverdue(loan.due.view(), loan.returned.view()) > 0 ? kOverdueAttr
                                                                                    : 0;
}

bool StartsWith(const std::string& text, const std::string& start) {
  return base::Upper(text).compare(0, start.size(), start) == 0;
}

// The first line of the view whose author or borrower starts with the text; the last one when
// none does, as a search past every key leaves a list at its end.
void SeekLine(const std::string& text) {
  table::GoTop();
  for (; !table::dEOF() && (!history_view ? LoanOut() : true); table::SKIP(1)) {
    const loans::Entry e = loans::EntryOfCurrentLoan();
    if (StartsWith(e.book_text, text) || StartsWith(e.borrower, text)) return;
  }
  if (history_view) {
    table::GoBottom();
  } else {
    LastOut();
  }
}

bool AnyOut() {
  indexes::SET_ORDER_TO(kByDue);
  table::GoTop();
  return InOutList();
}

void PrintView(bool history) {
  const std::string destination = WantDialog();
  if (!destination.empty()) WriteLoanReport(destination, history);
}

// Runs the list until Enter or Esc; the book chosen, or 0.
int32_t RunList() {
  history_view = !AnyOut();
  int32_t start = 0;
  for (;;) {
    indexes::SET_ORDER_TO(history_view ? kByLent : kByDue);
    if (start != 0) {
      table::GO(start);
    } else {
      table::GoTop();
    }
    dialogs::ChooserList list;
    list.line_maker = LoanLine;
    list.line_attr = LineAttr;
    list.seek = SeekLine;
    list.end_keys = "\t\x43";  // Tab, and F9 by its scan code
    if (!history_view) {
      list.in_list = InOutList;
      list.last = LastOut;
    }
    const dialogs::ChooserResult r =
        dialogs::ChooseFrom(kListLeft, kListTop, kListRight, kListBottom,
                            history_view ? kHistoryHint : kLoansHint, list);
    start = 0;
    if (r.key == kTab) {
      if (history_view && !AnyOut()) {
        screen::Beep();
        start = r.record;
      } else {
        history_view = !history_view;
      }
      continue;
    }
    if (r.key == kPrintKey) {
      PrintView(history_view);
      start = r.record;
      continue;
    }
    return r.key == kEnter ? static_cast<int32_t>(schema::Records().loan.book) : 0;
  }
}

}  // namespace

std::string ReturnQuestion(std::string_view title, std::string_view borrower, std::string_view lent,
                           std::string_view due) {
  std::string text = "Return " + std::string(title) + " from " + std::string(borrower);
  if (!lent.empty()) text += ", lent " + std::string(lent);
  if (!due.empty()) text += ", due " + std::string(due);
  text += "? [y/n]";
  // The box holds lines of up to 76 characters: a longer question breaks at its blanks.
  std::string lines;
  while (text.size() > kQuestionWidth) {
    size_t cut = text.rfind(' ', kQuestionWidth);
    if (cut == std::string::npos || cut == 0) cut = kQuestionWidth;
    lines += text.substr(0, cut) + ";";
    text = text.substr(text[cut] == ' ' ? cut + 1 : cut);
  }
  return lines + text;
}

void LendOrReturn() {
  if (AppState().command_active) return;
  if (table::RecCount() == 0) return DatabaseIsEmpty();
  if (AddFormRunning() || table::RecNo() > table::RecCount()) return screen::Beep();
  {
    CommandScope scope;
    if (base::RTrim(schema::Records().book.loaned_to.view()).empty()) {
      LendCurrentBook();
    } else {
      AskReturn();
    }
  }
  table::Select(schema::kBookArea);
  ShowLoanedTo();
}

void LoansList() {
  if (AppState().command_active) return;
  CommandScope scope;
  table::Select(schema::kLoanArea);
  if (table::RecCount() == 0) {
    table::Select(schema::kBookArea);
    return DatabaseIsEmpty();
  }
  const int32_t book = RunList();
  indexes::SET_ORDER_TO(kByBook);
  table::Select(schema::kBookArea);
  // The list read the books in place, so the book table is where it was unless a book is chosen.
  if (book >= 1 && book <= table::RecCount() && !forms::InForm()) {
    table::GO(book);
    BookScreen(BookMode::kDisplay);
  }
}

void DrawLoanDue() {
  const schema::BookRecord& book = schema::Records().book;
  if (base::RTrim(book.loaned_to.view()).empty()) return;
  if (table::RecNo() < 1 || table::RecNo() > table::RecCount()) return;
  if (loans::OpenLoanOf(table::RecNo()) == 0) return;
  const schema::LoanRecord& loan = schema::Records().loan;
  if (datetime::IsEmptyDate(loan.due.view())) return;
  std::string text = "[ Due " + base::RTrim(loan.due.view());
  if (loans::DaysOverdue(loan.due.view(), loan.returned.view()) > 0) text += " OVERDUE";
  text += " ]";
  screen::Say(kSeparatorEnd + 1 - static_cast<int>(text.size()), kSeparatorRow, text);
}

void WriteLoanReport(const std::string& destination, bool history) {
  const std::vector<loans::Entry> entries = loans::CollectFromTables(history);
  if (!OpenReport(destination, "LOAN")) return;
  PageCheck();  // the first page starts before the first line, as the book report's does
  ReportLine("");
  ReportLine(history ? "Loan history" : "Books on loan");
  ReportLine("Date: " + datetime::Today());
  ReportLine("");
  ReportLine(loans::ColumnHeader(history));
  for (const loans::Entry& entry : entries) ReportLine(loans::ColumnLine(entry, history));
  EndReport();
  DeliverReport();
}

}  // namespace app
