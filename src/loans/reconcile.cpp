// Start-up's repair of the loans: the changes a kill cut short, then, where it may have been
// lost, the agreement with LOANED_TO.
#include <algorithm>
#include <vector>

#include "datetime/dates.h"
#include "index/index.h"
#include "loans/loans.h"
#include "loans/tables.h"
#include "schema/buffers.h"
#include "schema/index_files.h"
#include "schema/keys.h"
#include "schema/tables.h"
#include "table/table.h"

namespace loans {
namespace {

using internal::AreaScope;
using internal::BorrowerText;
using internal::Loan;

constexpr int kByBook = 1, kByDue = 2;
// More loans than this made at once are appended without their index files, which are then
// built by sorting: appended one by one in book order they would hang in a chain.
constexpr size_t kBulkLoans = 256;

struct LoanFacts {
  int32_t record = 0;
  int32_t book = 0;
  std::string borrower;
  bool out = false;
};

// The loans not marked deleted, in file order: every one, or those out.
std::vector<LoanFacts> ReadLoans(bool out_only) {
  AreaScope area(schema::kLoanArea);
  std::vector<LoanFacts> loans;
  const int32_t count = table::RecCount();
  for (int32_t n = 1; n <= count; ++n) {
    table::GoPhysical(n);
    const schema::LoanRecord& r = Loan();
    if (r.deleted || (out_only && !internal::IsOut(r))) continue;
    loans.push_back({n, r.book, BorrowerText(r.borrower.view()), internal::IsOut(r)});
  }
  return loans;
}

void ReturnToday(int32_t record) {
  AreaScope area(schema::kLoanArea);
  table::GO(record);
  Loan().returned = datetime::Today();
  table::Replace();
}

void AppendWithoutDates(int32_t book, const std::string& borrower) {
  table::ClearRecord();
  Loan().book = book;
  Loan().borrower = borrower;
  table::Append();
}

// Loans without dates for books out without one; many at once without the index files.
void AppendLoans(const std::vector<std::pair<int32_t, std::string>>& missing) {
  if (missing.empty()) return;
  AreaScope area(schema::kLoanArea);
  const bool bulk = missing.size() > kBulkLoans;
  if (bulk) indexes::CloseIndexes();
  for (const auto& [book, borrower] : missing) AppendWithoutDates(book, borrower);
  if (!bulk) return;
  for (const schema::CatalogueIndex& index : schema::CatalogueIndexes()) {
    if (std::string_view(index.table) == "LOANS.DBF" && table::FileExists(index.file)) {
      table::EraseFile(index.file);
    }
  }
  schema::OpenLoanIndexes();
}

bool BooksMarkedDeleted() {
  AreaScope area(schema::kBookArea);
  const int32_t count = table::RecCount();
  const int32_t saved = table::RecNo();
  bool found = false;
  for (int32_t n = 1; n <= count && !found; ++n) {
    table::GetDbfRecord(n);
    found = table::FileRecord()[0] == '*';
  }
  if (saved >= 1 && saved <= count) table::GetDbfRecord(saved);
  return found;
}

// Changes the order from the end of file, where the new order finds its place without a search
// for the current record (which would map all of the index file's records first).
void OrderFromTheEnd(int order) {
  table::GoBottom();
  if (!table::dEOF()) table::SKIP(1);
  indexes::SET_ORDER_TO(order);
}

// The loans at the head of LOANDUE.IND, whose change is not settled.
std::vector<int32_t> Unsettled() {
  AreaScope area(schema::kLoanArea);
  std::vector<int32_t> records;
  if (table::RecCount() == 0) return records;
  OrderFromTheEnd(kByDue);
  for (table::GoTop(); !table::dEOF(); table::SKIP(1)) {
    const schema::LoanRecord& r = Loan();
    if (r.new_book == 0 && internal::State(r) == internal::kSettled) break;
    records.push_back(table::RecNo());
  }
  OrderFromTheEnd(kByBook);
  return records;
}

// A loan that leads: its book's LOANED_TO is made what the loan says.
void CarryForward(int32_t record) {
  AreaScope area(schema::kLoanArea);
  table::GO(record);
  const int32_t book = Loan().book;
  const std::string wanted = internal::IsOut(Loan()) ? BorrowerText(Loan().borrower.view()) : "";
  const internal::BookTexts texts = internal::ReadBook(book);
  if (texts.exists && texts.loaned_to != wanted) {
    internal::WriteLoanedTo(book, wanted);
    table::Select(schema::kLoanArea);
    table::GO(record);
  }
  internal::SetState(Loan(), internal::kSettled);
  table::Replace();
}

// A loan the book leads: it follows the book's LOANED_TO; a new one the book does not have goes.
// True when it went (marked deleted, for the pack that takes it away).
bool FollowBook(int32_t record) {
  AreaScope area(schema::kLoanArea);
  table::GO(record);
  schema::LoanRecord& r = Loan();
  const std::string loaned = internal::ReadBook(r.book).loaned_to;
  const bool gone = internal::State(r) == internal::kNewLoan && loaned.empty();
  if (gone) {
    r.deleted = true;
  } else if (loaned.empty()) {
    r.returned = datetime::Today();
  } else if (BorrowerText(r.borrower.view()) != loaned) {
    r.borrower = loaned;
    r.contact = 0;
  }
  internal::SetState(r, internal::kSettled);
  table::Replace();
  return gone;
}

}  // namespace

bool Settle() {
  if (!internal::LoansOpen()) return false;
  std::vector<int32_t> records = Unsettled();
  if (records.empty()) return false;
  bool planned = false;
  {
    AreaScope area(schema::kLoanArea);
    for (int32_t record : records) {
      table::GO(record);
      planned = planned || Loan().new_book != 0;
    }
  }
  // The pack comes after the whole plan is written: books still marked deleted mean it did not
  // happen.
  if (planned && BooksMarkedDeleted()) DropClean();
  if (planned && !BooksMarkedDeleted()) FinishClean();
  bool packing = false;
  for (int32_t record : Unsettled()) {
    AreaScope area(schema::kLoanArea);
    table::GO(record);
    if (internal::State(Loan()) == internal::kLoanLeads) {
      CarryForward(record);
    } else {
      packing = FollowBook(record) || packing;
    }
  }
  if (packing) {
    AreaScope area(schema::kLoanArea);
    table::Pack();
  }
  return true;
}

void Reconcile() {
  if (!internal::LoansOpen()) return;
  // Both sides by book: the books out in record order, the open loans by book, newest first.
  std::vector<std::pair<int32_t, std::string>> out = internal::LoanedToByBook();
  std::vector<LoanFacts> open = ReadLoans(true);
  std::stable_sort(open.begin(), open.end(), [](const LoanFacts& a, const LoanFacts& b) {
    return a.book != b.book ? a.book < b.book : a.record > b.record;
  });
  std::vector<std::pair<int32_t, std::string>> missing;
  auto loan = open.begin();
  for (auto& [book, borrower] : out) {
    for (; loan != open.end() && loan->book < book; ++loan) ReturnToday(loan->record);
    auto end = loan;
    while (end != open.end() && end->book == book) ++end;
    if (loan == end) {
      missing.emplace_back(book, std::move(borrower));
      continue;
    }
    auto keep = std::find_if(loan, end, [&](const LoanFacts& l) { return l.borrower == borrower; });
    if (keep == end) {
      keep = loan;
      AreaScope area(schema::kLoanArea);
      table::GO(keep->record);
      Loan().borrower = borrower;
      Loan().contact = 0;
      table::Replace();
    }
    for (; loan != end; ++loan) {
      if (loan != keep) ReturnToday(loan->record);
    }
  }
  for (; loan != open.end(); ++loan) ReturnToday(loan->record);
  // Both sides are let go before the loans are appended, whose index files may then be built.
  std::vector<std::pair<int32_t, std::string>>().swap(out);
  std::vector<LoanFacts>().swap(open);
  AppendLoans(missing);
}

void StartUp() {
  if (!internal::LoansOpen()) return;
  AreaScope area(schema::kBookArea);
  const int32_t saved = table::RecNo();
  bool moved = Settle();
  const schema::CatalogueMade made = schema::LastOpenMade();
  if (made.loans_table || made.index_files) {
    Reconcile();
    moved = true;
  }
  // Only a start that moved the book table puts it back: a GO is not free on a large one.
  table::Select(schema::kBookArea);
  if (moved && saved >= 1 && saved <= table::RecCount()) table::GO(saved);
}

}  // namespace loans
