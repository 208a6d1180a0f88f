// Finding a book's loan out, lending, returning, and following a LOANED_TO typed by hand.
#include "base/text.h"
#include "datetime/dates.h"
#include "index/index.h"
#include "loans/loans.h"
#include "loans/tables.h"
#include "schema/buffers.h"
#include "schema/keys.h"
#include "schema/tables.h"
#include "table/table.h"

namespace loans {

using internal::AreaScope;
using internal::BorrowerText;
using internal::Loan;

// Gives the record number of the book's open loan, or 0. Return, MarkBorrowerChange and
// BorrowerTyped then change Loan() without a GO, so the loan area must still stand on the record
// found.
int32_t OpenLoanOf(int32_t book) {
  if (!internal::LoansOpen()) return 0;
  AreaScope area(schema::kLoanArea);
  if (table::RecCount() == 0) return 0;
  indexes::ExactMatchOff();
  indexes::FIND(base::IntToStr(book, 7) + std::string(schema::kDueKeyOut));
  if (!indexes::Found()) return 0;
  // The record is checked as well as the key, so one for another book or no longer out gives 0.
  if (Loan().book != book || !internal::IsOut(Loan())) return 0;
  return table::RecNo();
}

void Lend(const NewLoan& loan) {
  // Taken before the Select, while the book's area is still the current one.
  const int32_t book = table::RecNo();
  table::Select(schema::kLoanArea);
  table::ClearRecord();
  schema::LoanRecord& r = Loan();
  r.book = book;
  r.borrower = BorrowerText(loan.borrower);
  r.contact = loan.contact;
  r.lent = loan.lent;
  r.due = loan.due;
  r.note = base::RTrim(loan.note);
  // The loan is appended as kLoanLeads before LOANED_TO is written and turns kSettled after, so a
  // stop in between leaves a record showing that the two may differ.
  internal::SetState(r, internal::kLoanLeads);
  table::Append();
  internal::WriteLoanedTo(book, loan.borrower);
  table::Select(schema::kLoanArea);
  internal::SetState(Loan(), internal::kSettled);
  table::Replace();
  table::Select(schema::kBookArea);
}

void Return() {
  const int32_t book = table::RecNo();
  const int32_t loan = OpenLoanOf(book);
  if (loan != 0) {
    AreaScope area(schema::kLoanArea);
    Loan().returned = datetime::Today();
    internal::SetState(Loan(), internal::kLoanLeads);
    table::Replace();
  }
  // Also done without an open loan, so a LOANED_TO with none behind it is cleared.
  internal::WriteLoanedTo(book, "");
  if (loan != 0) {
    AreaScope area(schema::kLoanArea);
    internal::SetState(Loan(), internal::kSettled);
    table::Replace();
  }
}

void MarkBorrowerChange(int32_t book, std::string_view before, std::string_view after) {
  const std::string now = BorrowerText(after);
  if (BorrowerText(before) == now || !internal::LoansOpen()) return;
  const int32_t loan = OpenLoanOf(book);
  AreaScope area(schema::kLoanArea);
  if (loan != 0) {
    // Only the state changes here; the loan keeps the borrower it had.
    internal::SetState(Loan(), internal::kBookLeads);
    table::Replace();
  } else if (!now.empty()) {
    table::ClearRecord();
    Loan().book = book;
    Loan().borrower = now;
    internal::SetState(Loan(), internal::kNewLoan);
    table::Append();
  }
}

void BorrowerTyped(int32_t book, std::string_view before, std::string_view after) {
  const std::string now = BorrowerText(after);
  if (BorrowerText(before) == now || !internal::LoansOpen()) return;
  // Unlike MarkBorrowerChange, this starts no loan for a book that has none open.
  if (OpenLoanOf(book) == 0) return;
  AreaScope area(schema::kLoanArea);
  schema::LoanRecord& r = Loan();
  if (now.empty()) {
    r.returned = datetime::Today();
  } else if (BorrowerText(r.borrower.view()) != now) {
    r.borrower = now;
    // The contact went with the former borrower; the loan's dates and note are kept.
    r.contact = 0;
  }
  internal::SetState(r, internal::kSettled);
  table::Replace();
}

}  // namespace loans
