// A loan as a line of the loans list and as the columns of the report and the command line, and
// the loans gathered straight from the tables.
#include <algorithm>
#include <map>
#include <vector>

#include "base/text.h"
#include "datetime/dates.h"
#include "loans/loans.h"
#include "loans/tables.h"
#include "schema/buffers.h"
#include "schema/tables.h"
#include "table/table.h"

namespace loans {
namespace {

using internal::AreaScope;
using internal::Loan;

constexpr int kDateWidth = 10;
constexpr int kOverdueWidth = 7;
constexpr int kBorrowerWidth = 20;

// A missing date becomes an empty string, because Entry::out() and Tail test these texts with
// empty().
template <int N>
std::string DateText(const base::PString<N>& date) {
  return datetime::IsEmptyDate(date.view()) ? std::string() : base::RTrim(date.view());
}

// Pads but never cuts, so a text longer than its column pushes the later columns to the right.
std::string Padded(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string Tail(const Entry& entry, bool history) {
  if (history && !entry.out()) return "returned " + entry.returned;
  if (entry.due.empty()) return "date not known";
  std::string tail = "due " + entry.due;
  // Lateness is worded only for a loan still out, although days_overdue can be above 0 for a
  // returned one too.
  if (entry.out() && entry.days_overdue > 0) {
    tail += "  " + std::to_string(entry.days_overdue) +
            (entry.days_overdue == 1 ? " day overdue" : " days overdue");
  }
  return tail;
}

// Earliest due first, loans without a due date last; the newest first in the history.
bool ListOrder(const Entry& a, const Entry& b) {
  const int32_t da = datetime::DayNumber(a.due), db = datetime::DayNumber(b.due);
  // DayNumber is 0 for a missing date, which would otherwise sort first. With da 0 and db 500 this
  // returns false, so b goes ahead.
  if ((da == 0) != (db == 0)) return db == 0;
  if (da != db) return da < db;
  return a.loan < b.loan;
}

bool HistoryOrder(const Entry& a, const Entry& b) {
  const int32_t la = datetime::DayNumber(a.lent), lb = datetime::DayNumber(b.lent);
  // A loan without a lent date has day 0 and so ends up last in this descending order.
  if (la != lb) return la > lb;
  return a.loan > b.loan;
}

struct Gathered {
  Entry entry;
  bool pending = false;
};

}  // namespace

int32_t DaysOverdue(std::string_view due, std::string_view returned) {
  const int32_t due_day = datetime::DayNumber(due);
  if (due_day == 0) return 0;
  // A loan still out is counted up to today, a returned one up to its return day. Due on day 100
  // and returned on day 103 gives 3, returned on day 98 gives 0.
  const int32_t end = datetime::IsEmptyDate(returned) ? datetime::DayNumber(datetime::Today())
                                                      : datetime::DayNumber(returned);
  return end > due_day ? end - due_day : 0;
}

Entry EntryOfCurrentLoan() {
  const schema::LoanRecord& r = Loan();
  Entry e;
  {
    // RecNo answers for the current area, so the loans area is selected just for this read.
    AreaScope area(schema::kLoanArea);
    e.loan = table::RecNo();
  }
  e.book = r.book;
  e.borrower = base::RTrim(r.borrower.view());
  e.lent = DateText(r.lent);
  e.due = DateText(r.due);
  e.returned = DateText(r.returned);
  e.days_overdue = DaysOverdue(r.due.view(), r.returned.view());
  const std::string note = base::RTrim(r.note.view());
  if (r.book == 0) {
    e.book_text = note;
  } else {
    internal::BookTexts book = internal::ReadBook(r.book);
    // A book number outside the table leaves book_text empty.
    if (book.exists) e.book_text = book.Line();
  }
  return e;
}

std::string ListLine(const Entry& entry, bool history, int width) {
  const std::string rest = "  - " + entry.borrower + "  " + Tail(entry, history);
  std::string book = entry.book_text;
  // With width 60 and a rest of 45 bytes the book gets 15. A rest wider than the width leaves room
  // at 0 and is itself not cut, so the line can still exceed the width.
  const int room = std::max(0, width - static_cast<int>(rest.size()));
  if (static_cast<int>(book.size()) > room) book.resize(room);
  return book + rest;
}

std::string ColumnHeader(bool history) {
  std::string header =
      Padded("Due", kDateWidth) + "  Overdue  " + Padded("Lent", kDateWidth) + "  ";
  if (history) header += Padded("Returned", kDateWidth) + "  ";
  return header + Padded("Borrower", kBorrowerWidth) + "  Book";
}

std::string ColumnLine(const Entry& entry, bool history) {
  std::string days = entry.days_overdue > 0 ? std::to_string(entry.days_overdue) : "";
  // Right-aligns the number: "12" gets 5 blanks in front. The min keeps the unsigned subtraction
  // from wrapping when there are more than 7 digits.
  days.insert(0, kOverdueWidth - std::min<size_t>(days.size(), kOverdueWidth), ' ');
  std::string line =
      Padded(entry.due, kDateWidth) + "  " + days + "  " + Padded(entry.lent, kDateWidth) + "  ";
  // The order and widths here must match ColumnHeader, or the columns no longer stand under their
  // titles.
  if (history) line += Padded(entry.returned, kDateWidth) + "  ";
  line += Padded(entry.borrower, kBorrowerWidth) + "  " + entry.book_text;
  return base::RTrim(line);
}

std::vector<Entry> CollectFromTables(bool history) {
  // The books out, by their LOANED_TO.
  std::map<int32_t, std::string> out;
  // The pairs come in ascending record number, so the hint at the end is right for each insertion.
  for (auto& [book, borrower] : internal::LoanedToByBook())
    out.emplace_hint(out.end(), book, borrower);
  std::vector<Gathered> loans;
  if (internal::LoansOpen()) {
    AreaScope area(schema::kLoanArea);
    const int32_t saved = table::RecNo();
    const int32_t count = table::RecCount();
    for (int32_t n = 1; n <= count; ++n) {
      table::GoPhysical(n);
      if (Loan().deleted) continue;
      // The entry and its pending flag are both taken now, because the next GoPhysical refills the
      // shared loan buffer.
      loans.push_back({EntryOfCurrentLoan(), internal::State(Loan()) == internal::kLoanLeads});
    }
    if (saved >= 1 && saved <= count) table::GO(saved);
  }
  std::vector<Entry> entries;
  // A book is out on its newest open loan; one that leads counts even before LOANED_TO says so,
  // as the next start carries it there, and an open one whose book is back does not.
  std::map<int32_t, bool> covered;
  // Walks backwards so that the highest record number, the newest loan, claims its book first. If
  // book 7 is out and has open loans 3 and 9, loan 9 counts, and loan 3 appears only in the
  // history.
  for (auto it = loans.rbegin(); it != loans.rend(); ++it) {
    const Entry& e = it->entry;
    const bool book_out = out.count(e.book) != 0;
    const bool counts = e.out() && (book_out || it->pending) && !covered[e.book];
    if (counts) covered[e.book] = true;
    if (history || counts) entries.push_back(e);
  }
  // Books out that no loan claimed get an entry with loan 0 and no dates, in the history as well.
  for (const auto& [book, borrower] : out) {
    if (covered[book]) continue;
    Entry e;
    e.book = book;
    e.book_text = internal::ReadBook(book).Line();
    e.borrower = borrower;
    entries.push_back(e);
  }
  std::sort(entries.begin(), entries.end(), history ? HistoryOrder : ListOrder);
  return entries;
}

}  // namespace loans
